#pragma once
// A recording host for the measuring tools: the origin offset, a camera with a real projection,
// text layers with text objects, and a scene with groups, models, lines and line styles. Every
// call is written down in order ("p5.AddModel", ...); objects live where the real host keeps
// them, so deleting a layer or a group takes its objects with it.

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/guid.h"
#include "sdk/entry.h"
#include "sdk/interfaces.h"

namespace measure_test {

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

struct TextObject {
    TextItem item;
    uint32_t background = 0;
    std::u16string layer;
    bool hidden = false;
};

struct TextMove {
    GUID id{};
    TextItem item;
    uint32_t background = 0;
};

struct ModelObject {
    SceneModelNode node;
    GUID group{};
    AcGeMatrix3d transform;
};

struct LineObject {
    std::vector<AcGePoint3d> points;
    GUID group{};
    GUID style{};
};

struct MaterialCall {
    SceneMaterial material;
    bool value = false;
};

// Where the camera shows a world point.
struct Projection {
    AcGePoint3d screen;  // view fractions, y from the top edge
    double depth = 0.0;
};

class MeasureHost {
  public:
    MeasureHost();
    ~MeasureHost();
    MeasureHost(const MeasureHost&) = delete;
    MeasureHost& operator=(const MeasureHost&) = delete;

    // p1, p2, p4, p5 and p7.
    HostInterfaceTable Table() const;

    // The view. A perspective camera has angle as its full vertical field of view; its optical
    // axis may be shifted off the view's centre (in fractions of the view). A parallel camera
    // shows across the view's width as many world units as the eye is away from the target.
    ViewCamera camera;
    bool parallel = false;
    double shiftX = 0.0;
    double shiftY = 0.0;
    uint32_t viewWidth = 800;
    uint32_t viewHeight = 600;
    HWND viewWindow = nullptr;  // what GetViewWindow answers
    AcGeVector3d originOffset;

    std::optional<Projection> Project(const AcGePoint3d& world) const;
    // The world point of the plane z = height seen at the view fraction (fx, fy), from the
    // camera's ray; empty when the ray meets it behind the eye or not at all.
    std::optional<AcGePoint3d> GroundAt(double fx, double fy, double height) const;

    std::vector<std::string> calls;
    size_t Count(const std::string& call) const;

    // Screen objects.
    std::map<std::u16string, int32_t> layers;  // name → order
    std::vector<std::u16string> createdLayers;
    std::vector<std::u16string> deletedLayers;
    std::u16string currentLayer;
    std::map<GUID, TextObject, GuidLess> texts;
    std::vector<GUID> textOrder;  // ids in the order they were added
    std::vector<TextMove> moves;

    // Scene objects.
    std::vector<GUID> groups;  // existing
    std::vector<GUID> createdGroups;
    std::vector<GUID> deletedGroups;
    GUID currentGroup{};
    std::map<GUID, ModelObject, GuidLess> models;
    std::vector<GUID> modelOrder;
    std::map<GUID, LineObject, GuidLess> lines;
    std::vector<GUID> lineOrder;
    std::vector<GUID> deletedObjects;
    std::vector<MaterialCall> materials;
    std::vector<GUID> deletedMaterials;
    GUID usedStyle{};
    bool refuseModels = false;
    bool refuseGroups = false;

  private:
    struct Services;
    Services* services_;
};

}  // namespace measure_test
