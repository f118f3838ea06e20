#include "plugin/res/plugin_resources.h"

#include "plugin/res/dialog_resources.h"

namespace KORAXAppLabel {

bool RegisterPluginResources(HMODULE module) {
    // Bitmaps and cursors, then the dialog templates: each call adds to the module's resources.
    return RegisterModuleResources(module, PluginResourceTable()) &&
           RegisterModuleResources(module, PluginDialogResources());
}

void UnregisterPluginResources(HMODULE module) {
    UnregisterModuleResources(module);
}

}  // namespace KORAXAppLabel
