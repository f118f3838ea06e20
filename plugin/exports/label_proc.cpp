#include "sdk/label_proc.h"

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

}  // namespace KORAXAppLabel
