/*
 * Reads the current handle into saved_ before replacing it, so nested switches must unwind in
 * reverse order.
 */
#include "plugin/state/resource_switch.h"

#include "plugin/state/app.h"

namespace KORAXAppLabel {

CResourceSwitch::CResourceSwitch() : saved_(AfxGetResourceHandle()) {
    AfxSetResourceHandle(GetPluginResourceHandle());
}

CResourceSwitch::~CResourceSwitch() {
    AfxSetResourceHandle(saved_);
}

}  // namespace KORAXAppLabel
