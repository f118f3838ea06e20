// The two model types under which the host stores the plug-in's labels.

#include "plugin/dispatch/dispatch.h"
#include "plugin/dispatch/listener.h"

namespace KORAXAppLabel {

void RegisterLabelModelTypes(const CListener& listener, IModelTreeService& modelTree) {
    for (const char16_t* caption : {kFixedLabelModelType, kSignboardModelType}) {
        ModelTypeRegistration registration;
        registration.id = NewGuid();
        registration.owner = listener.registration.id;
        registration.caption = caption;
        modelTree.RegisterModelType(&registration);
    }
}

}  // namespace KORAXAppLabel
