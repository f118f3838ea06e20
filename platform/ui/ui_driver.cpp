/*
 * Keeps one process-wide, unowned driver pointer that is swapped and returned on installation so
 * that callers can restore it, and builds the dialog descriptions used in reports.
 */
#include "platform/ui/ui_driver.h"

#include "platform/ui/dialog.h"

namespace ui {

namespace {
UiDriver* installed = nullptr;
}  // namespace

UiDriver* SetUiDriver(UiDriver* driver) {
    UiDriver* previous = installed;
    installed = driver;
    return previous;
}

UiDriver* GetUiDriver() {
    return installed;
}

std::string DescribeDialog(const CDialog& dialog) {
    CString caption;
    dialog.GetWindowText(caption);
    std::string text = "dialog " + std::to_string(dialog.TemplateId());
    if (!caption.IsEmpty()) text += " (" + caption.ToUtf8() + ")";
    return text;
}

}  // namespace ui
