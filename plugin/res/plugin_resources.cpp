/*
 * Registers the plug-in's resource table under a module handle and withdraws it by that handle.
 */
#include "plugin/res/plugin_resources.h"

namespace KORAXAppLabel {

bool RegisterPluginResources(HMODULE module) {
    return RegisterModuleResources(module, PluginResourceTable());
}

void UnregisterPluginResources(HMODULE module) {
    UnregisterModuleResources(module);
}

}  // namespace KORAXAppLabel
