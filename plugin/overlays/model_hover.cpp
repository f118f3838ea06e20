#include "plugin/overlays/model_hover.h"

#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

namespace {

// The frame's label as a signboard model of the registry, or null when it is none.
const LabelModel* SignboardModelOfLabel(const LabelRegistry& registry, const LabelOnScreen& label) {
    if (label.kind != LabelKind::Signboard || label.modelIndex >= registry.labelModels.size()) return nullptr;
    const LabelModel& model = registry.labelModels[label.modelIndex];
    return model.objectId == label.objectId ? &model : nullptr;
}

// The rectangle, depth and visibility of a frame's label, written into its hover entry.
void Follow(HoverEntry& entry, const LabelOnScreen& label, bool hidden) {
    entry.depth = label.depth;
    entry.minX = label.anchor.x - label.width / 2.0;
    entry.maxX = label.anchor.x + label.width / 2.0;
    entry.minY = label.anchor.y - label.height;
    entry.maxY = label.anchor.y;
    entry.z = label.anchor.z;
    entry.hidden = hidden;
}

bool SameSpot(const HoverEntry& a, const HoverEntry& b) {
    return HoverList::DepthKey(a.depth) == HoverList::DepthKey(b.depth) && a.minX == b.minX &&
           a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY && a.z == b.z && a.hidden == b.hidden;
}

// Nearer first; equal depths in slot order, which is the frame's order: the order a stable sort
// of the freshly appended list gives.
bool NearerInFrameOrder(const HoverEntry& a, const HoverEntry& b) {
    const uint64_t ka = HoverList::DepthKey(a.depth);
    const uint64_t kb = HoverList::DepthKey(b.depth);
    if (ka != kb) return ka < kb;
    return &a < &b;
}

}  // namespace

void RebuildModelHoverList(LabelRegistry& registry, const std::vector<LabelOnScreen>& frame,
                           const std::vector<uint8_t>& hidden) {
    HoverList& list = registry.hoverList;

    // The same signboards as last time, in the same slots: the entries follow in place, and the
    // order is worked out again only when something moved.
    bool same = true;
    size_t slots = 0;
    for (size_t i = 0; i < frame.size() && same; ++i) {
        const LabelModel* model = SignboardModelOfLabel(registry, frame[i]);
        if (!model) continue;
        if (slots >= list.size()) {
            same = false;
            break;
        }
        const HoverEntry& entry = list.Slot(static_cast<uint32_t>(slots));
        const SignboardModelEntry* signboard = registry.SignboardModelOf(frame[i].modelIndex);
        same = entry.objectId == frame[i].objectId && entry.name == model->name &&
               entry.hoverText == (signboard ? signboard->hoverText : CString());
        ++slots;
    }
    if (same && slots == list.size()) {
        bool moved = false;
        uint32_t slot = 0;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (!SignboardModelOfLabel(registry, frame[i])) continue;
            HoverEntry& entry = list.Slot(slot++);
            HoverEntry now = entry;
            Follow(now, frame[i], !frame[i].shown || (i < hidden.size() && hidden[i]));
            if (SameSpot(entry, now)) continue;
            moved = moved || HoverList::DepthKey(entry.depth) != HoverList::DepthKey(now.depth);
            Follow(entry, frame[i], now.hidden);
        }
        if (moved && list.size() > 1) list.sort(NearerInFrameOrder);
        return;
    }

    registry.ClearHoverList();
    for (size_t i = 0; i < frame.size(); ++i) {
        const LabelModel* model = SignboardModelOfLabel(registry, frame[i]);
        if (!model) continue;
        HoverEntry entry;
        entry.name = model->name;
        entry.objectId = frame[i].objectId;
        if (const SignboardModelEntry* signboard = registry.SignboardModelOf(frame[i].modelIndex)) {
            entry.hoverText = signboard->hoverText;
        }
        Follow(entry, frame[i], !frame[i].shown || (i < hidden.size() && hidden[i]));
        registry.AppendHoverEntry(entry);
    }
    registry.SortHoverList();
}

}  // namespace KORAXAppLabel
