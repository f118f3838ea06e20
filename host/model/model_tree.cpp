#include "host/model/model_tree.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace korax::host {

namespace {

CString FromUtf8(const std::string& text) {
    return CString::FromUtf8(text);
}

uint32_t NameHash(std::u16string_view name) {
    const size_t hash = std::hash<std::u16string_view>{}(name);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

SceneDataItem ToSceneDataItem(const DocumentDataItem& item) {
    SceneDataItem data;
    GUID id{};
    if (!item.id.empty() && GuidFromString(FromUtf8(item.id).View(), id)) data.id = id;
    data.text1 = FromUtf8(item.text1);
    data.text2 = FromUtf8(item.text2);
    data.value = item.value;
    for (const auto& buffer : item.buffers) {
        data.buffers.emplace_back(HostVector<uint8_t>());
        data.buffers.back().assign(buffer.begin(), buffer.end());
    }
    for (const auto& child : item.children) data.children.push_back(ToSceneDataItem(child));
    return data;
}

}  // namespace

SceneModelNode ToSceneModelNode(const DocumentNode& node) {
    SceneModelNode scene;
    scene.name = FromUtf8(node.name);
    scene.flag = node.flag;
    std::memcpy(scene.flags4, node.flags4.data(), sizeof scene.flags4);
    for (const auto& record : node.records) {
        OpaqueNodeRecord opaque;
        std::memcpy(opaque.bytes, record.data(), sizeof opaque.bytes);
        scene.records.push_back(opaque);
    }
    scene.data = ToSceneDataItem(node.data);
    for (const auto& child : node.children) scene.children.push_back(ToSceneModelNode(child));
    return scene;
}

void ModelTree::RegisterModelType(const ModelTypeRegistration& registration) {
    RegisteredModelType type{registration.id,    registration.owner, registration.caption,
                             registration.text1, registration.text2, registration.flag1,
                             registration.flag2, registration.flag3};
    for (auto& known : modelTypes_) {
        if (known.caption == type.caption) {
            known = std::move(type);
            return;
        }
    }
    modelTypes_.push_back(std::move(type));
}

bool ModelTree::IsModelType(std::string_view captionUtf8) const {
    const CString caption = CString::FromUtf8(captionUtf8);
    for (const auto& type : modelTypes_) {
        if (type.caption == caption) return true;
    }
    return false;
}

void ModelTree::AddName(const std::string& nameUtf8) {
    if (nameUtf8.empty()) return;
    const auto [entry, added] = namedModels_.emplace(FromUtf8(nameUtf8).Str(), false);
    if (!added) return;
    namedIndex_.Insert(NameHash(entry->first), static_cast<uint32_t>(namedSlots_.size()));
    namedSlots_.push_back(&*entry);
    nameTexts_.insert(nameTexts_.end(), entry->first.begin(), entry->first.end());
    nameStarts_.push_back(static_cast<uint32_t>(nameTexts_.size()));
}

namespace {

bool SameName(std::u16string_view kept, std::u16string_view asked) {
    return kept.size() == asked.size() &&
           std::memcmp(kept.data(), asked.data(), asked.size() * sizeof(char16_t)) == 0;
}

}  // namespace

uint32_t ModelTree::FindName(std::u16string_view name) const {
    // No model has an empty name, and the plug-in asks with one for labels that have no node: no
    // hash, no probe.
    if (name.empty()) return SlotIndex::kNone;
    constexpr uint32_t kAhead = 4;
    const uint32_t count = static_cast<uint32_t>(namedSlots_.size());
    for (uint32_t step = 1; step <= kAhead; ++step) {
        const uint32_t slot = lastNamed_ + step;  // from 0 while nothing was found
        if (slot >= count) break;
        if (SameName(NameAt(slot), name)) return lastNamed_ = slot;
    }
    const uint32_t slot =
        namedIndex_.Find(NameHash(name), [&](uint32_t at) { return SameName(NameAt(at), name); });
    if (slot != SlotIndex::kNone) lastNamed_ = slot;
    return slot;
}

void ModelTree::AddNames(const std::vector<DocumentNode>& nodes) {
    for (const auto& node : nodes) {
        AddName(node.name);
        AddNames(node.children);
    }
}

void ModelTree::AddDocument(std::string source, Document document) {
    for (const auto& building : document.scene.buildings) AddName(building.name);
    AddNames(document.nodes);
    documents_.push_back(OpenDocument{std::move(source), std::move(document)});
}

void ModelTree::AddNode(size_t index, DocumentNode node) {
    Document& document = documents_.at(index).document;
    document.nodes.push_back(std::move(node));
    const DocumentNode& added = document.nodes.back();
    AddName(added.name);
    AddNames(added.children);
}

void ModelTree::ReplaceDocument(size_t index, Document document) {
    OpenDocument& open = documents_.at(index);
    AddNames(document.nodes);
    open.document = std::move(document);
}

void ModelTree::ReplaceNodes(size_t index, size_t at, size_t count, const std::vector<DocumentNode>& nodes) {
    std::vector<DocumentNode>& kept = documents_.at(index).document.nodes;
    kept.erase(kept.begin() + long(at), kept.begin() + long(at + count));
    kept.insert(kept.begin() + long(at), nodes.begin(), nodes.end());
    AddNames(nodes);
}

bool ModelTree::SetModelHidden(const CString& name, bool hidden) {
    const uint32_t slot = FindName(name.View());
    if (slot == SlotIndex::kNone) return false;
    namedSlots_[slot]->second = hidden;
    return true;
}

}  // namespace korax::host
