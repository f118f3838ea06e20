#pragma once
// CDlgPicLabelCfg: the modal dialog (template 3052) in which the user sets a signboard's name,
// picture, display size, display distance and hover text while a preview shows the picture at
// the chosen size. It is always run through ShowPicLabelCfg.
//
// Sizes are whole numbers of tenths of a metre (the factor CLabelProc::GetMeterToPix reports).
// The dialog owns the pictures it replaced (tempFiles deletes them with the dialog object); the
// picture finally chosen, and the one it was opened with, belong to the caller.

#include "platform/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "plugin/res/resource_ids.h"
#include "plugin/signboards/picture_files.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

// Runs the configuration dialog with `parent` as owner. showName: the name field is shown;
// pictureButtons: "更改图片" and "图片透明处理" are offered, otherwise "重选图片" only.
// True when the user closed it with OK: `name` and the record's picture, height, width,
// lockRatio, limitDistance, maxDistance (only while the limit is on) and hintText then hold
// the dialog's values. On Cancel nothing is written.
bool ShowPicLabelCfg(CWnd* parent, CString& name, CLabelProc::PicLabel& record, bool showName,
                     bool pictureButtons);

class CDlgPicLabelCfg : public CDialog {
  public:
    static constexpr int IDD = IDD_PIC_LABEL_CFG;

    explicit CDlgPicLabelCfg(CWnd* parent = nullptr);
    ~CDlgPicLabelCfg() override;

    CString m_name;
    CString m_picture;         // full path of the picture shown
    CString m_initialPicture;  // the picture the dialog was opened with; never deleted here
    bool m_pictureButtons = true;
    bool m_showName = true;
    bool m_limitDistance = true;
    bool m_lockRatio = true;
    double m_ratio = 1.0;  // picture pixel height / pixel width
    int32_t m_pixelHeight = 40;
    int32_t m_pixelWidth = 40;
    CString m_hintText;
    CString m_distanceText;
    CString m_savedDistanceText;  // kept while the limit is off
    CString m_heightText;
    CString m_widthText;
    CFilesAutoDelete m_tempFiles;  // pictures this dialog replaced

    CButton m_yesButton;       // IDC_DISTANCE_YES
    CButton m_noButton;        // IDC_DISTANCE_NO
    CStatic m_previewArea;     // IDC_CFG_PREVIEW_AREA
    CButton m_lockButton;      // IDC_LOCK_RATIO
    CStatic m_nameCaption;     // IDC_NAME_CAPTION
    CStatic m_previewPicture;  // IDC_CFG_PREVIEW_PICTURE

    // Takes the picture's pixel size and ratio; false (values kept) when it cannot be measured.
    bool MeasurePicture();

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnCommand(int id, UINT notification) override;
    void OnOK() override;

  private:
    void OnChooseYes();
    void OnChooseNo();
    void OnChangePicture();
    void OnToggleLock();
    void OnHeightChanged();
    void OnWidthChanged();
    void OnReselectPicture();
    void OnNaturalSize();
    void OnTransparency();
    void OnFullView();

    void ReadFields();
    void ShowFields();
    void ApplyLockState();
    void RecomputeWidth();
    // From the size fields (the full view ends) or at an explicit size.
    void RefreshPreview();
    void RefreshPreview(int width, int height);
    // The picture shown from now on; the one it replaces goes onto tempFiles when it is ours.
    void TakePicture(const CString& path);

    HBITMAP m_previewBitmap = nullptr;
    // Set while the dialog itself writes the size fields, so their change handlers stay quiet.
    bool m_showingFields = false;
};

}  // namespace KORAXAppLabel
