#include "plugin/state/label_registry.h"

#include <string_view>
#include <unordered_map>

#include "plugin/state/host_table.h"
#include "plugin/records/scene_model.h"

namespace KORAXAppLabel {

// std::vector::push_back copies an argument that aliases one of its own elements before it
// reallocates, so appending from the same list is safe.
void LabelRegistry::AppendNode(std::vector<SceneModelNode>& list, const SceneModelNode& node) {
    list.push_back(node);
}

void LabelRegistry::AppendPlacedLabel(const PlacedLabel& label) {
    placedLabels.Append(label);
}

uint32_t LabelRegistry::AppendHoverEntry(const HoverEntry& entry) {
    return hoverList.push_back(entry);
}

void LabelRegistry::AppendLabelModel(const LabelModel& model) {
    labelModels.push_back(model);
}

void LabelRegistry::AppendTextRecord(const LabelTextRecord& record) {
    textRecords.push_back(record);
}

void LabelRegistry::AppendTextRecord(const LabelTextRecord& record, const SharedPicture& picture) {
    textRecords.push_back(record, picture);
}

RgbaImage& LabelRegistry::GetCachedPicture(const CString& path) {
    return pictureCache[path];
}

SharedPicture LabelRegistry::GetSharedPicture(const CString& path) {
    if (const auto shared = sharedPictures_.find(path); shared != sharedPictures_.end()) return shared->second;
    const auto cached = pictureCache.find(path);
    if (cached == pictureCache.end()) return nullptr;
    SharedPicture picture = std::make_shared<const RgbaImage>(cached->second);
    sharedPictures_.emplace(path, picture);
    return picture;
}

void LabelRegistry::PutSignboardModel(const CString& key, const SignboardModelEntry& entry) {
    signboardModels.try_emplace(key, entry);
}

SignboardModelEntry* LabelRegistry::FindSignboardModel(const CString& key) {
    auto found = signboardModels.find(key);
    return found == signboardModels.end() ? nullptr : &found->second;
}

const SignboardModelEntry* LabelRegistry::FindSignboardModel(const CString& key) const {
    auto found = signboardModels.find(key);
    return found == signboardModels.end() ? nullptr : &found->second;
}

const SceneModelNode& SignboardModelEntry::CurrentNode() const {
    if (!placementPending) return currentNode;
    SceneModelNode node = templateNode;
    if (!node.meshes.empty()) {
        SceneMesh& mesh = node.meshes[0];
        const uint32_t count = GetVertexCount(mesh);
        for (uint32_t i = 0; i < count; ++i) GetVertex(mesh, i).position.transformBy(placement);
    }
    currentNode = std::move(node);
    placementPending = false;
    return currentNode;
}

SignboardModelEntry* LabelRegistry::SignboardModelOf(size_t modelIndex) {
    if (modelIndex >= labelModels.size()) return nullptr;
    // Map nodes stay where they are until they are erased, which only ClearLabelModels does; a new
    // key may match models resolved before, so then everything is resolved again.
    if (resolvedEntryCount_ != signboardModels.size()) {
        modelEntries_.clear();
        resolvedEntryCount_ = signboardModels.size();
    }
    if (modelEntries_.size() > labelModels.size()) modelEntries_.clear();
    if (modelEntries_.size() < labelModels.size()) {
        // One hashed index of the keys for the whole resolution, rather than a tree search each.
        std::unordered_map<std::u16string_view, SignboardModelEntry*> byKey;
        byKey.reserve(signboardModels.size());
        for (auto& [key, entry] : signboardModels) byKey.emplace(key.View(), &entry);
        while (modelEntries_.size() < labelModels.size()) {
            const auto found = byKey.find(labelModels[modelEntries_.size()].groupName.View());
            modelEntries_.push_back(found == byKey.end() ? nullptr : found->second);
        }
    }
    return modelEntries_[modelIndex];
}

void LabelRegistry::ClearRegistry() {
    fixedLabelNodes.clear();
    signboardNodes.clear();
    pictureCache.clear();
    sharedPictures_.clear();
    ClearHoverList();
    ClearPlacedLabels();
    fixedLabelsShown = true;
}

void LabelRegistry::ClearPlacedLabels() {
    placedLabels.clear();
}

void LabelRegistry::ClearHoverList() {
    hoverList.clear();
}

void LabelRegistry::SortHoverList() {
    if (hoverList.size() < 2) return;
    hoverList.sort([](const HoverEntry& a, const HoverEntry& b) { return a.depth < b.depth; });
}

void LabelRegistry::ClearTextRecords() {
    textRecords.clear();
}

void LabelRegistry::ClearLabelModels() {
    labelModels.clear();
    signboardModels.clear();
    modelEntries_.clear();
    resolvedEntryCount_ = 0;
}

void LabelRegistry::RemoveLabelModels() {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.p1 || !host.p4 || !host.p5) return;
    // A host call may deliver messages that touch the registry, so the count is re-read.
    for (size_t i = 0; i < labelModels.size(); ++i) {
        const GUID id = labelModels[i].objectId;
        host.p5->DeleteObject(id);
    }
    ClearLabelModels();
}

void LabelRegistry::CopyTextRecords(HostVector<LabelTextRecord>& out) const {
    textRecords.CopyTo(out);
}

}  // namespace KORAXAppLabel
