#pragma once
// Editing one fixed label record through CDlgLabelFixed, for the exported class.

class CWnd;

namespace KORAXAppLabel {

class CLabelProc;

// Shows the dialog over parent with the record's values (record: a CLabelProc::FixedLabel); on
// OK writes the edited values back into it and gives true. picker answers the dialog's pick
// button. False, with the record untouched, when record is null or the dialog is cancelled.
bool EditFixedLabelRecord(CLabelProc& picker, CWnd* parent, void* record);

}  // namespace KORAXAppLabel
