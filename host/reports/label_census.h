#pragma once
// How the view shows each stored label: the host's census of the labels of its open documents,
// taken from what it keeps (the label nodes and their records, the overlay layers, the scene
// objects, the named models, the camera, the view size and the origin offset). The plug-in has no
// log, so this is where people and scripts learn how many labels are on screen and why the others
// are not.
//
// Labels: every node of an open document whose model type is registered and is one of the two
// label types, found as the host reports them (documents in the order they were opened, nodes
// depth first; the children of a label node are its own and are not labels of their own). Its
// record is decoded through the plug-in's exported class.
//
// Display mode: screen when either label layer ("FixedLabel", "Signboard") holds an object, 3D
// when the scene holds a model node; with neither, the Options setting ShowOtherLabelMode of the
// host's Config.ini (anything but "0", or no value, is 3D), as the plug-in reads it.
//
// Which host object shows a label. The plug-in builds the labels of each kind in the order their
// nodes were reported, one object per built label, and names none of them, so the census walks
// each kind's nodes in that order and gives each node that can be built the next object not yet
// taken, when that object shows its record (else the object belongs to a later node):
// - screen mode: a picture object of the kind's layer ("FixedLabel" or "Signboard") whose position
//   is where the plug-in put the label on its last refresh pass: the anchor's projected point, or
//   (-2, -2) outside the view, with the anchor's screen z either way;
// - 3D mode: a model node of the scene whose rectangle has the record's size (a fixed label's
//   height in metres, heightPixels / 10 by integer division; a signboard's width and height) and
//   whose placement is at the anchor. An object the plug-in has not placed yet (its update leaves
//   a label beyond its distance unplaced, and places none while the labels option hides them)
//   shows a label beyond its distance, a label whose rectangle has no height (the update cannot
//   scale it to the view: a fixed label under 10 pixels high), a label whose anchor the view
//   cannot project (in the plane through the eye), or any label when no label object is placed.
//   Signboards take the objects after the last one a fixed label took, as the plug-in builds them
//   afterwards.
// A node that cannot be built (no buffer, an undecodable record, empty text or picture path, a
// point or a signboard's size that is not finite, a distance limit that is not a number) or for
// which no such object is found is not built: the host shows nothing for it (a signboard whose
// picture is missing, a text that could not be rendered).
//
// The anchor is the record's point plus the origin offset. Its distance is its depth along the
// camera's viewing direction in world units (metres), which is what the host's projection answers
// the plug-in and what the plug-in compares with maxDistance; a depth equal to maxDistance is
// still within it.
//
// Each label is counted once, in the first of these that applies:
// 1. notBuilt: no host object shows it;
// 2. hiddenByDistance: its record limits the distance and the anchor's depth exceeds maxDistance,
//    or the anchor is nearer than the Options near distance (LabelDistance/NearDistance of the
//    host's Config.ini, as the plug-in reads it);
// 3. hiddenBySwitch: a switch, a scene-tree command or an option hides it: its object is hidden,
//    or (screen mode) its layer is hidden or the plug-in moved the object to (-2, -2) although the
//    anchor is in front of the camera where the view projects it, or (3D mode) the named model the
//    fixed label shares with its group (the node name before its last "." for names with
//    "三维块标注") is hidden;
// 4. hiddenByDeclutter: the anchor is in view but its object is drawn at an opacity below one
//    half and falling or still (the plug-in's decluttering faded it out; one whose opacity last
//    rose is fading in and counts as placed) and the label is not in the fading band before its
//    maximum distance (LabelDistance/FadeDistance);
// 5. outOfView: the anchor lies behind the camera, in its plane, or projects outside 0..1;
// 6. placed: shown with its anchor in the view.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/records/label_records.h"
#include "host/services/host_state.h"
#include "platform/guid.h"

namespace korax::host {

enum class LabelDisplayMode { ThreeD, Screen };

enum class LabelShowing { Placed, HiddenByDistance, HiddenBySwitch, HiddenByDeclutter, OutOfView, NotBuilt };

struct CensusEntry {
    RecordKind kind = RecordKind::Fixed;
    std::string nodeName;  // UTF-8
    LabelShowing showing = LabelShowing::NotBuilt;
    GUID objectId{};     // the screen or scene object that shows it; all zero when not built
    double depth = 0.0;  // of the anchor; 0 when the camera has no viewing direction
    // Of a label that can be built: its anchor (world coordinates) and the depth up to which it
    // shows (none: at any depth).
    AcGePoint3d anchor;
    std::optional<double> maxDistance;
};

struct LabelCensus {
    LabelDisplayMode mode = LabelDisplayMode::ThreeD;
    std::vector<CensusEntry> labels;  // fixed labels, then signboards, each in reported order

    uint64_t Count(LabelShowing showing) const;
};

// What the census needs of a label record that the plug-in would build.
struct BuildableRecord {
    AcGePoint3d point;
    bool limitDistance = true;
    double maxDistance = 0.0;
    int32_t heightPixels = 0;  // fixed labels
    double width = 0.0;        // signboards
    double height = 0.0;
};

// The labels' records as the census reads them, each decoded once: a record is looked up by its
// bytes, so an edited node is decoded afresh and an unchanged one never again. A pass keeps only
// the records its labels showed.
class LabelRecordCache {
  public:
    // The record the plug-in would build a label of this kind from (the first buffer), or none
    // when it skips the node.
    const std::optional<BuildableRecord>& Of(RecordKind kind,
                                             const std::vector<std::vector<unsigned char>>& buffers);
    void EndPass();
    size_t Size() const;
    // Records decoded so far.
    uint64_t Decoded() const { return decoded_; }

  private:
    struct Entry {
        std::optional<BuildableRecord> record;
        uint64_t used = 0;
    };
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };
    using Records = std::unordered_map<std::string, Entry, BytesHash, std::equal_to<>>;
    Records fixed_;
    Records signboards_;
    uint64_t pass_ = 0;
    uint64_t decoded_ = 0;
};

// The census of the labels as the host's state shows them now. The cache keeps the records
// between censuses of one host; without it every record is decoded.
LabelCensus TakeLabelCensus(const HostState& state, LabelRecordCache& records);
LabelCensus TakeLabelCensus(const HostState& state);

// {"mode": "3d" | "screen", "labels", "placed", "hiddenByDistance", "hiddenBySwitch",
// "hiddenByDeclutter", "outOfView", "notBuilt"}: the counts, the mode and the number of labels.
nlohmann::ordered_json LabelCensusJson(const LabelCensus& census);

const char* LabelDisplayModeName(LabelDisplayMode mode);
const char* LabelShowingName(LabelShowing showing);

}  // namespace korax::host
