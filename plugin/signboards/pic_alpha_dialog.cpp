/*
 * Runs a dialog that applies a colour key or one overall transparency to a picture. OnInitDialog
 * converts the source into a 32-bit PNG working copy; the apply commands change that copy and
 * Reset rebuilds it from the source. Sliders, edits and the colour pick meet in the member values:
 * ReadFields fetches them from the edits, ShowFields writes them back, and m_showingFields mutes
 * the change handlers meanwhile. On closing, m_modified decides whether the working copy is kept
 * as the result or joins the temporary-file list.
 */
#include "plugin/signboards/pic_alpha_dialog.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/cursor.h"
#include "platform/ui/data_exchange.h"
#include "plugin/res/plugin_resources.h"
#include "plugin/signboards/picture_alpha.h"
#include "plugin/signboards/picture_preview.h"

namespace KORAXAppLabel {

namespace {

constexpr int kMaxColor = 255;
constexpr int kMaxTransparency = 99;

constexpr char16_t kMessageCaption[] = u"Mirun提示";
constexpr char16_t kOpenFailedMessage[] = u"图片打开失败";
constexpr char16_t kSaveQuestion[] = u"是否保存修改？";

// Counts all four edges as inside, unlike PtInRect, which leaves out right and bottom: a rectangle
// from 0 to 10 accepts x = 10.
bool InsideInclusive(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

}  // namespace

// Alpha 255 gives 0, 128 gives 100 - 50 = 50, and 0 gives 99 because the opacity is held at 1 or
// more. The result therefore stays within the 0 to 99 of the edit and slider.
int TransparencyFromAlpha(int alpha) {
    alpha = std::clamp(alpha, 0, 255);
    return 100 - std::max(1, static_cast<int>(alpha / 2.55));
}

// Rounds to the nearest alpha and caps it at 254: transparency 99 gives 2.55 + 0.5, cut to 3,
// while 0 would give 255 and is held at 254.
uint8_t AlphaFromTransparency(int transparency) {
    transparency = std::clamp(transparency, 0, 100);
    const int alpha = static_cast<int>((100 - transparency) * 2.55 + 0.5);
    return static_cast<uint8_t>(std::min(alpha, 254));
}

CDlgPicAlphaProc::CDlgPicAlphaProc(CWnd* parent) : CDialog(IDD, parent) {}

// These members still hold the bitmaps shown last, so they are released here.
CDlgPicAlphaProc::~CDlgPicAlphaProc() {
    if (m_previewBitmap) ::DeleteObject(m_previewBitmap);
    if (m_swatchBitmap) ::DeleteObject(m_swatchBitmap);
}

// Each range check stands right after the exchange of its own field, because MFC reports a refusal
// against the control handled last.
void CDlgPicAlphaProc::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ALPHA_PREVIEW_AREA, m_previewArea);
    DDX_Control(dx, IDC_ALPHA_PREVIEW_PICTURE, m_previewPicture);
    DDX_Control(dx, IDC_COLOR_SWATCH, m_swatch);
    DDX_Control(dx, IDC_RED_SLIDER, m_redSlider);
    DDX_Control(dx, IDC_GREEN_SLIDER, m_greenSlider);
    DDX_Control(dx, IDC_BLUE_SLIDER, m_blueSlider);
    DDX_Control(dx, IDC_TRANSPARENCY_SLIDER, m_transparencySlider);
    DDX_Text(dx, IDC_RED_EDIT, m_red);
    DDV_MinMaxInt(dx, m_red, 0, kMaxColor);
    DDX_Text(dx, IDC_GREEN_EDIT, m_green);
    DDV_MinMaxInt(dx, m_green, 0, kMaxColor);
    DDX_Text(dx, IDC_BLUE_EDIT, m_blue);
    DDV_MinMaxInt(dx, m_blue, 0, kMaxColor);
    DDX_Text(dx, IDC_TRANSPARENCY_EDIT, m_transparency);
    DDV_MinMaxInt(dx, m_transparency, 0, kMaxTransparency);
}

