#pragma once
// The view's overlay: named layers drawn in order of increasing order value, each holding the
// picture, text and scene-view picture objects added while it was current.
//
// What a caller may rely on:
// - Layers keep their creation order among equal order values; objects keep the order they were
//   added in. Every object lives in exactly one layer, and its id is unique among all objects.
// - The model keeps deep copies of what it is given.
// - Deleting the current layer leaves no layer current; objects can then not be added.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/model/object_slots.h"
#include "host/model/shared_pictures.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/records.h"

namespace korax::host {

enum class ScreenObjectKind { Picture, Text, SceneView };

struct ScreenObject {
    GUID id{};
    ScreenObjectKind kind = ScreenObjectKind::Picture;
    CString layer;
    PictureItem picture;  // pictures and scene-view pictures; its image stays empty, see image
    SharedPicture image;  // the picture's content, shared with every equal one (SharePicture)
    TextItem text;        // texts
    uint32_t backgroundColor = 0;
    AcGeMatrix3d textureMatrix;  // identity until replaced
    ViewCamera camera;           // scene-view pictures: the camera they show the scene from
    double opacity = 1.0;        // scene-view pictures; any object through the appearance service
    bool opacityRising = false;  // the appearance service's last change raised it: fading in
    double outlineWidth = 0.0;   // texts: the outline's width in pixels (0: none)
    uint32_t outlineColor = 0;   // bytes red, green, blue, alpha
    double value = 1.0;          // AddPicture's value, kept as given
    bool hidden = false;
    uint64_t renders = 0;  // scene-view pictures: how often the host rendered the content
    // Set when the object is added, different for every object added: a picture's pixels are not
    // changed afterwards, so a renderer may keep what it made of them while this stays.
    uint64_t stamp = 0;

    const RgbaImage& Image() const;
};

struct ScreenLayer {
    CString name;
    bool visible = true;
    int32_t order = 0;
    std::vector<GUID> objects;  // in the order added
};

class ScreenObjects {
  public:
    bool LayerExists(const CString& name) const { return FindLayer(name) != nullptr; }
    // An existing layer is made current instead of created.
    void CreateLayer(const CString& name, bool visible, int32_t order);
    const CString& CurrentLayer() const { return current_; }
    bool SetCurrentLayer(const CString& name);
    bool DeleteLayer(const CString& name);

    // Adds to the current layer; false with nothing added when no layer is current or the id is
    // taken. A picture in object.picture.image moves into object.image, shared.
    bool Add(ScreenObject object);
    bool Delete(const GUID& id);
    ScreenObject* Find(const GUID& id);
    const ScreenObject* Find(const GUID& id) const;

    // Layers in drawing order.
    std::vector<const ScreenLayer*> LayersInOrder() const;
    size_t ObjectCount() const { return objects_.Size(); }

  private:
    ScreenLayer* FindLayer(const CString& name);
    const ScreenLayer* FindLayer(const CString& name) const;

    std::vector<ScreenLayer> layers_;    // in creation order
    ObjectSlots<ScreenObject> objects_;  // by id; the order is the layers'
    CString current_;
    uint64_t stamps_ = 0;
};

const char* ScreenObjectKindName(ScreenObjectKind kind);

}  // namespace korax::host
