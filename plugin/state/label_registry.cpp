#include "plugin/state/label_registry.h"

#include "plugin/state/host_table.h"

namespace KORAXAppLabel {

// std::vector::push_back copies an argument that aliases one of its own elements before it
// reallocates, so appending from the same list is safe.
void LabelRegistry::AppendNode(std::vector<SceneModelNode>& list, const SceneModelNode& node) {
    list.push_back(node);
}

void LabelRegistry::AppendPlacedLabel(const PlacedLabel& label) {
    placedLabels.push_back(label);
}

void LabelRegistry::AppendHoverEntry(const HoverEntry& entry) {
    hoverList.push_back(entry);
}

void LabelRegistry::AppendLabelModel(const LabelModel& model) {
    labelModels.push_back(model);
}

void LabelRegistry::AppendTextRecord(const LabelTextRecord& record) {
    textRecords.push_back(record);
}

RgbaImage& LabelRegistry::GetCachedPicture(const CString& path) {
    return pictureCache[path];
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

void LabelRegistry::ClearRegistry() {
    fixedLabelNodes.clear();
    signboardNodes.clear();
    pictureCache.clear();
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
    // std::list::sort is a stable merge sort.
    hoverList.sort([](const HoverEntry& a, const HoverEntry& b) { return a.depth < b.depth; });
}

void LabelRegistry::ClearTextRecords() {
    textRecords.clear();
}

void LabelRegistry::ClearLabelModels() {
    labelModels.clear();
    signboardModels.clear();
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
    if (&out != &textRecords) out = textRecords;
}

}  // namespace KORAXAppLabel
