#include "plugin/core/singletons.h"

#include "plugin/core/label_registry.h"
#include "plugin/core/listener.h"

namespace KORAXAppLabel {

CListener& GetListener() {
    static CListener listener;
    return listener;
}

LabelRegistry& GetLabelRegistry() {
    // A newly built registry is already in the cleared state (empty, fixedLabelsShown true).
    static LabelRegistry registry;
    return registry;
}

}  // namespace KORAXAppLabel
