#pragma once
// LabelRegistry: everything the plug-in keeps about its labels between host messages.
//
// What a caller may rely on:
// - Vectors and the hover list keep append order; only SortHoverList and the refresh pass's moves
//   reorder the hover list, stably by depth (HoverList says how). The maps order and compare their keys
//   case-sensitively (ordinal); signboardModels compares its keys the same way and keeps put order.
// - Appending an element taken from the same container is safe, also when it has to grow.
// - placedLabels is a flat table by label id (PlacedLabels says what holds across host calls).
// - Only RemoveLabelModels calls the host; everything else just changes containers, and
//   destroying the registry frees them without host calls.
// - A fresh registry (GetLabelRegistry) is empty with fixedLabelsShown true and sceneChanged
//   false.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "plugin/records/text_record_list.h"
#include "plugin/state/hover_list.h"
#include "plugin/state/placed_labels.h"
#include "sdk/host_vector.h"
#include "sdk/label_records.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

// A label built as a three-dimensional scene object, as the builders make it and hand it to
// AppendLabelModel. The registry keeps it in two parts, LabelModelRecord and LabelModelStrings.
struct LabelModel {
    bool hidden = false;
    CString groupName;  // a fixed label's group name; a signboard's node name (its signboardModels key)
    CString name;       // matched by substring; empty for fixed labels, the object name for signboards
    LabelKind kind = LabelKind::FixedLabel;
    AcGePoint3d position;
    AcGeVector3d edge;
    GUID objectId{};             // the host scene object
    double pictureWidth = 0.0;   // pixels
    double pictureHeight = 0.0;  // pixels
    AcGePoint3d topLeft;
    AcGePoint3d bottomLeft;
    bool limitDistance = false;
    double maxDistance = 0.0;
    CString text;
    CString nodeName;  // the model node the three-dimensional update shows or hides
};

inline constexpr uint32_t kUnresolvedSignboardEntry = 0xFFFFFFFFu;
inline constexpr uint32_t kNoSignboardEntry = 0xFFFFFFFEu;

// What the three-dimensional update reads of a label model on every frame: the fixed-size fields,
// one contiguous record per model. Fields as in LabelModel.
struct LabelModelRecord {
    GUID objectId{};
    AcGePoint3d position;
    AcGePoint3d topLeft;
    AcGePoint3d bottomLeft;
    double pictureWidth = 0.0;
    double pictureHeight = 0.0;
    double maxDistance = 0.0;
    AcGeVector3d edge;
    LabelKind kind = LabelKind::FixedLabel;
    bool hidden = false;
    bool limitDistance = false;
    // Where the model's signboard entry stands among the registry's entries: worked out by
    // LabelRegistry::SignboardModelOf from groupName (kUnresolvedSignboardEntry until then,
    // kNoSignboardEntry when there is none).
    uint32_t signboardEntry = kUnresolvedSignboardEntry;
};

// The strings of a label model, apart from its record under the same id.
struct LabelModelStrings {
    CString groupName;  // fixed once the model is appended: its signboard entry is found by it
    CString name;
    CString text;
    CString nodeName;
};

// The label models by dense id (0, 1, ... in append order): records and strings in two parallel
// arrays. References stay valid until the next push_back or clear.
class LabelModelList {
  public:
    size_t size() const noexcept { return records_.size(); }
    bool empty() const noexcept { return records_.empty(); }
    void push_back(LabelModel model);
    void clear() noexcept;

    LabelModelRecord& operator[](size_t id) { return records_[id]; }
    const LabelModelRecord& operator[](size_t id) const { return records_[id]; }
    LabelModelRecord& back() { return records_.back(); }
    // The records in id order.
    auto begin() const noexcept { return records_.begin(); }
    auto end() const noexcept { return records_.end(); }
    LabelModelStrings& Strings(size_t id) { return strings_[id]; }
    const LabelModelStrings& Strings(size_t id) const { return strings_[id]; }
    // Both parts of a model as one value.
    LabelModel Model(size_t id) const;

  private:
    std::vector<LabelModelRecord> records_;
    std::vector<LabelModelStrings> strings_;
};

// A three-dimensional signboard, by key in signboardModels.
//
// The template node is the entry's template body under its template name (SetTemplate). The
// body is shared and never changed: the signboards of one size share one, so an entry holds no
// node of its own until the host asks for it. The template is made when it is read
// (TemplateNode). The three-dimensional update only records each frame's placement (Place); the
// current node, the template with its first mesh's vertices placed, is made from it when it is
// read through CurrentNode, which is what the host receives when it asks for labels by name. An
// entry just built shows its template as it is (ShowTemplate), also made when it is read.
// Reading the field currentNode directly gives the node as last made (or as assigned).
struct SignboardModelEntry {
    CString hoverText;
    AcGePoint3d position;
    mutable SceneModelNode currentNode;  // see CurrentNode
    CString objectName;