// Edit controls send EN_CHANGE for text set by code as well as for typing, which is why the
// handlers listed for it test m_showingFields. Commands not in the table, such as IDCANCEL, go on
// to CDialog.
bool CDlgPicAlphaProc::OnCommand(int id, UINT notification) {
    static constexpr CommandEntry<CDlgPicAlphaProc> kCommands[] = {
        {IDC_APPLY_COLOR_KEY, BN_CLICKED, &CDlgPicAlphaProc::OnApplyColorKey},
        {IDC_RED_EDIT, EN_CHANGE, &CDlgPicAlphaProc::OnColorChanged},
        {IDC_GREEN_EDIT, EN_CHANGE, &CDlgPicAlphaProc::OnColorChanged},
        {IDC_BLUE_EDIT, EN_CHANGE, &CDlgPicAlphaProc::OnColorChanged},
        {IDC_TRANSPARENCY_EDIT, EN_CHANGE, &CDlgPicAlphaProc::OnTransparencyChanged},
        {IDC_RESET_PICTURE, BN_CLICKED, &CDlgPicAlphaProc::OnReset},
        {IDC_APPLY_TRANSPARENCY, BN_CLICKED, &CDlgPicAlphaProc::OnApplyTransparency},
        {IDOK, BN_CLICKED, &CDlgPicAlphaProc::OnOK},
        {IDC_PICK_COLOR, BN_CLICKED, &CDlgPicAlphaProc::OnStartPicking},
    };
    return DispatchCommand<CDlgPicAlphaProc>(*this, kCommands, id, notification) ||
           CDialog::OnCommand(id, notification);
}

// The exchange runs in order, so red would already be new when a green of 300 is refused. Callers
// stop on false and work with the members only after true.
bool CDlgPicAlphaProc::ReadFields() {
    // A refused entry leaves every value as it was, not only the ones read before it.
    const int32_t red = m_red, green = m_green, blue = m_blue, transparency = m_transparency;
    if (UpdateData(true)) return true;
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_transparency = transparency;
    return false;
}

void CDlgPicAlphaProc::ShowFields() {
    // Each edit would answer the text written into it while the others still hold their old
    // texts; the callers refresh once the fields are all written.
    const bool wasShowing = m_showingFields;
    m_showingFields = true;
    UpdateData(false);
    // Puts back the earlier state instead of false, so a nested call cannot end an outer muted
    // stretch.
    m_showingFields = wasShowing;
}

// RGB keeps the low 8 bits of each part, so 256 would turn into 0; callers run ReadFields first,
// whose limits rule that out.
COLORREF CDlgPicAlphaProc::Colour() const {
    return RGB(m_red, m_green, m_blue);
}

bool CDlgPicAlphaProc::OnInitDialog() {
    const bool wasShowing = m_showingFields;
    // The base call fills the edits for the first time; unmuted, each fill would start a read
    // while other edits are still empty.
    m_showingFields = true;
    CDialog::OnInitDialog();
    m_showingFields = wasShowing;

    // A static control needs the bitmap type before it can show an image, so the styles change
    // ahead of the first refresh.
    m_previewPicture.ModifyStyle(SS_TYPEMASK, SS_BITMAP | SS_CENTERIMAGE);
    m_swatch.ModifyStyle(SS_TYPEMASK, SS_BITMAP | SS_CENTERIMAGE);
    RefreshSwatch();

    const CString tempFile = MakeTempFilePath(u"AlphaPic_");
    // The temporary file is listed at once, but not the ".png" path derived from it: that one
    // joins the list only if the dialog closes without a result.
    m_tempFiles.files.push_back(tempFile);
    m_workingPath = tempFile + u".png";

    if (!m_sourcePath.IsEmpty()) {
        if (!ConvertToPng32(m_sourcePath, m_workingPath)) {
            MessageBox(kOpenFailedMessage, kMessageCaption, MB_OK | MB_ICONWARNING);
            return true;
        }
        int pictureWidth = 0, pictureHeight = 0;
        if (GetPictureSize(m_workingPath, pictureWidth, pictureHeight)) {
            RECT area;
            m_previewArea.GetClientRect(&area);
            const int areaWidth = area.right - area.left;
            const int areaHeight = area.bottom - area.top;
            if (areaHeight > 0)
                FitPictureSize(areaWidth, areaHeight, pictureWidth, pictureHeight, m_previewWidth,
                               m_previewHeight);
            // Centres the picture control with 6 pixels to spare and a margin of at least 2. An
            // area 300 wide with a preview 200 wide gives (300 - 200 - 6) / 2 = 47 on each side,
            // leaving 206.
            const int marginX = std::max(2, (areaWidth - m_previewWidth - 6) / 2);
            const int marginY = std::max(2, (areaHeight - m_previewHeight - 6) / 2);
            // MoveWindow places a child in its parent's client coordinates, so the area goes from
            // its own coordinates through the screen to the dialog's.
            m_previewArea.ClientToScreen(&area);
            ScreenToClient(&area);
            const RECT target{area.left + marginX, area.top + marginY, area.right - marginX,
                              area.bottom - marginY};
            m_previewPicture.MoveWindow(&target);
        }
        ReadTransparencyFromPicture();
    }
    RefreshPreview();

    // Ranges come before positions because a slider clamps to its range. RefreshSwatch has already
    // set the colour positions under the default range of 0 to 100, which cuts 255 to 100, so they
    // are set again.
    m_redSlider.SetRange(0, kMaxColor);
    m_redSlider.SetPos(m_red);
    m_greenSlider.SetRange(0, kMaxColor);
    m_greenSlider.SetPos(m_green);
    m_blueSlider.SetRange(0, kMaxColor);
    m_blueSlider.SetPos(m_blue);
    m_transparencySlider.SetRange(0, kMaxTransparency);
    m_transparencySlider.SetPos(m_transparency);

    m_pickCursor = LoadCursor(AfxGetResourceHandle(), IDC_PIPETTE);
    return true;
}

