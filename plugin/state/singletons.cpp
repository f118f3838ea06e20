#include "plugin/state/singletons.h"

#include "plugin/base/singleton_set.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

LabelRegistry& GetLabelRegistry() {
    // A newly built registry is already in the cleared state (empty, fixedLabelsShown true).
    return Singleton<LabelRegistry>();
}

}  // namespace KORAXAppLabel
