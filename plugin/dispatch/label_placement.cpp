// Message PlaceLabelsByName: the host asks where the three-dimensional signboards it names stand.

#include "plugin/dispatch/dispatch.h"
#include "plugin/dispatch/listener.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"

namespace KORAXAppLabel {

void PlaceLabelsByName(const CListener& listener, LabelPlacementRequest& request) {
    if (!listener.otherLabelMode) return;
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.modelTree) return;
    // The host expects the offset to be asked for; the positions it computes are its own.
    AcGeVector3d origin;
    host.modelTree->GetOriginOffset(origin);
    LabelRegistry& registry = GetLabelRegistry();
    // A host call may deliver messages that change the request or the registry: both are looked
    // up again on every pass.
    for (size_t i = 0; i < request.items.size(); ++i) {
        const SignboardModelEntry* entry = registry.FindSignboardModel(request.items[i].name);
        if (!entry || request.items[i].done) continue;
        const SceneModelNode node = entry->CurrentNode();
        AcGePoint3d position(0.0, 0.0, 0.0);
        host.modelTree->ComputeLabelPosition(request.point, request.hostData, node, position, CString());
        if (i >= request.items.size()) break;
        LabelPlacementItem& item = request.items[i];
        item.position = position;
        item.done = true;
        item.secondFlag = false;
        request.changed = true;
    }
}

}  // namespace KORAXAppLabel
