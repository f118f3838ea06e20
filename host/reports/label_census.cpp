#include "host/reports/label_census.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>

#include "host/picking/view_projection.h"
#include "platform/profile.h"
#include "sdk/label_rules.h"

namespace korax::host {

namespace {

constexpr const char16_t* kFixedLabelLayer = u"FixedLabel";
constexpr const char16_t* kSignboardLayer = u"Signboard";

struct LabelNode {
    RecordKind kind;
    const DocumentNode* node;
};

struct AnchorView {
    AcGePoint3d world;
    double depth = 0.0;
    std::optional<AcGePoint3d> screen;
    bool inView = false;
};

// Equal as the plug-in and the host compute the same value: bit for bit in practice, with room
// for rounding; NaN matches NaN.
bool SameValue(double a, double b) {
    if (a == b) return true;
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= 1e-9 * scale;
}

double Number(const Json& value) {
    if (value.is_number()) return value.get<double>();
    const std::string& word = value.get_ref<const std::string&>();
    if (word == "Infinity") return std::numeric_limits<double>::infinity();
    if (word == "-Infinity") return -std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
}

// The nodes as the host reports them: a node of a registered type is reported with its children.
void CollectLabelNodes(const ModelTree& tree, const std::vector<DocumentNode>& nodes,
                       std::vector<LabelNode>& out) {
    for (const DocumentNode& node : nodes) {
        if (tree.IsModelType(node.data.text2)) {
            if (const auto kind = KindOfCaption(node.data.text2)) out.push_back({*kind, &node});
        } else {
            CollectLabelNodes(tree, node.children, out);
        }
    }
}

// The record the plug-in would build a label from, or none when it skips the node.
std::optional<BuildableRecord> DecodeBuildableRecord(RecordKind kind,
                                                     const std::vector<unsigned char>& buffer) {
    Json fields;
    try {
        fields = DecodeRecord(kind, buffer);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (fields[kind == RecordKind::Fixed ? "text" : "picture"].get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    BuildableRecord record;
    record.point.set(Number(fields["x"]), Number(fields["y"]), Number(fields["z"]));
    record.limitDistance = fields["limitDistance"].get<bool>();
    record.maxDistance = Number(fields["maxDistance"]);
    if (kind == RecordKind::Fixed) {
        record.heightPixels = fields["heightPixels"].get<int32_t>();
    } else {
        record.width = Number(fields["width"]);
        record.height = Number(fields["height"]);
    }
    // The plug-in skips a label whose point or size is not finite or whose limit is not a number:
    // it has no place in the view.
    const AcGePoint3d& at = record.point;
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) ||
        !std::isfinite(record.width) || !std::isfinite(record.height) ||
        (record.limitDistance && std::isnan(record.maxDistance)))
        return std::nullopt;
    return record;
}

AnchorView Look(const HostState& state, const AcGePoint3d& world) {
    AnchorView view;
    view.world = world;
    if (const auto axes = AxesOf(state.camera))
        view.depth = -(world - state.camera.eye).dotProduct(axes->back);
    const auto projected =
        Project(state.camera, state.environment.ViewWidth(), state.environment.ViewHeight(), world);
    if (!projected) return view;
    view.screen = projected->screen;
    view.depth = projected->depth;
    const AcGePoint3d& at = projected->screen;
    view.inView = view.depth > 0.0 && at.x >= 0.0 && at.x <= 1.0 && at.y >= 0.0 && at.y <= 1.0;
    return view;
}

// The plug-in's distance window for every label, from the host's Config.ini.
struct DistanceWindow {
    double nearDistance = 0.0;
    double fadeDistance = 0.0;
};

double ReadOptionNumber(const HostState& state, const char16_t* section, const char16_t* key) {
    char16_t value[64] = {};
    const CString file = state.environment.ConfigFile();
    GetPrivateProfileString(section, key, LabelRules::kDistanceDefault, value, 64, file.GetString());
    return std::strtod(CString(value).ToUtf8().c_str(), nullptr);
}

DistanceWindow ReadDistanceWindow(const HostState& state) {
    return {ReadOptionNumber(state, LabelRules::kDistanceSection, LabelRules::kNearDistanceKey),
            ReadOptionNumber(state, LabelRules::kDistanceSection, LabelRules::kFadeDistanceKey)};
}

bool BeyondDistance(const BuildableRecord& record, const AnchorView& view,
                    const DistanceWindow& window = {}) {
    if (window.nearDistance > 0.0 && view.depth < window.nearDistance) return true;
    return record.limitDistance && view.depth > record.maxDistance;
}

bool InFadingBand(const BuildableRecord& record, const AnchorView& view, const DistanceWindow& window) {
    return window.fadeDistance > 0.0 && record.limitDistance &&
           view.depth > record.maxDistance - window.fadeDistance;
}

bool AtOutsideSpot(const ScreenObject& object) {
    return object.picture.position.x == LabelRules::kOutOfView &&
           object.picture.position.y == LabelRules::kOutOfView;
}

// Placed where the plug-in's last refresh put this anchor. An anchor the view cannot project
// leaves its object where it was, so it is matched by order alone.
bool ShowsAnchor(const ScreenObject& object, const AnchorView& view) {
    if (object.kind != ScreenObjectKind::Picture) return false;
    if (!view.screen) return true;
    const AcGePoint3d& at = object.picture.position;
    if (!SameValue(at.z, view.screen->z)) return false;
    return AtOutsideSpot(object) || (SameValue(at.x, view.screen->x) && SameValue(at.y, view.screen->y));
}

bool IsIdentity(const AcGeMatrix3d& matrix) {
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned col = 0; col < 4; ++col) {
            if (matrix(row, col) != (row == col ? 1.0 : 0.0)) return false;
        }
    }
    return true;
}

