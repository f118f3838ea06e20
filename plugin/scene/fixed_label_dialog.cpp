/*
 * Converts label values between doubles and edit texts, and runs the dialog in which they are
 * edited. DoDataExchange moves texts between members and controls in the direction UpdateData asks
 * for, so OnPick and OnOK pull the controls into the members before they read them. The two choice
 * handlers keep m_limitDistance, the buttons and the distance edit in step. OnOK ends the dialog
 * only once the required texts are filled and read as finite numbers, and the caller parses them
 * afterwards.
 */
#include "plugin/scene/fixed_label_dialog.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>

#include "platform/ui/data_exchange.h"
#include "plugin/dialogs/label_dialog_parts.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

namespace {

constexpr char16_t kEmptyEntryMessage[] = u"输入项不能为空，请重新输入!";

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

CString FormatLabelValue(double value) {
    // The exact comparison is enough because the marker is a fixed constant, which ReadLabelValue
    // returns unchanged for the marker text.
    if (value == kVariousValue) return CString(kVariousText);
    CString text;
    text.Format(u"%.3f", value);
    return text;
}

bool IsVariousText(const CString& text) {
    return text.CompareNoCase(kVariousText) == 0;
}

// Gathers the accepted characters in number and leaves the conversion to strtod. For " -1.5e2m" it
// collects "-1.5e2" and gives -150; the trailing m is ignored.
double ReadLabelValue(const CString& text) {
    if (IsVariousText(text)) return kVariousValue;
    // Only the characters of a plain decimal number are taken, so words such as "inf" and
    // hexadecimal forms read as no number.
    const std::u16string_view view = text.View();
    size_t at = 0;
    while (at < view.size() && IsBlank(view[at])) ++at;
    std::string number;
    if (at < view.size() && (view[at] == u'+' || view[at] == u'-'))
        number.push_back(static_cast<char>(view[at++]));
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while a lone sign or
    // point gives 0.
    size_t digits = 0;
    while (at < view.size() && IsDigit(view[at])) number.push_back(static_cast<char>(view[at++])), ++digits;
    if (at < view.size() && view[at] == u'.') {
        number.push_back('.');
        ++at;
        while (at < view.size() && IsDigit(view[at]))
            number.push_back(static_cast<char>(view[at++])), ++digits;
    }
    if (digits == 0) return 0.0;
    if (at < view.size() && (view[at] == u'e' || view[at] == u'E')) {
        // Looks ahead without moving at, because an exponent counts only if a digit follows: "2e+"
        // reads as 2.
        size_t exponent = at + 1;
        if (exponent < view.size() && (view[exponent] == u'+' || view[exponent] == u'-')) ++exponent;
        if (exponent < view.size() && IsDigit(view[exponent])) {
            while (at < exponent) number.push_back(static_cast<char>(view[at++]));
            while (at < view.size() && IsDigit(view[at])) number.push_back(static_cast<char>(view[at++]));
        }
    }
    // An exponent too large, as in "1e999", comes back as infinity, which OnOK relies on to refuse
    // the entry.
    return std::strtod(number.c_str(), nullptr);
}

CDlgLabelFixed::CDlgLabelFixed(CWnd* parent) : CDialog(IDD, parent) {}

// The limit choice is not exchanged here; the choice handlers set it and OnOK reads it from the
// yes button.
void CDlgLabelFixed::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DISTANCE_YES, m_yesButton);
    DDX_Control(dx, IDC_DISTANCE_NO, m_noButton);
    DDX_Text(dx, IDC_POSITION_X, m_xText);
    DDX_Text(dx, IDC_POSITION_Y, m_yText);
    DDX_Text(dx, IDC_POSITION_Z, m_zText);
    DDX_Text(dx, IDC_LABEL_TEXT, m_labelText);
    DDX_Text(dx, IDC_DISTANCE_EDIT, m_distanceText);
}

bool CDlgLabelFixed::OnCommand(int id, UINT notification) {
    static constexpr CommandEntry<CDlgLabelFixed> kCommands[] = {
        {IDC_DISTANCE_YES, BN_CLICKED, &CDlgLabelFixed::OnChooseYes},
        {IDC_DISTANCE_NO, BN_CLICKED, &CDlgLabelFixed::OnChooseNo},
        {IDC_PICK_POSITION, BN_CLICKED, &CDlgLabelFixed::OnPick},
        {IDOK, BN_CLICKED, &CDlgLabelFixed::OnOK},
    };
    return DispatchCommand<CDlgLabelFixed>(*this, kCommands, id, notification) ||
           CDialog::OnCommand(id, notification);
}

