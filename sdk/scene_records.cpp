#include "sdk/scene_records.h"

#include <utility>

// The tree records assign through a complete copy (or a taken-over source) that is then swapped
// in: the source may be a record nested inside the target, which memberwise assignment would
// destroy halfway through.

SceneDataItem& SceneDataItem::operator=(const SceneDataItem& other) {
    if (this != &other) {
        SceneDataItem copy(other);
        swap(copy);
    }
    return *this;
}

SceneDataItem& SceneDataItem::operator=(SceneDataItem&& other) noexcept {
    if (this != &other) {
        SceneDataItem taken(std::move(other));
        swap(taken);
    }
    return *this;
}

void SceneDataItem::swap(SceneDataItem& other) noexcept {
    std::swap(id, other.id);
    std::swap(text1, other.text1);
    std::swap(text2, other.text2);
    std::swap(value, other.value);
    buffers.swap(other.buffers);
    children.swap(other.children);
}

SceneModelNode& SceneModelNode::operator=(const SceneModelNode& other) {
    if (this != &other) {
        SceneModelNode copy(other);
        swap(copy);
    }
    return *this;
}

SceneModelNode& SceneModelNode::operator=(SceneModelNode&& other) noexcept {
    if (this != &other) {
        SceneModelNode taken(std::move(other));
        swap(taken);
    }
    return *this;
}

void SceneModelNode::swap(SceneModelNode& other) noexcept {
    std::swap(name, other.name);
    std::swap(flag, other.flag);
    std::swap(flags4, other.flags4);
    records.swap(other.records);
    meshes.swap(other.meshes);
    texts.swap(other.texts);
    data.swap(other.data);
    children.swap(other.children);
}
