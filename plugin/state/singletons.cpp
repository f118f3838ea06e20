#include "plugin/state/singletons.h"

#include "plugin/base/plugin_context.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

LabelRegistry& GetLabelRegistry(PluginContext& context) {
    // A newly built registry is already in the cleared state (empty, fixedLabelsShown true).
    return context.Get<LabelRegistry>();
}

LabelRegistry& GetLabelRegistry() {
    return GetLabelRegistry(CurrentPluginContext());
}

}  // namespace KORAXAppLabel
