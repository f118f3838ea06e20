/*
 * Stores the scene's textures, materials, groups and placed objects by id and keeps the current
 * group, last material and line style valid as things are deleted. Groups and objects take their
 * sequence numbers from one shared counter, and the ordered listings sort by it. Add stamps only
 * that number: the group and material an object carries must be filled in before the call.
 */
#include "host/model/scene_objects.h"

#include <algorithm>

namespace korax::host {

// Uniqueness is checked within the given map alone, so a texture and a group may share an id. A
// null or taken request is replaced by a fresh id, drawn again until it is neither.
template <typename Map>
GUID SceneObjects::FreeId(const Map& map, const GUID& requested) {
    if (!IsNullGuid(requested) && !map.count(requested)) return requested;
    GUID id = NewGuid();
    while (IsNullGuid(id) || map.count(id)) id = NewGuid();
    return id;
}

GUID SceneObjects::AddTexture(const SceneTexture& texture) {
    const GUID id = FreeId(textures_, texture.id);
    HostTexture& kept = textures_[id];
    kept.id = id;
    kept.name = texture.name;
    kept.picture = SharePicture(texture.image);
    return id;
}

GUID SceneObjects::AddMaterial(const SceneMaterial& material) {
    const GUID id = FreeId(materials_, material.id);
    SceneMaterial& kept = materials_[id];
    kept = material;
    // The assignment above also copied the requested id, which may be null or taken, so the final
    // id is written after it.
    kept.id = id;
    lastMaterial_ = id;
    return id;
}

bool SceneObjects::UseMaterial(const GUID& id) {
    if (!materials_.count(id)) return false;
    lineStyle_ = id;
    return true;
}

// Objects that carry the deleted id keep it; only the two defaults for later objects fall back to
// null.
bool SceneObjects::DeleteMaterial(const GUID& id) {
    if (!materials_.erase(id)) return false;
    if (lastMaterial_ == id) lastMaterial_ = GUID_NULL;
    if (lineStyle_ == id) lineStyle_ = GUID_NULL;
    return true;
}

GUID SceneObjects::CreateGroup(const GUID& requested, bool value) {
    const GUID id = FreeId(groups_, requested);
    groups_[id] = SceneGroup{id, value, ++sequence_};
    currentGroup_ = id;
    return id;
}

bool SceneObjects::SetCurrentGroup(const GUID& id) {
    if (!groups_.count(id)) return false;
    currentGroup_ = id;
    return true;
}

bool SceneObjects::DeleteGroup(const GUID& id) {
    if (!groups_.erase(id)) return false;
    objects_.EraseIf([&](const SceneObject& object) { return object.group == id; });
    if (currentGroup_ == id) currentGroup_ = GUID_NULL;
    return true;
}

bool SceneObjects::Add(SceneObject object) {
    // Refused before the counter moves, so a taken id uses up no sequence number.
    if (objects_.Contains(object.id)) return false;
    object.sequence = ++sequence_;
    const GUID id = object.id;
    return objects_.Insert(id, std::move(object));
}

bool SceneObjects::Delete(const GUID& id) {
    return objects_.Erase(id);
}

SceneObject* SceneObjects::Find(const GUID& id) {
    return objects_.Find(id);
}

const SceneObject* SceneObjects::Find(const GUID& id) const {
    return objects_.Find(id);
}

std::vector<const SceneGroup*> SceneObjects::GroupsInOrder() const {
    std::vector<const SceneGroup*> ordered;
    for (const auto& [id, group] : groups_) ordered.push_back(&group);
    std::sort(ordered.begin(), ordered.end(),
              [](const SceneGroup* a, const SceneGroup* b) { return a->sequence < b->sequence; });
    return ordered;
}

// Freed slots are reused, so slot order can't serve: add A, B, C, delete A, add D, and D sits in
// slot 0 ahead of B, yet its higher sequence sorts it last.
std::vector<const SceneObject*> SceneObjects::ObjectsInOrder() const {
    std::vector<const SceneObject*> ordered;
    ordered.reserve(objects_.Size());
    objects_.ForEach([&](const SceneObject& object) { ordered.push_back(&object); });
    std::sort(ordered.begin(), ordered.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->sequence < b->sequence; });
    return ordered;
}

const char* SceneObjectKindName(SceneObjectKind kind) {
    switch (kind) {
        case SceneObjectKind::Model:
            return "model";
        case SceneObjectKind::ModelNode:
            return "modelNode";
        case SceneObjectKind::Polyline:
            return "polyline";
    }
    return "model";
}

const MeshVertex* MeshVertexAt(const SceneMesh& mesh, uint64_t index) {
    const uint64_t capacity = mesh.vertexChunkCapacity;
    // Without a fixed capacity the chunks may differ in length, so they are walked: index 5 over
    // chunks of 3 and 4 becomes index 2 of the second.
    if (capacity == 0) {
        for (const auto& chunk : mesh.vertexChunks) {
            if (index < chunk.size()) return &chunk[index];
            index -= chunk.size();
        }
        return nullptr;
    }
    const uint64_t chunk = index / capacity;
    const uint64_t offset = index % capacity;
    // A chunk may hold fewer vertices than the capacity, so the offset is checked against its real
    // size, and only once the chunk is known to exist.
    if (chunk >= mesh.vertexChunks.size() || offset >= mesh.vertexChunks[chunk].size()) return nullptr;
    return &mesh.vertexChunks[chunk][offset];
}

}  // namespace korax::host
