/*
 * Runs the modal dialog that edits a picture label's name, picture, size, hint and viewing
 * distance. ShowPicLabelCfg copies the record into dialog fields, with sizes as whole tenths, and
 * copies them back only after OK. ReadFields and ShowFields move all edits and text members at
 * once, so a handler reads before it changes a member and shows afterwards; a flag keeps the size
 * edits' change handlers quiet during that writing. With the ratio locked, the width is derived
 * from the height. Replaced pictures made during the session are listed for deletion with the
 * dialog.
 */
#include "plugin/signboards/pic_label_cfg_dialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/ui/data_exchange.h"
#include "plugin/dialogs/label_dialog_parts.h"
#include "plugin/settings/setting_text.h"
#include "plugin/signboards/pic_alpha_dialog.h"
#include "plugin/signboards/pic_label_library.h"
#include "plugin/signboards/picture_import.h"
#include "plugin/signboards/picture_preview.h"
#include "plugin/state/resource_switch.h"

namespace KORAXAppLabel {

namespace {

constexpr char16_t kFullViewCaption[] = u"全图显示";
constexpr char16_t kRestoreRatioCaption[] = u"恢复比例";
constexpr char16_t kEmptyNameMessage[] = u"输入名称不能为空，请重新输入!";
constexpr char16_t kEmptyEntryMessage[] = u"输入项不能为空，请重新输入!";
constexpr char16_t kNotPositiveMessage[] = u"输入项必须大于0，请重新输入!";

// The largest preview bitmap side; a larger size is shown cut at the preview's edges.
constexpr int kMaxPreviewSide = 1024;

int ToInt(const CString& text) {
    return SettingTextToInt(text.View());
}

double ToDouble(const CString& text) {
    return SettingTextToDouble(text.View());
}

// A double truncated toward zero into the 32-bit range (NaN gives 0), so that no stored or
// computed size can overflow the conversion.
int32_t TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

CString FormatInt(int64_t value) {
    CString text;
    text.Format(u"%d", static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
    return text;
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// A control's window rectangle in its dialog's client coordinates.
RECT RectInDialog(const CWnd& dialog, const CWnd& control) {
    RECT rect;
    control.GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

}  // namespace

bool ShowPicLabelCfg(CWnd* parent, CString& name, CLabelProc::PicLabel& record, bool showName,
                     bool pictureButtons) {
    CResourceSwitch resources;
    CDlgPicLabelCfg dialog(parent);
    dialog.m_name = name;
    dialog.m_picture = record.picture;
    dialog.m_initialPicture = record.picture;
    dialog.m_showName = showName;
    dialog.m_pictureButtons = pictureButtons;
    dialog.m_limitDistance = record.limitDistance;
    dialog.m_lockRatio = record.lockRatio;
    dialog.m_savedDistanceText.Format(u"%.3f", record.maxDistance);
    if (dialog.m_limitDistance) dialog.m_distanceText = dialog.m_savedDistanceText;
    // Sizes are edited in tenths, rounded to the nearest: 3.46 becomes 34.6 + 0.5, cut to 35, and
    // OK stores 3.5.
    dialog.m_heightText = FormatInt(TruncateToInt(record.height * 10 + 0.5));
    dialog.m_widthText = FormatInt(TruncateToInt(record.width * 10 + 0.5));
    dialog.MeasurePicture();
    dialog.m_hintText = record.hintText;

    if (dialog.DoModal() != IDOK) return false;

    name = dialog.m_name;
    record.picture = dialog.m_picture;
    record.limitDistance = dialog.m_limitDistance;
    // With the limit off the record keeps its old distance, ready for when the limit returns.
    if (dialog.m_limitDistance) record.maxDistance = ToDouble(dialog.m_savedDistanceText);
    record.lockRatio = dialog.m_lockRatio;
    record.height = ToInt(dialog.m_heightText) / 10.0;
    record.width = ToInt(dialog.m_widthText) / 10.0;
    record.hintText = dialog.m_hintText;
    return true;
}

CDlgPicLabelCfg::CDlgPicLabelCfg(CWnd* parent) : CDialog(IDD, parent) {}

CDlgPicLabelCfg::~CDlgPicLabelCfg() {
    if (m_previewBitmap) ::DeleteObject(m_previewBitmap);
}

// Fills the pixel size and the ratio height / width, 400 / 800 = 0.5 for a picture 800 wide; on
// failure all three keep their earlier values.
bool CDlgPicLabelCfg::MeasurePicture() {
    int width = 0, height = 0;
    if (!GetPictureSize(m_picture, width, height) || width <= 0) return false;
    m_pixelWidth = width;
    m_pixelHeight = height;
    m_ratio = static_cast<double>(height) / width;
    return true;
}

void CDlgPicLabelCfg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DISTANCE_YES, m_yesButton);
    DDX_Control(dx, IDC_DISTANCE_NO, m_noButton);
    DDX_Control(dx, IDC_CFG_PREVIEW_AREA, m_previewArea);
    DDX_Control(dx, IDC_LOCK_RATIO, m_lockButton);
    DDX_Control(dx, IDC_NAME_CAPTION, m_nameCaption);
    DDX_Control(dx, IDC_CFG_PREVIEW_PICTURE, m_previewPicture);
    DDX_Text(dx, IDC_NAME_EDIT, m_name);
    DDX_Text(dx, IDC_HINT_EDIT, m_hintText);
    DDX_Text(dx, IDC_DISTANCE_EDIT, m_distanceText);
    DDX_Text(dx, IDC_HEIGHT_EDIT, m_heightText);
    DDX_Text(dx, IDC_WIDTH_EDIT, m_widthText);
}

bool CDlgPicLabelCfg::OnCommand(int id, UINT notification) {
    static constexpr CommandEntry<CDlgPicLabelCfg> kCommands[] = {
        {IDC_DISTANCE_YES, BN_CLICKED, &CDlgPicLabelCfg::OnChooseYes},
        {IDC_DISTANCE_NO, BN_CLICKED, &CDlgPicLabelCfg::OnChooseNo},
        {IDOK, BN_CLICKED, &CDlgPicLabelCfg::OnOK},
        {IDC_CHANGE_PICTURE, BN_CLICKED, &CDlgPicLabelCfg::OnChangePicture},
        {IDC_LOCK_RATIO, BN_CLICKED, &CDlgPicLabelCfg::OnToggleLock},
        {IDC_HEIGHT_EDIT, EN_CHANGE, &CDlgPicLabelCfg::OnHeightChanged},
        {IDC_WIDTH_EDIT, EN_CHANGE, &CDlgPicLabelCfg::OnWidthChanged},
        {IDC_RESELECT_PICTURE, BN_CLICKED, &CDlgPicLabelCfg::OnReselectPicture},
        {IDC_NATURAL_SIZE, BN_CLICKED, &CDlgPicLabelCfg::OnNaturalSize},
        {IDC_TRANSPARENCY_DIALOG, BN_CLICKED, &CDlgPicLabelCfg::OnTransparency},
        {IDC_FULL_VIEW, BN_CLICKED, &CDlgPicLabelCfg::OnFullView},
    };
    return DispatchCommand<CDlgPicLabelCfg>(*this, kCommands, id, notification) ||
           CDialog::OnCommand(id, notification);
}

void CDlgPicLabelCfg::ReadFields() {
    UpdateData(true);
}

void CDlgPicLabelCfg::ShowFields() {
    // The size edits would answer each text written here; the caller refreshes once instead.
    const bool wasShowing = m_showingFields;
    m_showingFields = true;
    UpdateData(false);
    // Restores the earlier value rather than false, so a call inside another quiet stretch does
    // not end it early.
    m_showingFields = wasShowing;
}

bool CDlgPicLabelCfg::OnInitDialog() {
    const bool wasShowing = m_showingFields;
    // The base class fills the edits one by one. A change handler answering the height edit would
    // read the still empty width edit into m_widthText and lose the record's width.
    m_showingFields = true;
    CDialog::OnInitDialog();
    m_showingFields = wasShowing;

    if (!m_showName) {
        GetDlgItem(IDC_NAME_EDIT)->ShowWindow(SW_HIDE);
        m_nameCaption.ShowWindow(SW_HIDE);
        RECT area = RectInDialog(*this, m_previewArea);
        area.bottom = RectInDialog(*this, m_nameCaption).bottom;
        m_previewArea.MoveWindow(&area);
    }
    CWnd* change = GetDlgItem(IDC_CHANGE_PICTURE);
    CWnd* transparency = GetDlgItem(IDC_TRANSPARENCY_DIALOG);
    CWnd* reselect = GetDlgItem(IDC_RESELECT_PICTURE);
    if (m_pictureButtons) {
        change->ShowWindow(SW_SHOW);
        transparency->ShowWindow(SW_SHOW);
        reselect->ShowWindow(SW_HIDE);
    } else {
        change->ShowWindow(SW_HIDE);
        transparency->ShowWindow(SW_HIDE);
        const RECT place = RectInDialog(*this, *change);
        reselect->MoveWindow(&place);
        reselect->ShowWindow(SW_SHOW);
    }
    ApplyLockState();
    m_previewPicture.ModifyStyle(SS_TYPEMASK, SS_BITMAP | SS_CENTERIMAGE);
    // Drawn after the style change, since the control shows a bitmap only with SS_BITMAP, and
    // because ApplyLockState draws nothing when the ratio is free.
    if (!m_picture.IsEmpty()) RefreshPreview();

    ShowDistanceLimit(m_yesButton, m_noButton, *GetDlgItem(IDC_DISTANCE_EDIT), m_limitDistance);
    if (auto* nameEdit = static_cast<CEdit*>(GetDlgItem(IDC_NAME_EDIT))) nameEdit->SetSel(0, -1);
    return true;
}

// With the lock on, the width is a result, not an entry: its edit is disabled and its text
// replaced from the height, also when the dialog opens. Unlocking keeps the last width as a
// starting point.
void CDlgPicLabelCfg::ApplyLockState() {
    CWnd* width = GetDlgItem(IDC_WIDTH_EDIT);
    if (m_lockRatio) {
        m_lockButton.SetCheck(BST_CHECKED);
        width->EnableWindow(false);
        RecomputeWidth();
        RefreshPreview();
    } else {
        m_lockButton.SetCheck(BST_UNCHECKED);
        width->EnableWindow(true);
    }
}

void CDlgPicLabelCfg::RecomputeWidth() {
    if (!m_lockRatio) return;
    // Takes in what the user has typed first, because ShowFields below writes every field back,
    // not just the width.
    ReadFields();
    // Width is height / ratio, rounded up: 400 by 300 pixels gives 0.75, and height 40 gives
    // 53.33, so 54. A ratio of 0 leaves the width alone.
    if (m_ratio > 0) {
        // The ceiling can come out one above the exact width; that is the rule users know.
        m_widthText = FormatInt(TruncateToInt(std::ceil(ToInt(m_heightText) / m_ratio)));
        ShowFields();
    }
}

void CDlgPicLabelCfg::OnToggleLock() {
    m_lockRatio = !m_lockRatio;
    ApplyLockState();
}

void CDlgPicLabelCfg::OnHeightChanged() {
    if (m_showingFields) return;
    ReadFields();
    if (m_lockRatio) RecomputeWidth();
    RefreshPreview();
}

void CDlgPicLabelCfg::OnWidthChanged() {
    if (m_showingFields) return;
    ReadFields();
    RefreshPreview();
}

void CDlgPicLabelCfg::RefreshPreview() {
    // The caption doubles as the state OnFullView tests, so drawing at the entered size must reset
    // it.
    SetDlgItemText(IDC_FULL_VIEW, kFullViewCaption);
    RefreshPreview(ToInt(m_widthText), ToInt(m_heightText));
}

void CDlgPicLabelCfg::RefreshPreview(int width, int height) {
    RECT area;
    m_previewArea.GetClientRect(&area);
    m_previewArea.ClientToScreen(&area);
    ScreenToClient(&area);
    // 64-bit so that a huge size cannot overflow; such a size gets the smallest margin.
    const int marginX = static_cast<int>(std::max<int64_t>(2, (int64_t{Width(area)} - width - 6) / 2));
    // Example: area height 300 and label height 40 give a margin of (300 - 40 - 6) / 2 = 127,
    // which leaves 300 - 254 = 46, the label and 6 pixels more.
    const int marginY = static_cast<int>(std::max<int64_t>(2, (int64_t{Height(area)} - height - 6) / 2));

    CDC* dc = m_previewPicture.GetDC();
    HBITMAP bitmap =
        CreatePreviewBitmap(dc ? dc->GetSafeHdc() : nullptr, m_picture, std::min(width, kMaxPreviewSide),
                            std::min(height, kMaxPreviewSide), marginX, marginY);
    if (dc) m_previewPicture.ReleaseDC(dc);
    ShowPreviewBitmap(m_previewPicture, bitmap, m_previewBitmap);

    const RECT target{area.left + marginX, area.top + marginY, area.right - marginX, area.bottom - marginY};
    m_previewPicture.MoveWindow(&target);
    m_previewPicture.RedrawWindow();
}

void CDlgPicLabelCfg::OnFullView() {
    CString caption;
    GetDlgItemText(IDC_FULL_VIEW, caption);
    // A different caption means that full view is on, so this click goes back to the entered size.
    if (caption != kFullViewCaption) {
        RefreshPreview();
        return;
    }
    RECT area;
    m_previewArea.GetClientRect(&area);
    const int areaWidth = Width(area);
    const int areaHeight = Height(area);
    const int width = ToInt(m_widthText);
    const int height = ToInt(m_heightText);
    int fullWidth = areaWidth;
    int fullHeight = areaHeight;
    // Fits the label's shape into the area: area 300 by 200 and label 80 by 40 compare as 1.5 < 2,
    // so the width stays 300 and the height becomes 300 * 40 / 80 = 150. A size below 1 skips
    // this, avoiding a division by zero, and fills the area.
    if (areaWidth >= 1 && areaHeight >= 1 && width >= 1 && height >= 1) {
        if (static_cast<double>(areaWidth) / areaHeight >= static_cast<double>(width) / height)
            fullWidth = TruncateToInt(static_cast<double>(int64_t{areaHeight} * width) / height);
        else
            fullHeight = TruncateToInt(static_cast<double>(int64_t{areaWidth} * height) / width);
    }
    RefreshPreview(fullWidth, fullHeight);
    SetDlgItemText(IDC_FULL_VIEW, kRestoreRatioCaption);
}

void CDlgPicLabelCfg::OnNaturalSize() {
    ReadFields();
    // Pixel counts are put in as tenths: 800 by 400 pixels becomes width 80.0 and height 40.0 in
    // the record.
    m_heightText = FormatInt(m_pixelHeight);
    m_widthText = FormatInt(m_pixelWidth);
    // Must come before RecomputeWidth, which reads the edits and would otherwise bring back the
    // old height.
    ShowFields();
    if (m_lockRatio) RecomputeWidth();
    RefreshPreview();
}

void CDlgPicLabelCfg::OnChooseYes() {
    // A second click on the chosen button would replace the distance being typed with the saved
    // one.
    if (m_limitDistance) return;
    m_limitDistance = true;
    CWnd* distance = GetDlgItem(IDC_DISTANCE_EDIT);
    ShowDistanceLimit(m_yesButton, m_noButton, *distance, true);
    distance->SetWindowText(m_savedDistanceText);
}

void CDlgPicLabelCfg::OnChooseNo() {
    // A second click would read the emptied edit over the saved distance.
    if (!m_limitDistance) return;
    m_limitDistance = false;
    CWnd* distance = GetDlgItem(IDC_DISTANCE_EDIT);
    // The distance typed is kept for the limit's return before the edit empties.
    distance->GetWindowText(m_savedDistanceText);
    ShowDistanceLimit(m_yesButton, m_noButton, *distance, false);
}

void CDlgPicLabelCfg::TakePicture(const CString& path) {
    // The picture being replaced goes with the dialog unless the caller owns it or it is the
    // file coming in (a picture of the same title imported again lands on the same path).
    if (m_picture.CompareNoCase(m_initialPicture.View()) != 0 && m_picture.CompareNoCase(path.View()) != 0)
        m_tempFiles.files.push_back(m_picture);
    // The incoming file must outlast the dialog, so it leaves the deletion list. Importing A, then
    // B, then A again lists A at the second step, and takes it off while listing B at the third.
    std::erase_if(m_tempFiles.files,
                  [&](const CString& file) { return file.CompareNoCase(path.View()) == 0; });
    m_picture = path;
}

void CDlgPicLabelCfg::OnChangePicture() {
    CString path, title;
    if (!SelectAndImportPicture(this, path, title)) return;
    ReadFields();
    TakePicture(path);
    // Measured before ApplyLockState, which derives the width from the new ratio. The separate
    // RefreshPreview covers a free ratio, for which ApplyLockState draws nothing.
    MeasurePicture();
    RefreshPreview();
    ApplyLockState();
    ShowFields();
}

void CDlgPicLabelCfg::OnReselectPicture() {
    CLabelProc::PicLabel chosen;
    if (!SelectFromLibrary(this, chosen)) return;
    ReadFields();
    // Set directly rather than through TakePicture, so neither file joins the deletion list.
    m_picture = chosen.picture;
    m_name = chosen.name;
    // The edit must hold the new name before ApplyLockState, whose ReadFields would otherwise
    // bring back the old one.
    SetDlgItemText(IDC_NAME_EDIT, m_name);
    MeasurePicture();
    RefreshPreview();
    ApplyLockState();
    ShowFields();
}

void CDlgPicLabelCfg::OnTransparency() {
    CDlgPicAlphaProc transparency(this);
    transparency.m_sourcePath = m_picture;
    if (transparency.DoModal() != IDOK) return;
    // A dialog that had no picture to work on has no working copy to hand over.
    int width = 0, height = 0;
    if (!GetPictureSize(transparency.m_workingPath, width, height)) return;
    // OK made the working copy ours, so it is tracked like an imported picture. Ratio and pixel
    // size are not measured again.
    TakePicture(transparency.m_workingPath);
    RefreshPreview();
}

// Checks the fields in turn; the first refusal returns before EndDialog, so the dialog stays open.
// Text that starts with no number reads as 0 and fails the test for a positive value.
void CDlgPicLabelCfg::OnOK() {
    ReadFields();
    if (m_showName && m_name.IsEmpty()) return RefuseEntry(*this, kEmptyNameMessage, IDC_NAME_EDIT);
    if (m_heightText.IsEmpty()) return RefuseEntry(*this, kEmptyEntryMessage, IDC_HEIGHT_EDIT);
    if (ToInt(m_heightText) <= 0) return RefuseEntry(*this, kNotPositiveMessage, IDC_HEIGHT_EDIT);
    if (m_widthText.IsEmpty()) return RefuseEntry(*this, kEmptyEntryMessage, IDC_WIDTH_EDIT);
    if (ToInt(m_widthText) <= 0) return RefuseEntry(*this, kNotPositiveMessage, IDC_WIDTH_EDIT);
    m_limitDistance = m_yesButton.GetCheck() == BST_CHECKED;
    if (m_limitDistance) {
        if (m_distanceText.IsEmpty()) return RefuseEntry(*this, kEmptyEntryMessage, IDC_DISTANCE_EDIT);
        // Written so that a text reading as no number at all ("nan") is refused too.
        if (!(ToDouble(m_distanceText) > 0))
            return RefuseEntry(*this, kNotPositiveMessage, IDC_DISTANCE_EDIT);
        // Beyond the range of a double the text reads as infinite.
        if (!std::isfinite(ToDouble(m_distanceText)))
            return RefuseOutOfRange(*this, u"最大显示距离(米)", IDC_DISTANCE_EDIT);
        // ShowPicLabelCfg converts the saved text, not m_distanceText, so an accepted entry has to
        // be copied here.
        m_savedDistanceText = m_distanceText;
    }
    EndDialog(IDOK);
}

}  // namespace KORAXAppLabel