    // The template is body named name (the body's own name is not read); without a body it is an
    // empty node of that name.
    void SetTemplate(CString name, std::shared_ptr<const SceneModelNode> body) {
        templateName_ = std::move(name);
        templateBody_ = std::move(body);
    }
    SceneModelNode TemplateNode() const;
    // The node placed by the last update: made again from the template when a placement is newer.
    const SceneModelNode& CurrentNode() const;
    void Place(const AcGeMatrix3d& matrix) {
        placement_ = matrix;
        shown_ = Shown::Placed;
    }
    // The current node is the template unplaced, until the next Place.
    void ShowTemplate() { shown_ = Shown::Template; }
    // Asks for the memory Place writes, ahead of the call.
    void PrefetchPlacement() const {
        const char* from = reinterpret_cast<const char*>(&placement_);
        const char* to = reinterpret_cast<const char*>(&shown_);
        for (; from <= to; from += 64) __builtin_prefetch(from, 1);
        __builtin_prefetch(to, 1);
    }

  private:
    // What CurrentNode gives: currentNode as it is, or made from the template, or from the
    // template and placement_.
    enum class Shown : uint8_t { Made, Template, Placed };

    CString templateName_;
    std::shared_ptr<const SceneModelNode> templateBody_;
    AcGeMatrix3d placement_;
    mutable Shown shown_ = Shown::Made;
};

// The signboard entries by key (ordinal), stored in put order. An entry keeps its address until
// clear: the entries live in fixed blocks that never move. Iterating gives key and entry pairs in
// put order; At(index) is the entry put index-th.
class SignboardModelTable {
  public:
    using value_type = std::pair<const CString, SignboardModelEntry>;
    static constexpr uint32_t npos = kNoSignboardEntry;

    SignboardModelTable() = default;
    SignboardModelTable(const SignboardModelTable&) = delete;
    SignboardModelTable& operator=(const SignboardModelTable&) = delete;
    ~SignboardModelTable() { DestroyEntries(); }

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    // Puts the entry under key unless the key is there; either way gives the key's entry.
    SignboardModelEntry& try_emplace(const CString& key, SignboardModelEntry&& entry) {
        const auto [index, added] = EmplaceEmpty(key);
        if (added) At(index).second = std::move(entry);
        return At(index).second;
    }
    // Puts an empty entry under key unless the key is there; the put index of the key's entry,
    // and whether it was put now.
    std::pair<uint32_t, bool> EmplaceEmpty(const CString& key);
    // The key's entry, made empty when the key is new.
    SignboardModelEntry& operator[](const CString& key) { return try_emplace(key, SignboardModelEntry()); }
    // The put index of exactly that key, or npos.
    uint32_t IndexOf(std::u16string_view key) const noexcept;
    // Asks for the memory a lookup or put of key reads first, ahead of it.
    void Prefetch(std::u16string_view key) const noexcept;
    SignboardModelEntry* find(std::u16string_view key) noexcept {
        const uint32_t index = IndexOf(key);
        return index == npos ? nullptr : &At(index).second;
    }
    const SignboardModelEntry* find(std::u16string_view key) const noexcept {
        const uint32_t index = IndexOf(key);
        return index == npos ? nullptr : &At(index).second;
    }
    value_type& At(size_t index) noexcept { return blocks_[index / kBlock]->slots[index % kBlock].value; }
    const value_type& At(size_t index) const noexcept {
        return blocks_[index / kBlock]->slots[index % kBlock].value;
    }
    // Destroys every entry and frees the index; the blocks stay for the next entries.
    void clear() noexcept;

    template <bool Const>
    class Iterator {
      public:
        using Table = std::conditional_t<Const, const SignboardModelTable, SignboardModelTable>;
        using Value = std::conditional_t<Const, const value_type, value_type>;
        Iterator(Table* table, size_t index) : table_(table), index_(index) {}
        Value& operator*() const { return table_->At(index_); }
        Value* operator->() const { return &table_->At(index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

      private:
        Table* table_;
        size_t index_;
    };
    Iterator<false> begin() noexcept { return {this, 0}; }
    Iterator<false> end() noexcept { return {this, size_}; }
    Iterator<true> begin() const noexcept { return {this, 0}; }
    Iterator<true> end() const noexcept { return {this, size_}; }

  private:
    static constexpr size_t kBlock = 64;
    union Slot {
        Slot() {}
        ~Slot() {}
        value_type value;
    };
    struct Block {
        Slot slots[kBlock];
    };
    // Open addressing, linear probing, at most half full; index npos marks a free cell. A cell
    // keeps the low half of its key's hash, to compare keys only when that matches.
    struct Cell {
        uint32_t hash = 0;
        uint32_t index = npos;
    };
    size_t FindCell(std::u16string_view key, size_t hash) const noexcept;
    void Grow();
    void DestroyEntries() noexcept;

    // The blocks the entries use, and after a clear those the last filling used, kept for the
    // next one (the next reload, as a rule): memory the process already holds, rather than fresh
    // pages for every entry again.
    std::vector<std::unique_ptr<Block>> blocks_;
    size_t size_ = 0;
    std::vector<Cell> cells_;  // size a power of two, or empty
};

class LabelRegistry {
  public:
    LabelRegistry() = default;
    LabelRegistry(const LabelRegistry&) = delete;
    LabelRegistry& operator=(const LabelRegistry&) = delete;

