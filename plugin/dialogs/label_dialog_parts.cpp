/*
 * Gives the dialogs one common way to turn down an entry and to keep the distance-limit controls
 * in step; the out-of-range refusal only builds its text and leaves the rest to RefuseEntry.
 */
#include "plugin/dialogs/label_dialog_parts.h"

namespace KORAXAppLabel {

void RefuseEntry(CWnd& dialog, const char16_t* message, int controlId) {
    dialog.MessageBox(message, kNoticeCaption, MB_OK | MB_ICONINFORMATION);
    // Comes after the modal notice has been closed.
    if (CWnd* control = dialog.GetDlgItem(controlId)) control->SetFocus();
}

void RefuseOutOfRange(CWnd& dialog, const char16_t* field, int controlId) {
    const CString message = CString(field) + u"的数值超出范围，请重新输入!";
    RefuseEntry(dialog, message.GetString(), controlId);
}

void ShowDistanceLimit(CButton& yes, CButton& no, CWnd& distanceEdit, bool limited) {
    yes.SetCheck(limited ? BST_CHECKED : BST_UNCHECKED);
    no.SetCheck(limited ? BST_UNCHECKED : BST_CHECKED);
    distanceEdit.EnableWindow(limited);
    if (!limited) distanceEdit.SetWindowText(u"");
}

}  // namespace KORAXAppLabel
