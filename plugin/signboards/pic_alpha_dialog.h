#pragma once
// CDlgPicAlphaProc: the modal dialog (template 3053) in which the user makes parts of a picture
// transparent: one exact colour (picked with the eyedropper or typed) and a transparency level
// for the whole picture. It works on a 32-bit PNG working copy and never touches the source.
//
// The caller sets m_sourcePath, runs DoModal and, on IDOK, takes m_workingPath, which then
// belongs to it. Every other temporary file goes with the dialog object.

#include <cstdint>

#include "platform/cstring.h"
#include "platform/resources.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "plugin/res/resource_ids.h"
#include "plugin/signboards/picture_files.h"

namespace KORAXAppLabel {

// Whole-picture transparency in percent read from an alpha level: 100 − max(1, trunc(a ÷ 2.55));
// an opaque picture (255) reads as 0.
int TransparencyFromAlpha(int alpha);
// The alpha a transparency writes: min(trunc((100 − t) × 2.55 + 0.5), 254), never 255.
uint8_t AlphaFromTransparency(int transparency);

class CDlgPicAlphaProc : public CDialog {
  public:
    static constexpr int IDD = IDD_PIC_ALPHA_PROC;

    explicit CDlgPicAlphaProc(CWnd* parent = nullptr);
    ~CDlgPicAlphaProc() override;

    int32_t m_red = 255;
    int32_t m_green = 255;
    int32_t m_blue = 255;
    CString m_sourcePath;
    CString m_workingPath;
    bool m_modified = false;
    CFilesAutoDelete m_tempFiles;
    int32_t m_previewHeight = 100;
    int32_t m_previewWidth = 100;
    bool m_picking = false;
    HCURSOR m_pickCursor = nullptr;
    int32_t m_transparency = 0;

    CStatic m_previewArea;     // IDC_ALPHA_PREVIEW_AREA
    CStatic m_previewPicture;  // IDC_ALPHA_PREVIEW_PICTURE
    CStatic m_swatch;          // IDC_COLOR_SWATCH
    CSliderCtrl m_redSlider;   // IDC_RED_SLIDER
    CSliderCtrl m_greenSlider;
    CSliderCtrl m_blueSlider;
    CSliderCtrl m_transparencySlider;  // IDC_TRANSPARENCY_SLIDER

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnCommand(int id, UINT notification) override;
    void OnOK() override;
    void OnCancel() override;
    void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    bool OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

  private:
    void OnApplyColorKey();
    void OnColorChanged();
    void OnTransparencyChanged();
    void OnReset();
    void OnApplyTransparency();
    void OnStartPicking();

    // False when the framework refused an entry; the values are then all as they were.
    bool ReadFields();
    void ShowFields();
    void RefreshPreview();
    void RefreshSwatch();
    void ReadTransparencyFromPicture();
    COLORREF Colour() const;
    bool CursorOverPreviewArea(POINT screenPoint) const;

    HBITMAP m_previewBitmap = nullptr;
    HBITMAP m_swatchBitmap = nullptr;
    // Set while the dialog itself writes the edits, so their change handlers stay quiet.
    bool m_showingFields = false;
};

}  // namespace KORAXAppLabel