    void AppendNode(std::vector<SceneModelNode>& list, const SceneModelNode& node);
    void AppendPlacedLabel(PlacedLabel label);
    // Returns the entry's slot in the hover list.
    uint32_t AppendHoverEntry(HoverEntry entry);
    void AppendLabelModel(LabelModel model);
    void AppendTextRecord(LabelTextRecord record);
    // The same, showing a picture shared with other records (record.picture is not read).
    void AppendTextRecord(LabelTextRecord record, const SharedPicture& picture);

    // The cached picture of a path; an empty picture is inserted when the path is new.
    RgbaImage& GetCachedPicture(const CString& path);
    // The cached picture of a path as a shared picture, made from the cache entry the first time
    // it is asked for and kept until the cache is cleared; null when the path is not cached. The
    // cache entry must not be changed after it was shared.
    SharedPicture GetSharedPicture(const CString& path);
    // Keeps the first entry of a key: a second put of the same key is dropped.
    void PutSignboardModel(const CString& key, SignboardModelEntry entry);
    // The same for the entry of label model modelId, whose group name is key, the entry made in
    // place: an empty entry put under key, for the caller to fill before anything else runs; null
    // when the key is there. Either way the model has the key's entry from here on without a
    // lookup (the one SignboardModelOf would find).
    SignboardModelEntry* PutEmptySignboardModelOf(size_t modelId, const CString& key);
    // The entry of exactly that key, or null.
    SignboardModelEntry* FindSignboardModel(const CString& key);
    const SignboardModelEntry* FindSignboardModel(const CString& key) const;

    // The entry of signboardModels whose key is the group name of labelModels[modelIndex], or null.
    // Resolved by key once for every model appended since, and once for every model without an
    // entry after an entry was added (through PutSignboardModel or the table itself); otherwise
    // one index step. A model's entry, once found, stays: keys are only ever added, and the
    // first entry of a key is the one kept.
    SignboardModelEntry* SignboardModelOf(size_t modelIndex) {
        if (modelIndex >= labelModels.size()) return nullptr;
        if (resolvedEntries_ != signboardModels.size() ||
            labelModels[modelIndex].signboardEntry == kUnresolvedSignboardEntry)
            ResolveSignboardEntries();
        const uint32_t entry = labelModels[modelIndex].signboardEntry;
        return entry < signboardModels.size() ? &signboardModels.At(entry).second : nullptr;
    }
    // The entry SignboardModelOf(modelIndex) gives when nothing is left to resolve, else null.
    const SignboardModelEntry* ResolvedSignboardModelOf(size_t modelIndex) const {
        if (modelIndex >= labelModels.size() || resolvedEntries_ != signboardModels.size()) return nullptr;
        const uint32_t entry = labelModels[modelIndex].signboardEntry;
        return entry < signboardModels.size() ? &signboardModels.At(entry).second : nullptr;
    }

    // Empties both node lists, the picture cache, the hover list and the placed labels, and sets
    // fixedLabelsShown; the label models, signboard models, text records and sceneChanged stay.
    void ClearRegistry();
    void ClearPlacedLabels();
    void ClearHoverList();
    // Stable, nearest (smallest depth) first, in HoverDepthBefore order (a NaN depth last).
    void SortHoverList();
    void ClearTextRecords();
    // Empties labelModels and signboardModels.
    void ClearLabelModels();
    // Deletes every label model's scene object through the host, then ClearLabelModels. Does
    // nothing at all when host interface p1, p4 or p5 is missing.
    void RemoveLabelModels();
    // out = textRecords in the host's layout (see TextRecordList for what the host may rely on).
    void CopyTextRecords(HostVector<LabelTextRecord>& out) const;

    std::vector<SceneModelNode> fixedLabelNodes;
    std::vector<SceneModelNode> signboardNodes;
    std::map<CString, RgbaImage> pictureCache;
    HoverList hoverList;
    // Three-dimensional mode: a finished update waits to be made into hoverList when it is next
    // read (plugin/overlays/model_hover.h). ClearHoverList and AppendHoverEntry drop it.
    bool modelHoverPending = false;
    PlacedLabels placedLabels;
    bool fixedLabelsShown = true;
    LabelModelList labelModels;
    bool sceneChanged = false;
    TextRecordList textRecords;
    SignboardModelTable signboardModels;

  private:
    void ResolveSignboardEntries();

    std::map<CString, SharedPicture> sharedPictures_;  // by path, see GetSharedPicture
    // How many entries signboardModels held when the models were last resolved.
    size_t resolvedEntries_ = 0;
};

}  // namespace KORAXAppLabel