// The label's rectangle, placed at its anchor. The three-dimensional update places every label
// it shows and leaves one beyond its distance where it was, so an object still unplaced shows a
// label beyond its distance, or any label while the update has placed none (it does not run
// while the labels option hides them).
bool ShowsRecord(const SceneObject& object, RecordKind kind, const BuildableRecord& record,
                 const AnchorView& view, bool anyPlaced) {
    if (object.kind != SceneObjectKind::ModelNode || object.node.meshes.empty()) return false;
    const auto& chunks = object.node.meshes[0].vertexChunks;
    if (chunks.empty() || chunks[0].size() < 4) return false;
    const auto& corners = chunks[0];  // bottom left, top left, top right, bottom right
    const double height = corners[1].position.y - corners[0].position.y;
    const double width = corners[3].position.x - corners[0].position.x;
    if (kind == RecordKind::Fixed) {
        if (!SameValue(height, static_cast<double>(LabelRules::FixedLabelHeightMetres(record.heightPixels))))
            return false;
    } else if (!SameValue(height, record.height) || !SameValue(width, record.width)) {
        return false;
    }
    // A rectangle without height has no size on screen to scale to, and an anchor the view cannot
    // project (one in the plane through the eye) no scale either, so the update leaves either
    // where it was.
    if (IsIdentity(object.transform))
        return !anyPlaced || height == 0.0 || !view.screen || BeyondDistance(record, view);
    return SameValue(object.transform(0, 3), view.world.x) &&
           SameValue(object.transform(1, 3), view.world.y) && SameValue(object.transform(2, 3), view.world.z);
}

// The named model a fixed label shares with its group, empty for none.
std::string GroupModelName(const std::string& nodeName) {
    if (nodeName.find(LabelRules::kFixedLabelMarkerUtf8) == std::string::npos) return {};
    const size_t dot = nodeName.rfind('.');
    return dot == std::string::npos ? std::string() : nodeName.substr(0, dot);
}

bool NamedModelHidden(const ModelTree& tree, const std::string& name) {
    if (name.empty()) return false;
    const CString text = CString::FromUtf8(name);
    const auto found = tree.NamedModels().find(text.View());
    return found != tree.NamedModels().end() && found->second;
}

const ScreenLayer* FindLayer(const ScreenObjects& screen, const char16_t* name) {
    for (const ScreenLayer* layer : screen.LayersInOrder()) {
        if (layer->name == CString(name)) return layer;
    }
    return nullptr;
}

LabelDisplayMode ModeOf(const HostState& state, const ScreenLayer* fixedLayer,
                        const ScreenLayer* signboardLayer,
                        const std::vector<const SceneObject*>& sceneObjects) {
    if ((fixedLayer && !fixedLayer->objects.empty()) ||
        (signboardLayer && !signboardLayer->objects.empty())) {
        return LabelDisplayMode::Screen;
    }
    for (const SceneObject* object : sceneObjects) {
        if (object->kind == SceneObjectKind::ModelNode) return LabelDisplayMode::ThreeD;
    }
    char16_t value[16] = {};
    const CString file = state.environment.ConfigFile();
    GetPrivateProfileString(u"Options", u"ShowOtherLabelMode", u"1", value, 16, file.GetString());
    return std::u16string_view(value) == u"0" ? LabelDisplayMode::Screen : LabelDisplayMode::ThreeD;
}

