/*
 * Answers each display question by reading its catalogue key again; the Hidden readers invert a
 * show flag, so the text "0" yields true and "1" yields false.
 */
#include "plugin/settings/display_options.h"

#include "plugin/settings/setting_keys.h"
#include "plugin/settings/settings_store.h"

namespace KORAXAppLabel {

bool ReadSweepLabelHidden() {
    return !ReadBoolSetting(kShowSweepLabel);
}
bool ReadOtherLabelHidden() {
    return !ReadBoolSetting(kShowOtherLabel);
}
bool ReadOtherLabelMode() {
    return ReadBoolSetting(kShowOtherLabelMode);
}
bool ReadNorthLabelHidden() {
    return !ReadBoolSetting(kShowNorthLabel);
}
bool ReadShowMap() {
    return ReadBoolSetting(kShowMap);
}

}  // namespace KORAXAppLabel
