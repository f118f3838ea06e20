/*
 * Shows a refusal before moving the focus, and sets both radio buttons and the edit from one flag.
 */
#include "plugin/dialogs/label_dialog_parts.h"

namespace KORAXAppLabel {

void RefuseEntry(CWnd& dialog, const char16_t* message, int controlId) {
    dialog.MessageBox(message, kNoticeCaption, MB_OK | MB_ICONINFORMATION);
    if (CWnd* control = dialog.GetDlgItem(controlId)) control->SetFocus();
}

void ShowDistanceLimit(CButton& yes, CButton& no, CWnd& distanceEdit, bool limited) {
    yes.SetCheck(limited ? BST_CHECKED : BST_UNCHECKED);
    no.SetCheck(limited ? BST_UNCHECKED : BST_CHECKED);
    distanceEdit.EnableWindow(limited);
    // The typed distance is lost here; switching the limit back on does not restore it.
    if (!limited) distanceEdit.SetWindowText(u"");
}

}  // namespace KORAXAppLabel
