// Switch commands (message SwitchCommand): "PicLabelSwitch,key[,group…]" toggles the signboards
// of the named groups (or all of them) under a remembered key; "FixLabelSwitch" toggles the
// fixed labels; "恢复图层" shows everything again.

#include <vector>

#include "plugin/dispatch/dispatch.h"
#include "plugin/dispatch/listener.h"
#include "plugin/labels/label_visibility.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"

namespace KORAXAppLabel {

namespace {

bool SwitchPlacedLabels(CListener& listener, std::vector<CString>& pieces) {
    if (pieces.size() < 2) return false;
    const CString key = pieces[1];
    auto found = listener.switchStates.find(key);
    const bool shown = found == listener.switchStates.end() ? false : !found->second;
    listener.switchStates[key] = shown;
    pieces.erase(pieces.begin(), pieces.begin() + 2);
    if (pieces.empty()) return SetAllSwitches(listener, shown);
    return SetPlacedLabelsShownByGroup(pieces, shown);
}

}  // namespace

bool RunSwitchCommand(CListener& listener, const CString& command) {
    std::vector<CString> pieces;
    SplitString(u',', command, pieces);
    if (pieces.empty()) return false;
    const CString& first = pieces.front();
    if (first == u"PicLabelSwitch") return SwitchPlacedLabels(listener, pieces);
    if (first == u"FixLabelSwitch") return SetFixedLabelsShown(!GetLabelRegistry().fixedLabelsShown);
    if (first == u"恢复图层") {
        SetFixedLabelsShown(true);
        SetAllSwitches(listener, true);
    }
    return true;
}

}  // namespace KORAXAppLabel
