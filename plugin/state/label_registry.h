#pragma once
// LabelRegistry: everything the plug-in keeps about its labels between host messages.
//
// What a caller may rely on:
// - Vectors and the hover list keep append order; only SortHoverList reorders (the hover list,
//   stably by depth). The maps order and compare their keys case-sensitively (ordinal).
// - Appending an element taken from the same container is safe, also when it has to grow.
// - Only RemoveLabelModels calls the host; everything else just changes containers, and
//   destroying the registry frees them without host calls.
// - A fresh registry (GetLabelRegistry) is empty with fixedLabelsShown true and sceneChanged
//   false.

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/host_vector.h"
#include "sdk/label_records.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

// The two kinds of label. None marks a placed label not yet given one.
enum class LabelKind : int32_t {
    None = -1,
    FixedLabel = 0,
    Signboard = 1,
};

// A label drawn as a view-anchored picture object.
struct PlacedLabel {
    LabelKind kind = LabelKind::None;
    int32_t reserved = 0;
    GUID objectId{};       // the host picture object
    AcGePoint3d position;  // anchor, document coordinates
    bool limitDistance = false;
    double maxDistance = 0.0;
    int32_t mode = 7;      // placement mode handed to the host with the picture
    bool hasNode = false;  // a named host model node follows the label's visibility
    CString nodeName;
    CString groupName;  // signboards: their name field, matched by the switch commands
    CString text;
    double width = 0.0;   // fraction of the view's width
    double height = 0.0;  // fraction of the view's height
    bool hidden = false;  // hidden by a scene-tree command
};

// The hover rectangle of a placed signboard, in fractions of the view (y from the top edge).
struct HoverEntry {
    CString name;  // the signboard's node name
    GUID objectId{};
    double depth = 0.0;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double z = 0.0;  // the anchor's z
    CString hoverText;
    bool hidden = false;
};

// A label built as a three-dimensional scene object.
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

// A three-dimensional signboard, by key in signboardModels.
struct SignboardModelEntry {
    CString hoverText;
    AcGePoint3d position;
    SceneModelNode templateNode;
    SceneModelNode currentNode;  // rewritten by the three-dimensional update; handed to the host
    CString objectName;
};

class LabelRegistry {
  public:
    LabelRegistry() = default;
    LabelRegistry(const LabelRegistry&) = delete;
    LabelRegistry& operator=(const LabelRegistry&) = delete;

    void AppendNode(std::vector<SceneModelNode>& list, const SceneModelNode& node);
    void AppendPlacedLabel(const PlacedLabel& label);
    void AppendHoverEntry(const HoverEntry& entry);
    void AppendLabelModel(const LabelModel& model);
    void AppendTextRecord(const LabelTextRecord& record);

    // The cached picture of a path; an empty picture is inserted when the path is new.
    RgbaImage& GetCachedPicture(const CString& path);
    // Keeps the first entry of a key: a second put of the same key is dropped.
    void PutSignboardModel(const CString& key, const SignboardModelEntry& entry);
    // The entry of exactly that key, or null.
    SignboardModelEntry* FindSignboardModel(const CString& key);
    const SignboardModelEntry* FindSignboardModel(const CString& key) const;

    // Empties both node lists, the picture cache, the hover list and the placed labels, and sets
    // fixedLabelsShown; the label models, signboard models, text records and sceneChanged stay.
    void ClearRegistry();
    void ClearPlacedLabels();
    void ClearHoverList();
    // Stable, nearest (smallest depth) first.
    void SortHoverList();
    void ClearTextRecords();
    // Empties labelModels and signboardModels.
    void ClearLabelModels();
    // Deletes every label model's scene object through the host, then ClearLabelModels. Does
    // nothing at all when host interface p1, p4 or p5 is missing.
    void RemoveLabelModels();
    // out = textRecords (nothing to do when out is textRecords).
    void CopyTextRecords(HostVector<LabelTextRecord>& out) const;

    std::vector<SceneModelNode> fixedLabelNodes;
    std::vector<SceneModelNode> signboardNodes;
    std::map<CString, RgbaImage> pictureCache;
    std::list<HoverEntry> hoverList;
    std::vector<PlacedLabel> placedLabels;
    bool fixedLabelsShown = true;
    std::vector<LabelModel> labelModels;
    bool sceneChanged = false;
    HostVector<LabelTextRecord> textRecords;
    std::map<CString, SignboardModelEntry> signboardModels;
};

}  // namespace KORAXAppLabel
