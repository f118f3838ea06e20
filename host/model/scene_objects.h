#pragma once
// The 3D scene's objects as the host keeps them: textures, materials (and line styles), groups,
// and the models, model nodes and polylines placed in them.
//
// What a caller may rely on:
// - Ids are unique per kind of thing (objects, textures, materials, groups). An all-zero or taken
//   id offered for a texture, material or group is replaced by a new one, which the caller gets
//   back; objects keep the caller's id, and a taken one is refused.
// - Objects go into the current group (none: the scene's root) and carry the material added last
//   (model nodes) or the current line style (polylines).
// - Deleting a group deletes the objects in it; deleting the current group leaves none current.
// - The model keeps deep copies of what it is given; objects list in the order added.

#include <cstdint>
#include <map>
#include <vector>

#include "host/model/object_slots.h"
#include "host/model/shared_pictures.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/records.h"

namespace korax::host {

enum class SceneObjectKind { Model, ModelNode, Polyline };

// What the plug-in changes on every camera move (the transform, the hidden state) and what such a
// call checks (the kind) come first, in the object's first three cache lines.
struct alignas(64) SceneObject {
    AcGeMatrix3d transform;  // identity until replaced
    SceneObjectKind kind = SceneObjectKind::Model;
    bool hidden = false;
    GUID id{};
    GUID group{};                     // all zero: the scene's root
    GUID material{};                  // model nodes: the material added last; polylines: the line style
    SceneModelNode node;              // models and model nodes
    HostVector<MeshVertex> vertices;  // polylines
    double opacity = 1.0;             // set through the appearance service
    bool opacityRising = false;       // its last change raised it: fading in
    uint64_t sequence = 0;
};

struct SceneGroup {
    GUID id{};
    bool value = false;
    uint64_t sequence = 0;
};

// A texture as the host keeps it: its picture shared with every equal one (SharePicture).
struct HostTexture {
    GUID id{};
    CString name;
    SharedPicture picture;
    const RgbaImage& Image() const { return picture->Image(); }
};

class SceneObjects {
  public:
    // Keeps the texture and returns the id by which materials refer to it.
    GUID AddTexture(const SceneTexture& texture);
    GUID AddMaterial(const SceneMaterial& material);
    bool UseMaterial(const GUID& id);
    bool DeleteMaterial(const GUID& id);

    GUID CreateGroup(const GUID& requested, bool value);  // becomes current
    bool SetCurrentGroup(const GUID& id);
    bool DeleteGroup(const GUID& id);

    // False when the id is taken.
    bool Add(SceneObject object);
    bool Delete(const GUID& id);
    SceneObject* Find(const GUID& id);
    const SceneObject* Find(const GUID& id) const;

    bool HasTexture(const GUID& id) const { return textures_.count(id) != 0; }
    const std::map<GUID, HostTexture>& Textures() const { return textures_; }
    const std::map<GUID, SceneMaterial>& Materials() const { return materials_; }
    std::vector<const SceneGroup*> GroupsInOrder() const;
    std::vector<const SceneObject*> ObjectsInOrder() const;
    const GUID& CurrentGroup() const { return currentGroup_; }
    const GUID& LastMaterial() const { return lastMaterial_; }
    const GUID& LineStyle() const { return lineStyle_; }

  private:
    template <typename Map>
    static GUID FreeId(const Map& map, const GUID& requested);

    std::map<GUID, HostTexture> textures_;
    std::map<GUID, SceneMaterial> materials_;
    std::map<GUID, SceneGroup> groups_;
    // Reached by id on every call the plug-in makes about an object (the order is the objects'
    // sequence, ObjectsInOrder).
    ObjectSlots<SceneObject> objects_;
    GUID currentGroup_{};
    GUID lastMaterial_{};
    GUID lineStyle_{};
    uint64_t sequence_ = 0;
};

const char* SceneObjectKindName(SceneObjectKind kind);

// The vertex at a mesh-wide index, as the host addresses chunked meshes; null beyond the mesh.
const MeshVertex* MeshVertexAt(const SceneMesh& mesh, uint64_t index);

}  // namespace korax::host
