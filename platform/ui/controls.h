#pragma once
// The framework's control classes. Each is a CWnd attached to a control of a dialog (usually by
// DDX_Control); the state they set is the control's, drawn and read by the framework.

#include "platform/ui/wnd.h"

class CButton : public CWnd {
  public:
    int GetCheck() const;
    void SetCheck(int check);
};

class CEdit : public CWnd {
  public:
    // Selects characters start..end (end -1: to the end; start -1: no selection). The caret is
    // scrolled into view unless noScroll.
    void SetSel(int start, int end, bool noScroll = false);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const char16_t* text, bool canUndo = false);
};

class CStatic : public CWnd {
  public:
    // Shows a bitmap (the control needs SS_BITMAP; with SS_CENTERIMAGE it sits centred, cut at
    // the edges). The control does not own it. Answers the bitmap shown before.
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

// A horizontal or vertical track bar.
class CSliderCtrl : public CWnd {
  public:
    void SetRange(int minimum, int maximum, bool redraw = false);
    void SetRangeMin(int minimum, bool redraw = false);
    void SetRangeMax(int maximum, bool redraw = false);
    void GetRange(int& minimum, int& maximum) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    // Clamped to the range.
    void SetPos(int position);
    int GetPos() const;
};