// Drawn too faint to be seen, and not on its way in: a label that won its place fades in from
// nothing, one that lost it fades out.
template <typename Object>
bool FadedOut(const Object& object) {
    return object.opacity < 0.5 && !object.opacityRising;
}

LabelShowing Classify(const BuildableRecord& record, const AnchorView& view, const DistanceWindow& window,
                      bool hiddenBySwitch, bool fadedOut) {
    if (BeyondDistance(record, view, window)) return LabelShowing::HiddenByDistance;
    if (hiddenBySwitch) return LabelShowing::HiddenBySwitch;
    if (!view.inView) return LabelShowing::OutOfView;
    if (fadedOut && !InFadingBand(record, view, window)) return LabelShowing::HiddenByDeclutter;
    return LabelShowing::Placed;
}

class CensusTaker {
  public:
    CensusTaker(const HostState& state, LabelRecordCache& records)
        : state_(state),
          records_(records),
          fixedLayer_(FindLayer(state.screen, kFixedLabelLayer)),
          signboardLayer_(FindLayer(state.screen, kSignboardLayer)),
          sceneObjects_(state.scene.ObjectsInOrder()),
          window_(ReadDistanceWindow(state)) {
        // Label rectangles are the scene's only model nodes.
        for (const SceneObject* object : sceneObjects_) {
            if (object->kind != SceneObjectKind::ModelNode) continue;
            labelObjects_.push_back(object);
            if (!IsIdentity(object->transform)) anyPlaced_ = true;
        }
    }

    LabelCensus Take() {
        LabelCensus census;
        census.mode = ModeOf(state_, fixedLayer_, signboardLayer_, sceneObjects_);
        std::vector<LabelNode> nodes;
        for (const OpenDocument& document : state_.modelTree.Documents()) {
            CollectLabelNodes(state_.modelTree, document.document.nodes, nodes);
        }
        // The plug-in builds every fixed label before any signboard.
        for (RecordKind kind : {RecordKind::Fixed, RecordKind::Signboard}) {
            if (kind == RecordKind::Signboard) sceneCursor_ = sceneAfterFixed_;
            for (const LabelNode& node : nodes) {
                if (node.kind == kind) census.labels.push_back(Count(node, census.mode));
            }
        }
        return census;
    }

  private:
    CensusEntry Count(const LabelNode& label, LabelDisplayMode mode) {
        CensusEntry entry;
        entry.kind = label.kind;
        entry.nodeName = label.node->name;
        const std::optional<BuildableRecord>& record = records_.Of(label.kind, label.node->data.buffers);
        if (!record) return entry;
        const AcGePoint3d world = record->point + state_.modelTree.originOffset;
        const AnchorView view = Look(state_, world);
        entry.depth = view.depth;
        entry.anchor = world;
        if (record->limitDistance) entry.maxDistance = record->maxDistance;
        if (mode == LabelDisplayMode::Screen) {
            const ScreenLayer* layer = label.kind == RecordKind::Fixed ? fixedLayer_ : signboardLayer_;
            size_t& cursor = label.kind == RecordKind::Fixed ? fixedCursor_ : signboardCursor_;
            const ScreenObject* object = MatchScreenObject(layer, cursor, view);
            if (!object) return entry;
            entry.objectId = object->id;
            // Out of the view for an anchor in front of the camera: an option or a switch put it
            // there. One the view cannot project waits there for a pass that can place it.
            const bool movedAway = AtOutsideSpot(*object) && view.screen && view.depth >= 0.0;
            entry.showing = Classify(*record, view, window_, object->hidden || !layer->visible || movedAway,
                                     FadedOut(*object));
        } else {
            const SceneObject* object = MatchSceneObject(label.kind, *record, view);
            if (!object) return entry;
            entry.objectId = object->id;
            const bool groupHidden = label.kind == RecordKind::Fixed &&
                                     NamedModelHidden(state_.modelTree, GroupModelName(entry.nodeName));
            entry.showing =
                Classify(*record, view, window_, object->hidden || groupHidden, FadedOut(*object));
        }
        return entry;
    }

