#pragma once
// Data exchange between a dialog's members and its controls.
//
// Loading (UpdateData(false)) writes the members into the controls; saving
// (UpdateData(true)) reads and checks them. A check that fails shows the framework's message
// (exclamation icon, OK, the application's name as caption), puts the focus on the control and
// stops the exchange: every later DDX_/DDV_ call of the same pass does nothing and UpdateData
// answers false. The messages:
//   an integer that does not read         "请输入一个整数。"
//   a number that does not read            "请输入一个数字。"
//   an integer outside min..max            "请输入一个介于 <min> 和 <max> 之间的整数。"
// An integer reads when the text is optional blanks, an optional sign and decimal digits, then
// optional blanks, and fits the type; a number as strtod reads it, with only blanks after it.
// Numbers are written with "%d" and doubles with 15 significant digits ("%.15g").

#include "platform/cstring.h"
#include "platform/ui/ui_types.h"

class CWnd;
class CDialog;

inline constexpr char16_t kDdxIntegerMessage[] = u"请输入一个整数。";
inline constexpr char16_t kDdxNumberMessage[] = u"请输入一个数字。";
// Format of the range message; the two numbers are the bounds.
inline constexpr char16_t kDdxIntegerRangeFormat[] = u"请输入一个介于 %d 和 %d 之间的整数。";

class CDataExchange {
  public:
    CDataExchange(CDialog* dialog, bool saveAndValidate);

    bool m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

    // The control the next DDV check refers to. Null when the dialog has no such control (the
    // exchange then fails: a template and its code that disagree are a programming error).
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);
    // Ends the pass: the last prepared control gets the focus (an edit with its text selected).
    void Fail();
    bool Failed() const { return failed_; }

  private:
    int lastControl_ = 0;
    bool lastWasEdit_ = false;
    bool failed_ = false;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// Attaches `control` to the dialog's control `id` on the first pass.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Saving only: value must lie within minimum..maximum.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
