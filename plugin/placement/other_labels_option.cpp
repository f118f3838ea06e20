#include "plugin/placement/other_labels_option.h"

#include "plugin/placement/label_update.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

void HideLabelModelsByOption(LabelRegistry& registry) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.sceneObjects) return;
    // Hidden signboards are no hover targets: the three-dimensional hover list goes with them.
    registry.ClearHoverList();
    // Indexed with the count re-read: a host call may deliver messages that change the models.
    for (size_t i = 0; i < registry.labelModels.size(); ++i) {
        const GUID id = registry.labelModels[i].objectId;
        const bool fixed = registry.labelModels[i].kind == LabelKind::FixedLabel;
        const CString nodeName = registry.labelModels.Strings(i).nodeName;
        host.sceneObjects->SetObjectHidden(id, true);
        if (fixed && host.modelTree) host.modelTree->SetModelHidden(nodeName, true, true);
    }
}

void UpdateLabelModelsByOption(bool otherLabelsHidden, LabelRegistry& registry) {
    if (otherLabelsHidden) {
        HideLabelModelsByOption(registry);
    } else {
        UpdateLabelModels(registry);
    }
}

}  // namespace KORAXAppLabel
