/*
 * Moves values between dialog members and controls, one DDX_ or DDV_ call at a time, over a shared
 * CDataExchange. The exchange carries the direction, the last prepared control and a failed flag
 * that turns later calls of the pass into no-ops. Number fields go through ExchangeNumber, which
 * pairs a strict reader with a print format. A DDV_ check has to follow the DDX_ call for its
 * control directly, because Fail puts the focus on the control prepared last.
 */
#include "platform/ui/data_exchange.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_state.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks, an optional sign, decimal digits, blanks: nothing else.
bool ReadInteger(const CString& text, int& value) {
    const std::string s = text.ToUtf8();
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    // The number starts at the sign, after the blanks: " +42 " yields "+42" for the conversion.
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // A blank text or a lone sign has no digits and does not read.
    if (i == digits) return false;
    const std::string number = s.substr(start, i - start);
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i != s.size()) return false;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would otherwise reject
    // a good number.
    errno = 0;
    const long long parsed = std::strtoll(number.c_str(), nullptr, 10);
    // ERANGE catches what overflows long long, and the comparisons catch what fits there but not
    // in an int, such as 3000000000.
    if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ReadNumber(const CString& text, double& value) {
    const std::string s = text.ToUtf8();
    const char* begin = s.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    // strtod leaves end at the beginning when it could convert nothing, as with an empty text.
    if (end == begin) return false;
    while (IsBlank(*end)) ++end;
    // Refuses trailing text such as "1.5x", and also "inf", "nan" and overflowing values, which
    // strtod itself accepts.
    if (*end != '\0' || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// The framework sets a control's text only when it differs, so a change handler that writes the
// fields back does not hear its own echo.
void SetTextIfChanged(CWnd* control, const CString& text) {
    CString current;
    control->GetWindowText(current);
    if (current != text) control->SetWindowText(text);
}

void FailWith(CDataExchange* dx, const CString& message) {
    // The box is shown first, so that the focus set by Fail is the last change and lands on the
    // offending control.
    AfxMessageBox(message, MB_ICONEXCLAMATION | MB_OK);
    dx->Fail();
}

// An edit holding a number: saving reads it (a text that does not read fails the exchange with
// failMessage and leaves the value as it was), loading writes it with `format`.
template <typename Number>
void ExchangeNumber(CDataExchange* dx, int id, Number& value, bool (*read)(const CString&, Number&),
                    const char16_t* failMessage, const char16_t* format) {
    if (dx->Failed()) return;
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        CString text;
        control->GetWindowText(text);
        // Read into a local, so the member keeps its old value when the text is refused.
        Number parsed = 0;
        if (!read(text, parsed)) return FailWith(dx, failMessage);
        value = parsed;
    } else {
        CString text;
        text.Format(format, value);
        SetTextIfChanged(control, text);
    }
}

}  // namespace

CDataExchange::CDataExchange(CDialog* dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

CWnd* CDataExchange::PrepareCtrl(int id) {
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    // Recorded even when the control is missing; Fail looks the id up again and copes with finding
    // nothing.
    lastControl_ = id;
    lastWasEdit_ = false;
    if (!control) failed_ = true;
    return control;
}

CWnd* CDataExchange::PrepareEditCtrl(int id) {
    CWnd* control = PrepareCtrl(id);
    lastWasEdit_ = control != nullptr;
    return control;
}

void CDataExchange::Fail() {
    failed_ = true;
    // A failed load only sets the flag; the focus moves only while saving.
    if (!m_bSaveAndValidate || !m_pDlgWnd) return;
    if (CWnd* control = m_pDlgWnd->GetDlgItem(lastControl_)) m_pDlgWnd->GotoDlgCtrl(control);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (dx->Failed()) return;
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        control->GetWindowText(value);
    else
        SetTextIfChanged(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    ExchangeNumber(dx, id, value, ReadInteger, kDdxIntegerMessage, u"%d");
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    ExchangeNumber(dx, id, value, ReadNumber, kDdxNumberMessage, u"%.15g");
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    CWnd* control = dx->PrepareCtrl(id);
    if (!control) return;
    CWnd* dialog = dx->m_pDlgWnd;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(dialog->IsDlgButtonChecked(id));
    else
        dialog->CheckDlgButton(id, static_cast<UINT>(value));
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A control that already has a window is left alone, so passes after the first do not attach
    // it again.
    if (dx->Failed() || control.m_hWnd) return;
    if (!control.SubclassDlgItem(id, dx->m_pDlgWnd)) dx->Fail();
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
    // By the time this runs, the DDX_Text before it has stored the number, so a failed check
    // leaves the out-of-range value in the member.
    if (dx->Failed() || !dx->m_bSaveAndValidate) return;
    if (value >= minimum && value <= maximum) return;
    CString message;
    message.Format(kDdxIntegerRangeFormat, minimum, maximum);
    FailWith(dx, message);
}
