/*
 * Holds the label data and links two parts of it: label models, numbered in append order, and
 * signboard entries, found by key. A model's group name is looked up once in a hash index, and the
 * put index it gives is written into the model's record, so later reads skip the lookup. That
 * index stays right only while entries keep their places, so models and entries are emptied
 * together. Growing the table rebuilds the hash cells alone and leaves the entries where they are.
 * An entry's placed node is computed when it is read, not when it is placed.
 */
#include "plugin/state/label_registry.h"

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "plugin/records/scene_model.h"
#include "plugin/state/host_table.h"

namespace KORAXAppLabel {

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

// Each call adds one element to both arrays, which is what lets a single id address a model's
// record and its strings.
void LabelModelList::push_back(LabelModel model) {
    records_.push_back(LabelModelRecord{static_cast<const LabelModelFields&>(model)});
    strings_.push_back(std::move(static_cast<LabelModelStrings&>(model)));
}

void LabelModelList::clear() noexcept {
    records_.clear();
    strings_.clear();
    ++generation_;
}

LabelModel LabelModelList::Model(size_t id) const {
    return LabelModel{records_[id], strings_[id]};
}

void LabelRegistry::AppendTextRecord(LabelTextRecord record) {
    textRecords.push_back(std::move(record));
}

void LabelRegistry::AppendTextRecord(LabelTextRecord record, const SharedPicture& picture) {
    textRecords.push_back(std::move(record), picture);
}

// The empty picture inserted for a new path counts as cached: GetSharedPicture would then share
// that empty picture instead of returning null.
RgbaImage& LabelRegistry::GetCachedPicture(const CString& path) {
    return pictureCache[path];
}

SharedPicture LabelRegistry::GetSharedPicture(const CString& path) {
    if (const auto shared = sharedPictures_.find(path); shared != sharedPictures_.end())
        return shared->second;
    const auto cached = pictureCache.find(path);
    if (cached == pictureCache.end()) return nullptr;
    // The shared picture is a copy of the cache entry. A path that is not cached leaves nothing
    // behind here, so it is found once it has been cached.
    SharedPicture picture = std::make_shared<const RgbaImage>(cached->second);
    sharedPictures_.emplace(path, picture);
    return picture;
}

void LabelRegistry::PutSignboardModel(const CString& key, SignboardModelEntry entry) {
    signboardModels.try_emplace(key, std::move(entry));
}

SignboardModelEntry* LabelRegistry::PutEmptySignboardModelOf(size_t modelId, const CString& key) {
    const auto [index, added] = signboardModels.EmplaceEmpty(key);
    // The index is stored even when the key was already there, but only if the model's group name
    // really is this key. resolvedEntries_ is left alone, so a newly added key still triggers a
    // resolve for the other models.
    if (modelId < labelModels.size() && labelModels.Strings(modelId).groupName == key)
        labelModels[modelId].signboardEntry = index;
    return added ? &signboardModels.At(index).second : nullptr;
}

SignboardModelEntry* LabelRegistry::FindSignboardModel(const CString& key) {
    return signboardModels.find(key.View());
}

const SignboardModelEntry* LabelRegistry::FindSignboardModel(const CString& key) const {
    return signboardModels.find(key.View());
}

static size_t HashKey(std::u16string_view key) noexcept {
    return std::hash<std::u16string_view>{}(key);
}

// Gives the cell holding the key, or the free cell where it would go. The mask works because the
// cell count is a power of two, and the loop ends because at least half the cells are free. The
// table must have cells before this is called.
size_t SignboardModelTable::FindCell(std::u16string_view key, size_t hash) const noexcept {
    const size_t mask = cells_.size() - 1;
    const uint32_t low = static_cast<uint32_t>(hash);
    for (size_t cell = hash & mask;; cell = (cell + 1) & mask) {
        const Cell& at = cells_[cell];
        if (at.index == npos || (at.hash == low && SameText(At(at.index).first.View(), key))) return cell;
    }
}

uint32_t SignboardModelTable::IndexOf(std::u16string_view key) const noexcept {
    if (cells_.empty()) return npos;
    return cells_[FindCell(key, HashKey(key))].index;
}

void SignboardModelTable::Prefetch(std::u16string_view key) const noexcept {
    if (!cells_.empty()) __builtin_prefetch(&cells_[HashKey(key) & (cells_.size() - 1)]);
}

void SignboardModelTable::Grow() {
    std::vector<Cell> cells(cells_.empty() ? 64 : cells_.size() * 2);
    const size_t mask = cells.size() - 1;
    // The low half of the hash gives the first cell while the table has at most 2^32 cells; the
    // entry's key is hashed again beyond that.
    for (const Cell& from : cells_) {
        if (from.index == npos) continue;
        const size_t hash =
            cells.size() > (size_t{1} << 32) ? HashKey(At(from.index).first.View()) : from.hash;
        // No keys are compared here, since the keys already in the table differ from one another;
        // the first free cell will do.
        size_t cell = hash & mask;
        while (cells[cell].index != npos) cell = (cell + 1) & mask;
        cells[cell] = from;
    }
    cells_ = std::move(cells);
}

std::pair<uint32_t, bool> SignboardModelTable::EmplaceEmpty(const CString& key) {
    // Entry indexes must stay below the markers a label model record uses.
    if (size_ >= npos) throw std::length_error("too many signboard entries");
    // Must come before FindCell, because growing replaces the cells that the reference below
    // points into. With 64 cells, the 33rd entry gives 33 * 2 = 66 and doubles them to 128; an
    // empty table starts at 64.
    if ((size_ + 1) * 2 > cells_.size()) Grow();
    const std::u16string_view view = key.View();
    const size_t hash = HashKey(view);
    Cell& cell = cells_[FindCell(view, hash)];
    if (cell.index != npos) return {cell.index, false};
    // Left uninitialised: a slot's value is made when its entry is put.
    if (size_ / kBlock == blocks_.size()) blocks_.push_back(std::unique_ptr<Block>(new Block));
    value_type* value = &blocks_[size_ / kBlock]->slots[size_ % kBlock].value;
    // The cell and size_ are written only after this succeeds, so if the constructor throws, the
    // cell stays free and the slot uncounted. Entry index 64, for example, goes to block 1, slot
    // 0.
    new (value) value_type(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
    cell.hash = static_cast<uint32_t>(hash);
    cell.index = static_cast<uint32_t>(size_);
    ++size_;
    return {cell.index, true};
}

// A slot's own destructor does nothing, so entries have to be destroyed here before their blocks
// are freed.
void SignboardModelTable::DestroyEntries() noexcept {
    for (size_t index = 0; index < size_; ++index) At(index).~value_type();
    size_ = 0;
}

void SignboardModelTable::clear() noexcept {
    // The blocks this filling used stay; any beyond them, left from a larger one before, go. A
    // table cleared when empty keeps what its last filling used.
    if (size_ != 0) blocks_.resize(std::min(blocks_.size(), (size_ + kBlock - 1) / kBlock));
    DestroyEntries();
    cells_ = decltype(cells_)();
}

SceneModelNode SignboardModelEntry::TemplateNode() const {
    SceneModelNode node = templateBody_ ? *templateBody_ : SceneModelNode();
    node.name = templateName_;
    return node;
}

const SceneModelNode& SignboardModelEntry::CurrentNode() const {
    if (shown_ == Shown::Made) return currentNode;
    // Starts from a fresh copy of the template each time, so placements never add up and the
    // shared body stays unchanged. Only the first mesh is moved.
    SceneModelNode node = TemplateNode();
    if (shown_ == Shown::Placed && !node.meshes.empty()) {
        SceneMesh& mesh = node.meshes[0];
        const uint32_t count = GetVertexCount(mesh);
        for (uint32_t i = 0; i < count; ++i) GetVertex(mesh, i).position.transformBy(placement_);
    }
    currentNode = std::move(node);
    shown_ = Shown::Made;
    return currentNode;
}

// Fills in the entry index of models not looked up yet and, when the entry count has changed, of
// those marked as having none. A failed lookup returns npos, which equals kNoSignboardEntry, so
// the result is stored as it is.
void LabelRegistry::ResolveSignboardEntries() {
    // A new key may match models that had no entry; a model's entry, once found, stays.
    const bool added = resolvedEntries_ != signboardModels.size();
    for (size_t id = 0; id < labelModels.size(); ++id) {
        LabelModelRecord& record = labelModels[id];
        if (record.signboardEntry != kUnresolvedSignboardEntry &&
            (record.signboardEntry != kNoSignboardEntry || !added))
            continue;
        record.signboardEntry = signboardModels.IndexOf(labelModels.Strings(id).groupName.View());
    }
    resolvedEntries_ = signboardModels.size();
}

void LabelRegistry::ClearRegistry() {
    fixedLabelNodes.clear();
    signboardNodes.clear();
    pictureCache.clear();
    // Has to go along with pictureCache: GetSharedPicture looks here first and would go on giving
    // the old picture for a path.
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
    hoverList.SortByDepth();
}

void LabelRegistry::ClearTextRecords() {
    textRecords.clear();
}

void LabelRegistry::ClearLabelModels() {
    labelModels.clear();
    signboardModels.clear();
    // Matches the emptied table, so that entries put later are noticed as new by comparing counts.
    resolvedEntries_ = 0;
}

void LabelRegistry::RemoveLabelModels() {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.modelTree || !host.screenObjects || !host.sceneObjects) return;
    // A host call may deliver messages that touch the registry, so the count is re-read.
    for (size_t i = 0; i < labelModels.size(); ++i) {
        // Copied out before the call, as a message handled during it may move or clear the
        // records.
        const GUID id = labelModels[i].objectId;
        host.sceneObjects->DeleteObject(id);
    }
    ClearLabelModels();
}

void LabelRegistry::CopyTextRecords(HostVector<LabelTextRecord>& out) const {
    textRecords.CopyTo(out);
}

}  // namespace KORAXAppLabel
