#pragma once
// CWnd: the framework's window object. It refers to a window by handle; the window itself (its
// text, style, state and rectangle) is kept by the framework, so several objects may look at the
// same window. A control's object is either one the code attached (DDX_Control, SubclassDlgItem)
// or a temporary one of the control's own class (CEdit, CButton, CStatic, CSliderCtrl) that the
// framework keeps until the window goes away; GetDlgItem answers the same pointer each time for
// one window, and casting it to the control's class is sound.
//
// Coordinates are pixels. A control's window rectangle is in its dialog's client coordinates
// for MoveWindow and on the screen for GetWindowRect, as on Windows. Calls on an object without
// a window do nothing and answer false, zero or empty.

#include "platform/cstring.h"
#include "platform/environment.h"
#include "platform/picture/dc.h"
#include "platform/ui/ui_types.h"

class CWnd {
  public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object for a live handle (attached or temporary); null for anything else.
    static CWnd* FromHandle(HWND handle);
    // Attaches this object to a control of `parent` (or to a window): it then receives the
    // window's queries. False when the control does not exist or this object already has one.
    bool SubclassDlgItem(int id, CWnd* parent);
    bool SubclassWindow(HWND handle);
    HWND UnsubclassWindow();

    CWnd* GetParent() const;
    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int id) const;
    void GetDlgItem(int id, HWND* handle) const;

    void SetWindowText(const char16_t* text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, const char16_t* text);
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);

    // Answers whether the window was disabled before.
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    // Answers whether the window was visible before.
    bool ShowWindow(int command);
    bool IsWindowVisible() const;

    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks `check` and unchecks the other buttons with ids first..last.
    void CheckRadioButton(int first, int last, int check);

    uint32_t GetStyle() const;
    uint32_t GetExStyle() const;
    bool ModifyStyle(uint32_t remove, uint32_t add, UINT flags = 0);

    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    // Position in the parent's client coordinates (a dialog: on the screen).
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const RECT* rect, bool repaint = true);
    // The visible enabled-or-not child under a point of this window's client area, else this.
    CWnd* ChildWindowFromPoint(POINT point) const;

    // Keyboard focus. SetFocus answers the window that had it.
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // A device context holding the window's client area as it is drawn now; release it with
    // ReleaseDC (the window releases any left when it is destroyed). Drawing into it does not
    // change the window.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    // Windows are drawn when asked for, so these only check the handle.
    void Invalidate(bool erase = true);
    void UpdateWindow();
    bool RedrawWindow();

    // A message box owned by this window.
    int MessageBox(const char16_t* text, const char16_t* caption = nullptr, UINT type = MB_OK);
};