    // The plug-in's objects of a kind follow the order of the nodes it built, so a node's object
    // can only be the next one not taken; one that does not show this record belongs to a later
    // node, and this node was not built.
    const ScreenObject* MatchScreenObject(const ScreenLayer* layer, size_t& cursor, const AnchorView& view) {
        if (!layer || cursor >= layer->objects.size()) return nullptr;
        const ScreenObject* object = state_.screen.Find(layer->objects[cursor]);
        if (!object || !ShowsAnchor(*object, view)) return nullptr;
        ++cursor;
        return object;
    }

    const SceneObject* MatchSceneObject(RecordKind kind, const BuildableRecord& record,
                                        const AnchorView& view) {
        if (sceneCursor_ >= labelObjects_.size()) return nullptr;
        const SceneObject* object = labelObjects_[sceneCursor_];
        if (!ShowsRecord(*object, kind, record, view, anyPlaced_)) return nullptr;
        ++sceneCursor_;
        if (kind == RecordKind::Fixed) sceneAfterFixed_ = sceneCursor_;
        return object;
    }

    const HostState& state_;
    LabelRecordCache& records_;
    const ScreenLayer* fixedLayer_;
    const ScreenLayer* signboardLayer_;
    std::vector<const SceneObject*> sceneObjects_;
    std::vector<const SceneObject*> labelObjects_;
    size_t fixedCursor_ = 0;
    size_t signboardCursor_ = 0;
    size_t sceneCursor_ = 0;
    size_t sceneAfterFixed_ = 0;
    bool anyPlaced_ = false;
    DistanceWindow window_;
};

}  // namespace

uint64_t LabelCensus::Count(LabelShowing showing) const {
    return static_cast<uint64_t>(std::count_if(
        labels.begin(), labels.end(), [&](const CensusEntry& entry) { return entry.showing == showing; }));
}

const std::optional<BuildableRecord>& LabelRecordCache::Of(
    RecordKind kind, const std::vector<std::vector<unsigned char>>& buffers) {
    static const std::optional<BuildableRecord> none;
    if (buffers.empty()) return none;
    const std::vector<unsigned char>& buffer = buffers[0];
    const std::string_view bytes(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    Records& records = kind == RecordKind::Fixed ? fixed_ : signboards_;
    auto found = records.find(bytes);
    if (found == records.end()) {
        ++decoded_;
        found = records.emplace(std::string(bytes), DecodeBuildableRecord(kind, buffer)).first;
    }
    found->second.used = pass_;
    return found->second.record;
}

void LabelRecordCache::EndPass() {
    // Records no label showed in this pass belong to nodes since edited or closed.
    for (Records* records : {&fixed_, &signboards_})
        std::erase_if(*records, [&](const auto& each) { return each.second.used != pass_; });
    ++pass_;
}

size_t LabelRecordCache::Size() const {
    return fixed_.size() + signboards_.size();
}

LabelCensus TakeLabelCensus(const HostState& state, LabelRecordCache& records) {
    LabelCensus census = CensusTaker(state, records).Take();
    records.EndPass();
    return census;
}

LabelCensus TakeLabelCensus(const HostState& state) {
    LabelRecordCache records;
    return TakeLabelCensus(state, records);
}

nlohmann::ordered_json LabelCensusJson(const LabelCensus& census) {
    nlohmann::ordered_json json;
    json["mode"] = LabelDisplayModeName(census.mode);
    json["labels"] = census.labels.size();
    for (LabelShowing showing :
         {LabelShowing::Placed, LabelShowing::HiddenByDistance, LabelShowing::HiddenBySwitch,
          LabelShowing::HiddenByDeclutter, LabelShowing::OutOfView, LabelShowing::NotBuilt}) {
        json[LabelShowingName(showing)] = census.Count(showing);
    }
    return json;
}

const char* LabelDisplayModeName(LabelDisplayMode mode) {
    return mode == LabelDisplayMode::Screen ? "screen" : "3d";
}

const char* LabelShowingName(LabelShowing showing) {
    switch (showing) {
        case LabelShowing::Placed:
            return "placed";
        case LabelShowing::HiddenByDistance:
            return "hiddenByDistance";
        case LabelShowing::HiddenBySwitch:
            return "hiddenBySwitch";
        case LabelShowing::HiddenByDeclutter:
            return "hiddenByDeclutter";
        case LabelShowing::OutOfView:
            return "outOfView";
        case LabelShowing::NotBuilt:
            return "notBuilt";
    }
    return "notBuilt";
}

}  // namespace korax::host