// Depends on the working file being written already. Setting the text also triggers
// OnTransparencyChanged, which moves the slider once the fields are accepted.
void CDlgPicAlphaProc::ReadTransparencyFromPicture() {
    m_transparency = TransparencyFromAlpha(GetUniformAlpha(m_workingPath));
    CString text;
    text.Format(u"%d", m_transparency);
    SetDlgItemText(IDC_TRANSPARENCY_EDIT, text);
}

// Draws from the working file, not from memory, so it has to run after each step that rewrites
// that file.
void CDlgPicAlphaProc::RefreshPreview() {
    CDC* dc = m_previewPicture.GetDC();
    HBITMAP bitmap = CreatePreviewBitmap(dc ? dc->GetSafeHdc() : nullptr, m_workingPath, m_previewWidth,
                                         m_previewHeight, 0, 0);
    if (dc) m_previewPicture.ReleaseDC(dc);
    ShowPreviewBitmap(m_previewPicture, bitmap, m_previewBitmap);
    m_previewPicture.RedrawWindow();
}

// Brings the colour sliders and the swatch in line with the edits; while an edit holds refused
// text, both keep their last state.
void CDlgPicAlphaProc::RefreshSwatch() {
    if (!ReadFields()) return;
    const std::pair<CSliderCtrl*, int32_t> colours[] = {
        {&m_redSlider, m_red}, {&m_greenSlider, m_green}, {&m_blueSlider, m_blue}};
    // Setting a position from code sends no scroll message, so this does not loop back into
    // OnHScroll.
    for (const auto& [slider, value] : colours)
        if (value >= 0 && value <= kMaxColor) slider->SetPos(value);

    RECT client;
    m_swatch.GetClientRect(&client);
    CDC* dc = m_swatch.GetDC();
    HBITMAP bitmap = CreateColorBitmap(dc ? dc->GetSafeHdc() : nullptr, client.right - client.left,
                                       client.bottom - client.top, Colour());
    if (dc) m_swatch.ReleaseDC(dc);
    ShowPreviewBitmap(m_swatch, bitmap, m_swatchBitmap);
    m_swatch.RedrawWindow();
}

void CDlgPicAlphaProc::OnColorChanged() {
    if (!m_showingFields) RefreshSwatch();
}

// Moves the slider only; the picture stays as it is until OnApplyTransparency runs.
void CDlgPicAlphaProc::OnTransparencyChanged() {
    if (m_showingFields || !ReadFields()) return;
    if (m_transparency >= 0 && m_transparency <= kMaxTransparency)
        m_transparencySlider.SetPos(m_transparency);
}

// Finds the slider by window handle and asks it for its position, since the position argument is
// meaningful only for the thumb codes.
void CDlgPicAlphaProc::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
    if (!scrollBar) return;
    const HWND moved = scrollBar->GetSafeHwnd();
    if (moved == m_redSlider.GetSafeHwnd())
        m_red = m_redSlider.GetPos();
    else if (moved == m_greenSlider.GetSafeHwnd())
        m_green = m_greenSlider.GetPos();
    else if (moved == m_blueSlider.GetSafeHwnd())
        m_blue = m_blueSlider.GetPos();
    else if (moved == m_transparencySlider.GetSafeHwnd())
        m_transparency = m_transparencySlider.GetPos();
    else
        return;
    // Rewrites all four edits, so refused text in another edit gives way to the last accepted
    // value. The transparency handler is muted meanwhile and RefreshSwatch moves only the colour
    // sliders, hence the separate SetPos.
    ShowFields();
    m_transparencySlider.SetPos(m_transparency);
    RefreshSwatch();
}

