/*
 * Maintains the overlay's layers and the objects shown in them. The objects live in one store by
 * id, while each layer lists just their ids in the order added, so adding and deleting must change
 * both. The current layer is remembered by name and looked up on each Add, with an empty name
 * standing for none.
 */
#include "host/model/screen_objects.h"

#include <algorithm>

namespace korax::host {

ScreenLayer* ScreenObjects::FindLayer(const CString& name) {
    for (ScreenLayer& layer : layers_) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

const ScreenLayer* ScreenObjects::FindLayer(const CString& name) const {
    for (const ScreenLayer& layer : layers_) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

// For an existing layer, visible and order are ignored: it keeps its own values and merely becomes
// current.
void ScreenObjects::CreateLayer(const CString& name, bool visible, int32_t order) {
    if (!FindLayer(name)) layers_.push_back(ScreenLayer{name, visible, order, {}});
    current_ = name;
}

bool ScreenObjects::SetCurrentLayer(const CString& name) {
    if (!FindLayer(name)) return false;
    current_ = name;
    return true;
}

bool ScreenObjects::DeleteLayer(const CString& name) {
    auto found = std::find_if(layers_.begin(), layers_.end(),
                              [&](const ScreenLayer& layer) { return layer.name == name; });
    if (found == layers_.end()) return false;
    // The layer's list is the only record of its ids in order, so its objects go before the list
    // does.
    for (const GUID& id : found->objects) objects_.Erase(id);
    layers_.erase(found);
    if (current_ == name) current_.Empty();
    return true;
}

const RgbaImage& ScreenObject::Image() const {
    static const RgbaImage none;
    return image ? image->Image() : none;
}

bool ScreenObjects::Add(ScreenObject object) {
    ScreenLayer* layer = current_.IsEmpty() ? nullptr : FindLayer(current_);
    if (!layer || objects_.Contains(object.id)) return false;
    // A picture that arrives already shared is left as it is.
    if (!object.image && !object.picture.image.pixels.empty()) {
        // Kept shared, as every picture is.
        object.image = SharePicture(object.picture.image);
        // Drops the unpacked copy, so the object doesn't hold the pixels twice.
        object.picture.image = RgbaImage();
    }
    // Delete finds the list to clean through this name, so it replaces whatever the caller had
    // set.
    object.layer = layer->name;
    // Stamps are not reused, so an object added again under an old id still looks new to a
    // renderer.
    object.stamp = ++stamps_;
    layer->objects.push_back(object.id);
    const GUID id = object.id;
    return objects_.Insert(id, std::move(object));
}

bool ScreenObjects::Delete(const GUID& id) {
    const ScreenObject* found = objects_.Find(id);
    if (!found) return false;
    // The layer name is read from the stored object, so this must come before Erase, which resets
    // it.
    if (ScreenLayer* layer = FindLayer(found->layer)) {
        std::erase(layer->objects, id);
    }
    return objects_.Erase(id);
}

ScreenObject* ScreenObjects::Find(const GUID& id) {
    return objects_.Find(id);
}

const ScreenObject* ScreenObjects::Find(const GUID& id) const {
    return objects_.Find(id);
}

std::vector<const ScreenLayer*> ScreenObjects::LayersInOrder() const {
    std::vector<const ScreenLayer*> ordered;
    for (const ScreenLayer& layer : layers_) ordered.push_back(&layer);
    // Stability keeps creation order among equals: orders 5, 0, 5 list as second, first, third.
    // The pointers last only until a layer is created or deleted.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ScreenLayer* a, const ScreenLayer* b) { return a->order < b->order; });
    return ordered;
}

const char* ScreenObjectKindName(ScreenObjectKind kind) {
    switch (kind) {
        case ScreenObjectKind::Picture:
            return "picture";
        case ScreenObjectKind::Text:
            return "text";
        case ScreenObjectKind::SceneView:
            return "sceneView";
    }
    return "picture";
}

}  // namespace korax::host
