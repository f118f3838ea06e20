/*
 * Makes the plug-in's resource handle current for a scope, then restores the saved one, so
 * switches can nest.
 */
#include "plugin/core/resource_switch.h"

#include "plugin/core/app.h"

namespace KORAXAppLabel {

CResourceSwitch::CResourceSwitch() : saved_(AfxGetResourceHandle()) {
    AfxSetResourceHandle(GetPluginResourceHandle());
}

CResourceSwitch::~CResourceSwitch() {
    AfxSetResourceHandle(saved_);
}

}  // namespace KORAXAppLabel
