#include "plugin/overlays/model_hover.h"

#include "plugin/overlays/hover_order.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

void RebuildModelHoverList(LabelRegistry& registry, const std::vector<LabelOnScreen>& frame,
                           const std::vector<uint8_t>& hidden) {
    registry.ClearHoverList();
    for (size_t i = 0; i < frame.size(); ++i) {
        const LabelOnScreen& label = frame[i];
        if (label.kind != LabelKind::Signboard || label.modelIndex >= registry.labelModels.size()) continue;
        const LabelModel& model = registry.labelModels[label.modelIndex];
        if (model.objectId != label.objectId) continue;
        HoverEntry entry;
        entry.name = model.name;
        entry.objectId = label.objectId;
        entry.depth = label.depth;
        entry.minX = label.anchor.x - label.width / 2.0;
        entry.maxX = label.anchor.x + label.width / 2.0;
        entry.minY = label.anchor.y - label.height;
        entry.maxY = label.anchor.y;
        entry.z = label.anchor.z;
        if (const SignboardModelEntry* signboard = registry.FindSignboardModel(model.groupName)) {
            entry.hoverText = signboard->hoverText;
        }
        entry.hidden = !label.shown || (i < hidden.size() && hidden[i]);
        registry.AppendHoverEntry(entry);
    }
    registry.SortHoverList();
    NoteHoverListRebuilt();
}

}  // namespace KORAXAppLabel
