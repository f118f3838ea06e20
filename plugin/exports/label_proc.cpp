// Every member of the exported class. The host calls them directly, so each is a host boundary;
// the work is done by the parts that own it.

#include "sdk/label_proc.h"

#include "plugin/base/host_boundary.h"
#include "plugin/scene/edit_fixed_label.h"
#include "plugin/scene/fixed_label_dialog.h"
#include "plugin/signboards/signboard_entry_points.h"
#include "sdk/label_rules.h"

namespace KORAXAppLabel {

CLabelProc::CLabelProc() {}
CLabelProc::CLabelProc(const CLabelProc&) {}
CLabelProc& CLabelProc::operator=(const CLabelProc&) {
    return *this;
}

uint32_t CLabelProc::GetVersion() {
    return 20140814;
}
int32_t CLabelProc::GetMeterToPix() {
    return LabelRules::kPixelsPerMetre;
}

bool CLabelProc::SelectPosition(CDialog*, double&, double&, double&) {
    return false;
}
bool CLabelProc::DrawPicLabel(CDialog*, void*) {
    return false;
}

CString CLabelProc::GetMutiStrValue() {
    return AtHostBoundary(CString(), [] { return CString(kVariousText); });
}

double CLabelProc::GetMutiDoubleValue() {
    return kVariousValue;
}

bool CLabelProc::EditFixedLabel(CWnd* parent, void* record, CString& /*text*/) {
    return AtHostBoundary(false, [&] { return EditFixedLabelRecord(*this, parent, record); });
}

bool CLabelProc::ManagePicLabel(CWnd* parent, void* /*unused*/, CString& /*text*/) {
    // True however the window went, as when the library cannot show it.
    return AtHostBoundary(true, [&] {
        ManageSignboards(*this, parent);
        return true;
    });
}

bool CLabelProc::SelectPicLabel(CWnd* parent, void* picLabel, CString& /*text*/) {
    return AtHostBoundary(false, [&] { return SelectSignboard(parent, picLabel); });
}

bool CLabelProc::EditPicLable(CWnd* parent, void* picLabel, CString& /*text*/) {
    return AtHostBoundary(false, [&] { return EditSignboard(parent, picLabel); });
}

}  // namespace KORAXAppLabel
