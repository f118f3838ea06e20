#include "plugin/state/singletons.h"

#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

LabelRegistry& GetLabelRegistry() {
    // A newly built registry is already in the cleared state (empty, fixedLabelsShown true).
    static LabelRegistry registry;
    return registry;
}

}  // namespace KORAXAppLabel
