/*
 * Turns the census's placed labels into pixel rectangles with a drawing order, and tests points
 * against them. DrawnLabels takes one of two paths by the census's mode: pictures are placed as
 * the screen layers hold them, models are projected through the camera. Both paths give a larger
 * order to what lies on top, so LabelAt can compare orders without knowing the mode. OverlayAt
 * works apart from that list and reads the screen layers directly.
 */
#include "host/viewer/drawn_labels.h"

#include <algorithm>
#include <limits>
#include <map>

#include "host/picking/view_projection.h"

namespace korax::host::viewer {

namespace {

// Screen objects are drawn layer by layer in the layers' order, each layer's in the order added.
std::map<GUID, double> ScreenDrawingOrder(const ScreenObjects& screen) {
    std::map<GUID, double> order;
    // One counter runs through all layers, so a later layer outranks every object of an earlier
    // one: layers of two and three objects get 0, 1 and 2, 3, 4. An id met twice keeps its later
    // number.
    double next = 0.0;
    for (const ScreenLayer* layer : screen.LayersInOrder())
        for (const GUID& id : layer->objects) order[id] = next++;
    return order;
}

std::optional<DrawnLabel> ScreenLabel(const HostState& state, const CensusEntry& entry,
                                      const std::map<GUID, double>& order) {
    const ScreenObject* object = state.screen.Find(entry.objectId);
    if (!object || object->kind != ScreenObjectKind::Picture) return std::nullopt;
    const uint32_t width = state.environment.ViewWidth(), height = state.environment.ViewHeight();
    const PictureItem& item = object->picture;
    // The item's size is a fraction of the view: a width of 0.1 in a view 1000 pixels wide asks
    // for 100 pixels.
    const auto rect =
        PlaceInView(item.position, item.mode, item.width * width, item.height * height, width, height);
    if (!rect) return std::nullopt;
    const auto found = order.find(entry.objectId);
    return DrawnLabel{entry.nodeName, *rect, found == order.end() ? 0.0 : found->second};
}

// The label's rectangle as placed in the scene, projected: the bounds of its corners in front of
// the eye. Nearer labels are drawn over farther ones.
std::optional<DrawnLabel> SceneLabel(const HostState& state, const CensusEntry& entry,
                                     const ViewProjection& projection) {
    const SceneObject* object = state.scene.Find(entry.objectId);
    if (!object || object->kind != SceneObjectKind::ModelNode || object->node.meshes.empty())
        return std::nullopt;
    const auto& chunks = object->node.meshes[0].vertexChunks;
    if (chunks.empty() || chunks[0].size() < 4) return std::nullopt;
    const uint32_t width = state.environment.ViewWidth(), height = state.environment.ViewHeight();
    // The bounds start inside out, so the first corner replaces all four of them.
    double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
    for (size_t i = 0; i < 4; ++i) {
        const auto at = projection.Project(object->transform * chunks[0][i].position);
        // A single corner that has no projection, or is not in front of the eye, drops the whole
        // label; no partial rectangle is built from the others.
        if (!at || at->depth <= 0.0) return std::nullopt;
        left = std::min(left, at->screen.x * width), right = std::max(right, at->screen.x * width);
        top = std::min(top, at->screen.y * height), bottom = std::max(bottom, at->screen.y * height);
    }
    // A model seen edge-on projects to no area and could not be clicked, so it gives no label.
    if (!(right > left) || !(bottom > top)) return std::nullopt;
    // Depth is negated to make nearer labels rank higher: depth 10 gives -10, which beats the -50
    // of depth 50.
    return DrawnLabel{entry.nodeName, PixelRect{left, top, right - left, bottom - top}, -entry.depth};
}

}  // namespace

std::vector<DrawnLabel> DrawnLabels(const HostState& state, const LabelCensus& census,
                                    const std::set<std::string>* only) {
    std::vector<DrawnLabel> drawn;
    const bool screen = census.mode == LabelDisplayMode::Screen;
    const std::map<GUID, double> order = screen ? ScreenDrawingOrder(state.screen) : std::map<GUID, double>{};
    const ViewProjection projection(state.camera, state.environment.ViewWidth(),
                                    state.environment.ViewHeight());
    for (const CensusEntry& entry : census.labels) {
        // A null `only` means no filter, while an empty set lets no label through.
        if (entry.showing != LabelShowing::Placed || (only && !only->count(entry.nodeName))) continue;
        const auto label = screen ? ScreenLabel(state, entry, order) : SceneLabel(state, entry, projection);
        if (label) drawn.push_back(*label);
    }
    return drawn;
}

std::optional<std::string> LabelAt(const std::vector<DrawnLabel>& labels, double x, double y) {
    const DrawnLabel* top = nullptr;
    for (const DrawnLabel& label : labels) {
        const PixelRect& r = label.rect;
        // The right and bottom edges are outside: left 10 with width 20 covers x from 10 up to,
        // but not including, 30. Labels that touch never both claim the shared edge.
        if (x < r.left || y < r.top || x >= r.left + r.width || y >= r.top + r.height) continue;
        // With equal orders the label earlier in the list stays on top, since only a strictly
        // larger order replaces it.
        if (!top || label.order > top->order) top = &label;
    }
    if (!top) return std::nullopt;
    return top->node;
}

bool OverlayAt(const HostState& state, double x, double y) {
    const uint32_t width = state.environment.ViewWidth(), height = state.environment.ViewHeight();
    for (const ScreenLayer* layer : state.screen.LayersInOrder()) {
        // Pictures on these two layers are passed over, so that they do not count as overlays
        // hiding a label.
        if (!layer->visible || layer->name == CString(u"FixedLabel") || layer->name == CString(u"Signboard"))
            continue;
        for (const GUID& id : layer->objects) {
            const ScreenObject* object = state.screen.Find(id);
            if (!object || object->hidden || object->kind == ScreenObjectKind::Text) continue;
            const PictureItem& item = object->picture;
            const auto r = PlaceInView(item.position, item.mode, item.width * width, item.height * height,
                                       width, height);
            if (r && x >= r->left && y >= r->top && x < r->left + r->width && y < r->top + r->height)
                return true;
        }
    }
    return false;
}

}  // namespace korax::host::viewer
