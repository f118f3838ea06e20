#include "plugin/state/label_registry.h"

#include <utility>

#include "plugin/state/host_table.h"
#include "plugin/records/scene_model.h"

namespace KORAXAppLabel {

namespace {

// The fixed-size fields, which LabelModel and LabelModelRecord name alike: one list for both
// directions.
template <typename To, typename From>
void CopyModelFields(To& to, const From& from) {
    to.objectId = from.objectId;
    to.position = from.position;
    to.topLeft = from.topLeft;
    to.bottomLeft = from.bottomLeft;
    to.pictureWidth = from.pictureWidth;
    to.pictureHeight = from.pictureHeight;
    to.maxDistance = from.maxDistance;
    to.edge = from.edge;
    to.kind = from.kind;
    to.hidden = from.hidden;
    to.limitDistance = from.limitDistance;
}

}  // namespace

// std::vector::push_back copies an argument that aliases one of its own elements before it
// reallocates, so appending from the same list is safe.
void LabelRegistry::AppendNode(std::vector<SceneModelNode>& list, const SceneModelNode& node) {
    list.push_back(node);
}

void LabelRegistry::AppendPlacedLabel(PlacedLabel label) {
    placedLabels.Append(std::move(label));
}

uint32_t LabelRegistry::AppendHoverEntry(HoverEntry entry) {
    modelHoverPending = false;
    return hoverList.push_back(std::move(entry));
}

void LabelRegistry::AppendLabelModel(LabelModel model) {
    labelModels.push_back(std::move(model));
}

void LabelModelList::push_back(LabelModel model) {
    LabelModelRecord record;
    CopyModelFields(record, model);
    records_.push_back(record);
    strings_.push_back(LabelModelStrings{std::move(model.groupName), std::move(model.name), std::move(model.text),
                                         std::move(model.nodeName)});
}

void LabelModelList::clear() noexcept {
    records_.clear();
    strings_.clear();
}

LabelModel LabelModelList::Model(size_t id) const {
    const LabelModelStrings& strings = strings_[id];
    LabelModel model;
    CopyModelFields(model, records_[id]);
    model.groupName = strings.groupName;
    model.name = strings.name;
    model.text = strings.text;
    model.nodeName = strings.nodeName;
    return model;
}

void LabelRegistry::AppendTextRecord(LabelTextRecord record) {
    textRecords.push_back(std::move(record));
}

void LabelRegistry::AppendTextRecord(LabelTextRecord record, const SharedPicture& picture) {
    textRecords.push_back(std::move(record), picture);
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

void LabelRegistry::PutSignboardModel(const CString& key, SignboardModelEntry entry) {
    signboardModels.try_emplace(key, std::move(entry));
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

void LabelRegistry::ResolveSignboardEntries() {
    if (entryTable_.size() != signboardModels.size()) {
        // A new key may match models resolved before: everything is resolved again. The entries
        // are numbered in the order of the first model that has them, so that an update going
        // through the models in id order goes through the table in order too.
        entryTable_.clear();
        entryByKey_.clear();
        entryTable_.reserve(signboardModels.size());
        entryByKey_.reserve(signboardModels.size());
        for (auto& [key, entry] : signboardModels) entryByKey_.emplace(key.View(), kUnresolvedSignboardEntry);
        for (size_t id = 0; id < labelModels.size(); ++id) {
            LabelModelRecord& record = labelModels[id];
            const auto found = entryByKey_.find(labelModels.Strings(id).groupName.View());
            if (found == entryByKey_.end()) {
                record.signboardEntry = kNoSignboardEntry;
                continue;
            }
            if (found->second == kUnresolvedSignboardEntry) {
                found->second = static_cast<uint32_t>(entryTable_.size());
                entryTable_.push_back(nullptr);
            }
            record.signboardEntry = found->second;
        }
        for (auto& [key, entry] : signboardModels) {
            uint32_t& index = entryByKey_.find(key.View())->second;
            if (index == kUnresolvedSignboardEntry) {
                index = static_cast<uint32_t>(entryTable_.size());
                entryTable_.push_back(nullptr);
            }
            entryTable_[index] = &entry;
        }
        return;
    }
    for (size_t id = 0; id < labelModels.size(); ++id) {
        LabelModelRecord& record = labelModels[id];
        if (record.signboardEntry != kUnresolvedSignboardEntry) continue;
        const auto found = entryByKey_.find(labelModels.Strings(id).groupName.View());
        record.signboardEntry = found == entryByKey_.end() ? kNoSignboardEntry : found->second;
    }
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
    modelHoverPending = false;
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
    entryTable_.clear();
    entryByKey_.clear();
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