bool CDlgLabelFixed::OnInitDialog() {
    // Has to come first: the two buttons used below are attached by DDX_Control during the initial
    // data exchange.
    CDialog::OnInitDialog();
    ShowDistanceLimit(m_yesButton, m_noButton, *GetDlgItem(IDC_DISTANCE_EDIT), m_limitDistance);
    if (m_hidePickButton) {
        CWnd* pick = GetDlgItem(IDC_PICK_POSITION);
        pick->EnableWindow(false);
        pick->ShowWindow(SW_HIDE);
    }
    // Selects the whole text, so that typing replaces it.
    if (auto* label = static_cast<CEdit*>(GetDlgItem(IDC_LABEL_TEXT))) label->SetSel(0, -1);
    // The label text edit comes first in the template and takes the focus.
    return true;
}

void CDlgLabelFixed::OnChooseYes() {
    // Without this return, a second click on yes would overwrite a distance being typed with the
    // kept one.
    if (m_limitDistance) return;
    m_limitDistance = true;
    CWnd* distance = GetDlgItem(IDC_DISTANCE_EDIT);
    ShowDistanceLimit(m_yesButton, m_noButton, *distance, true);
    distance->SetWindowText(m_keptDistanceText);
}

void CDlgLabelFixed::OnChooseNo() {
    // Without this return, a second click on no would replace the kept distance with the text of
    // the emptied edit.
    if (!m_limitDistance) return;
    m_limitDistance = false;
    CWnd* distance = GetDlgItem(IDC_DISTANCE_EDIT);
    // The distance typed is kept for the limit's return before the edit empties.
    distance->GetWindowText(m_keptDistanceText);
    ShowDistanceLimit(m_yesButton, m_noButton, *distance, false);
}

void CDlgLabelFixed::OnPick() {
    UpdateData(true);
    double x = 0.0, y = 0.0, z = 0.0;
    // One marker among the three texts is enough to start the pick at 0, 0, 0, since 1e300 is no
    // usable point.
    if (!IsVariousText(m_xText) && !IsVariousText(m_yText) && !IsVariousText(m_zText)) {
        x = ReadLabelValue(m_xText);
        y = ReadLabelValue(m_yText);
        z = ReadLabelValue(m_zText);
    }
    // The picked point comes back in x, y and z; the texts change only when the pick succeeds.
    if (m_picker && m_picker->SelectPosition(this, x, y, z)) {
        m_xText = FormatLabelValue(x);
        m_yText = FormatLabelValue(y);
        m_zText = FormatLabelValue(z);
        UpdateData(false);
    }
}

// Checks the entries in a fixed order and stops at the first one refused. Each refusal returns
// before EndDialog, so the dialog stays open for a correction.
void CDlgLabelFixed::OnOK() {
    UpdateData(true);
    const std::pair<const CString*, int> required[] = {{&m_xText, IDC_POSITION_X},
                                                       {&m_yText, IDC_POSITION_Y},
                                                       {&m_zText, IDC_POSITION_Z},
                                                       {&m_labelText, IDC_LABEL_TEXT}};
    for (const auto& [text, edit] : required) {
        if (text->IsEmpty()) return RefuseEntry(*this, kEmptyEntryMessage, edit);
    }
    // A number beyond the range of a double reads as infinite, which no label can stand at.
    const std::tuple<const CString*, const char16_t*, int> coordinates[] = {
        {&m_xText, u"X", IDC_POSITION_X}, {&m_yText, u"Y", IDC_POSITION_Y}, {&m_zText, u"Z", IDC_POSITION_Z}};
    for (const auto& [text, field, edit] : coordinates) {
        // The marker 1e300 is itself finite, so a coordinate left at the marker text passes and is
        // read back as the marker.
        if (!std::isfinite(ReadLabelValue(*text))) return RefuseOutOfRange(*this, field, edit);
    }
    m_limitDistance = m_yesButton.GetCheck() == BST_CHECKED;
    // The distance is checked only while the limit is on; otherwise its empty edit would block OK.
    if (m_limitDistance) {
        if (m_distanceText.IsEmpty()) return RefuseEntry(*this, kEmptyEntryMessage, IDC_DISTANCE_EDIT);
        if (!std::isfinite(ReadLabelValue(m_distanceText)))
            return RefuseOutOfRange(*this, u"最大显示距离(米)", IDC_DISTANCE_EDIT);
        m_keptDistanceText = m_distanceText;
    }
    EndDialog(IDOK);
}

}  // namespace KORAXAppLabel
