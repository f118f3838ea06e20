#include "plugin/overlays/model_hover.h"

#include <algorithm>
#include <utility>

#include "plugin/base/plugin_context.h"
#include "plugin/overlays/label_readability_notes.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

namespace {

// Whether the frame's label is a signboard model of the registry (the same object at its index).
bool IsSignboardModel(const LabelRegistry& registry, const LabelOnScreen& label) {
    return label.kind == LabelKind::Signboard && label.modelIndex < registry.labelModels.size() &&
           registry.labelModels[label.modelIndex].objectId == label.objectId;
}

// The rectangle, depth and visibility of a frame's label, as its hover entry holds them.
struct Spot {
    double depth, minX, maxX, minY, maxY, z;
    bool hidden;

    Spot(const LabelOnScreen& label, bool hiddenNow)
        : depth(label.depth),
          minX(label.anchor.x - label.width / 2.0),
          maxX(label.anchor.x + label.width / 2.0),
          minY(label.anchor.y - label.height),
          maxY(label.anchor.y),
          z(label.anchor.z),
          hidden(hiddenNow) {}

    bool SameAs(const HoverEntry& entry) const {
        return HoverList::DepthKey(entry.depth) == HoverList::DepthKey(depth) && entry.minX == minX &&
               entry.maxX == maxX && entry.minY == minY && entry.maxY == maxY && entry.z == z &&
               entry.hidden == hidden;
    }
    void WriteTo(HoverEntry& entry) const {
        entry.depth = depth;
        entry.minX = minX;
        entry.maxX = maxX;
        entry.minY = minY;
        entry.maxY = maxY;
        entry.z = z;
        entry.hidden = hidden;
    }
};

struct SpotFrame {
    std::vector<ModelSpot> spots;
    ModelFrameSizes sizes;
    std::vector<LabelOnScreen> signboards;  // reused by UpdateModelHoverList
};

SpotFrame& Spots() {
    return CurrentPluginContext().Get<SpotFrame>();
}

bool HiddenInFrame(const std::vector<LabelOnScreen>& frame, const std::vector<uint8_t>& hidden, size_t i) {
    return !frame[i].shown || (i < hidden.size() && hidden[i]);
}

}  // namespace

std::vector<ModelSpot>& BeginModelSpots(size_t models, const ModelFrameSizes& sizes) {
    SpotFrame& frame = Spots();
    frame.sizes = sizes;
    frame.spots.resize(models);
    return frame.spots;
}

void FinishModelSpots(LabelRegistry& registry) {
    registry.modelHoverPending = true;
}

void UpdateModelHoverList(LabelRegistry& registry) {
    if (!registry.modelHoverPending) return;
    registry.modelHoverPending = false;
    const std::vector<LabelOnScreen>* labels = nullptr;
    const std::vector<uint8_t>* hidden = nullptr;
    if (LastModelFrame(labels, hidden)) {
        RebuildModelHoverList(registry, *labels, *hidden);
        return;
    }
    // Without readability verdicts only the signboards count; the order among them is the same.
    SpotFrame& frame = Spots();
    frame.signboards.clear();
    const size_t count = std::min(frame.spots.size(), registry.labelModels.size());
    for (size_t i = 0; i < count; ++i) {
        const LabelModelRecord& model = registry.labelModels[i];
        if (model.kind != LabelKind::Signboard || !frame.spots[i].noted) continue;
        frame.signboards.push_back(ModelLabelOnScreen(model, i, frame.spots[i], frame.sizes));
    }
    RebuildModelHoverList(registry, frame.signboards, {});
}

void RebuildModelHoverList(LabelRegistry& registry, const std::vector<LabelOnScreen>& frame,
                           const std::vector<uint8_t>& hidden) {
    HoverList& list = registry.hoverList;

    // The same signboards as last time, in the same slots: the entries follow in place, and the
    // order is worked out again only when something moved.
    bool same = true;
    size_t slots = 0;
    for (size_t i = 0; i < frame.size() && same; ++i) {
        if (!IsSignboardModel(registry, frame[i])) continue;
        if (slots >= list.size()) {
            same = false;
            break;
        }
        const HoverEntry& entry = list.Slot(static_cast<uint32_t>(slots));
        const SignboardModelEntry* signboard = registry.SignboardModelOf(frame[i].modelIndex);
        // The object id stands for the model (and its name); the hover text may have been edited.
        same = entry.objectId == frame[i].objectId &&
               (signboard ? entry.hoverText == signboard->hoverText : entry.hoverText.IsEmpty());
        ++slots;
    }
    if (same && slots == list.size()) {
        bool moved = false;
        uint32_t slot = 0;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (!IsSignboardModel(registry, frame[i])) continue;
            HoverEntry& entry = list.Slot(slot++);
            const Spot now(frame[i], HiddenInFrame(frame, hidden, i));
            if (now.SameAs(entry)) continue;
            moved = moved || HoverList::DepthKey(entry.depth) != HoverList::DepthKey(now.depth);
            now.WriteTo(entry);
        }
        // Slots run in the frame's order: this is the order of the list built afresh.
        if (moved) list.SortByDepthThenSlot();
        return;
    }

    registry.ClearHoverList();
    for (size_t i = 0; i < frame.size(); ++i) {
        if (!IsSignboardModel(registry, frame[i])) continue;
        HoverEntry entry;
        entry.name = registry.labelModels.Strings(frame[i].modelIndex).name;
        entry.objectId = frame[i].objectId;
        if (const SignboardModelEntry* signboard = registry.SignboardModelOf(frame[i].modelIndex)) {
            entry.hoverText = signboard->hoverText;
        }
        Spot(frame[i], HiddenInFrame(frame, hidden, i)).WriteTo(entry);
        registry.AppendHoverEntry(std::move(entry));
    }
    registry.SortHoverList();
}

}  // namespace KORAXAppLabel
