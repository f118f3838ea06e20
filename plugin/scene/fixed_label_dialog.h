#pragma once
// CDlgLabelFixed: the modal dialog (template 113) in which the user edits a fixed label's
// position, text and display distance. CLabelProc::EditFixedLabel fills its members, runs it and
// reads them back; the dialog itself only keeps the texts consistent while it runs.
//
// Values are shown with three decimals; the marker of a value that differs between several
// labels edited at once (1e300) is shown as "*多种*" and read back as the marker.

#include "platform/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "plugin/res/resource_ids.h"

namespace KORAXAppLabel {

class CLabelProc;

// The value that stands for "differs between the labels edited", and how it is shown.
inline constexpr double kVariousValue = 1e300;
inline constexpr char16_t kVariousText[] = u"*多种*";

// "%.3f" of the value, or "*多种*" for the marker 1e300.
CString FormatLabelValue(double value);
// The marker for "*多种*" in any letter case, otherwise the text's leading decimal number
// (leading blanks, sign, digits, decimal point, exponent; 0 when there is none).
double ReadLabelValue(const CString& text);
// Whether the text is "*多种*", compared without regard to case.
bool IsVariousText(const CString& text);

class CDlgLabelFixed : public CDialog {
  public:
    static constexpr int IDD = IDD_FIXED_LABEL;

    explicit CDlgLabelFixed(CWnd* parent = nullptr);

    CLabelProc* m_picker = nullptr;  // asked to pick a point; null: the pick button does nothing
    bool m_limitDistance = true;
    bool m_hidePickButton = false;
    CString m_xText = u"0.000";
    CString m_yText = u"0.000";
    CString m_zText = u"0.000";
    CString m_labelText = u"未命名";
    CString m_distanceText = u"300.000";
    // The distance typed last, kept while the limit is off so that switching it on restores it.
    CString m_keptDistanceText = m_distanceText;
    CButton m_yesButton;
    CButton m_noButton;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnCommand(int id, UINT notification) override;
    void OnOK() override;

  private:
    void OnChooseYes();
    void OnChooseNo();
    void OnPick();
};

}  // namespace KORAXAppLabel