// Picking lasts until a click inside the preview area; OnLButtonDown then ends it and enables the
// button again.
void CDlgPicAlphaProc::OnStartPicking() {
    if (m_picking) return;
    m_picking = true;
    GetDlgItem(IDC_PICK_COLOR)->EnableWindow(false);
}

bool CDlgPicAlphaProc::CursorOverPreviewArea(POINT screenPoint) const {
    RECT area;
    m_previewArea.GetWindowRect(&area);
    return InsideInclusive(area, screenPoint);
}

bool CDlgPicAlphaProc::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    POINT cursor;
    if (m_picking && m_pickCursor && GetCursorPos(cursor) && CursorOverPreviewArea(cursor)) {
        ::SetCursor(m_pickCursor);
        // Returning true ends the handling here; the base class would otherwise set its own cursor
        // over the pipette.
        return true;
    }
    return CDialog::OnSetCursor(window, hitTest, message);
}

void CDlgPicAlphaProc::OnLButtonDown(UINT flags, POINT point) {
    POINT cursor;
    // A click outside the preview area is ignored and leaves picking on.
    if (!m_picking || !GetCursorPos(cursor) || !CursorOverPreviewArea(cursor)) return;
    RECT picture;
    m_previewPicture.GetClientRect(&picture);
    m_previewPicture.ClientToScreen(&picture);
    COLORREF colour = RGB(255, 255, 255);
    // Over the picture control the colour comes from the working file, with the preview size
    // passed along; around it, from the dialog's own pixel. White remains if no device context is
    // available there.
    if (InsideInclusive(picture, cursor)) {
        colour = GetPictureColorAt(m_workingPath, cursor.x - picture.left + 2, cursor.y - picture.top - 1,
                                   m_previewWidth, m_previewHeight);
    } else {
        POINT client = cursor;
        ScreenToClient(&client);
        if (CDC* dc = GetDC()) {
            colour = dc->GetPixel(client);
            ReleaseDC(dc);
        }
    }
    m_red = GetRValue(colour);
    m_green = GetGValue(colour);
    m_blue = GetBValue(colour);
    // Must precede RefreshSwatch, which reads the members back from the edits: in the other order
    // the old texts would overwrite the picked colour.
    ShowFields();
    RefreshSwatch();
    m_picking = false;
    GetDlgItem(IDC_PICK_COLOR)->EnableWindow(true);
}

// Works on the file in place, so repeated keys and transparencies build on one another until a
// reset.
void CDlgPicAlphaProc::OnApplyColorKey() {
    if (!ReadFields()) return;
    ApplyColorKey(m_workingPath, Colour());
    RefreshPreview();
    m_modified = true;
}

void CDlgPicAlphaProc::OnApplyTransparency() {
    if (!ReadFields()) return;
    ApplyWholeAlpha(m_workingPath, AlphaFromTransparency(m_transparency));
    RefreshPreview();
    m_modified = true;
}

// Reads the transparency after the conversion because it is taken from the rebuilt file. Clearing
// m_modified makes a following OK close as a cancel.
void CDlgPicAlphaProc::OnReset() {
    if (m_sourcePath.IsEmpty()) return;
    ConvertToPng32(m_sourcePath, m_workingPath);
    RefreshPreview();
    ReadTransparencyFromPicture();
    m_modified = false;
}

// Without an applied change, OK reports IDCANCEL and gives up the working copy; values typed but
// not applied do not count. CDialog::OnOK is not called, so refused text in an edit does not hold
// up closing.
void CDlgPicAlphaProc::OnOK() {
    if (!m_modified) {
        m_tempFiles.files.push_back(m_workingPath);
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}

// Asks only when a change was applied. Yes ends as IDOK and keeps the working copy; any other path
// puts the copy on the temporary-file list.
void CDlgPicAlphaProc::OnCancel() {
    if (m_modified && MessageBox(kSaveQuestion, kMessageCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        EndDialog(IDOK);
        return;
    }
    m_tempFiles.files.push_back(m_workingPath);
    EndDialog(IDCANCEL);
}

}  // namespace KORAXAppLabel
