#pragma once
// A recording host for the label scene models: the model tree (p1), screen objects (p4), scene
// objects (p5) and viewport (p7) services, each call written down in order with its arguments,
// each answer set by the test. Calls the scene models never make answer false and are recorded
// as "unexpected".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "sdk/entry.h"
#include "sdk/interfaces.h"

namespace scene_test {

struct RenderCall {
    std::u16string text;
    LOGFONTA font;
    uint32_t textColor = 0;
    uint32_t backgroundColor = 0;
};

struct MaterialCall {
    SceneMaterial material;
    bool value = false;
    bool idIsOwnField = false;  // the receiver was the record's own id
};

struct GroupCall {
    GUID id{};
    bool value = false;
};

struct NodeCall {
    SceneModelNode node;
    GUID id{};
};

struct PictureCall {
    PictureItem item;
    GUID id{};
    double value = 0.0;
};

struct ModelHiddenCall {
    std::u16string name;
    bool hidden = false;
    bool hostFlag = false;
};

class SceneHost {
  public:
    SceneHost();
    ~SceneHost();
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    // p1, p4, p5 and p7 present; the rest null.
    HostInterfaceTable Table() const;

    // Call names in order: "RenderTextImage", "AddTexture", "ProjectPoint", ...
    std::vector<std::string> calls;
    std::vector<RenderCall> renders;
    std::vector<SceneTexture> textures;  // as received, before the host writes the id
    std::vector<MaterialCall> materials;
    std::vector<GroupCall> groups;
    std::vector<NodeCall> nodes;
    std::vector<AcGePoint3d> projected;  // world points asked for
    std::vector<PictureCall> pictures;
    std::vector<ModelHiddenCall> modelHidden;

    // Answers.
    uint32_t renderedWidth = 200;  // the text picture's size; its pixels are numbered 1, 2, 3...
    uint32_t renderedHeight = 40;
    GUID hostTextureId{};  // what AddTexture writes back
    AcGeVector3d originOffset{0.0, 0.0, 0.0};
    AcGePoint3d screenPoint{0.5, 0.5, 0.25};
    double depth = 100.0;
    uint32_t viewWidth = 800;
    uint32_t viewHeight = 600;
    bool renderOk = true;
    bool textureOk = true;
    bool materialOk = true;
    bool groupOk = true;
    bool nodeOk = true;
    bool projectOk = true;
    bool pictureOk = true;

    // Runs inside every recorded call, after it is recorded (hosts that deliver messages while
    // they work).
    std::function<void(const std::string& call)> duringCall;
    void Record(const char* call);

    // The picture RenderTextImage hands out with the sizes above.
    RgbaImage RenderedPicture() const;

  private:
    struct Services;
    Services* services_;
};

}  // namespace scene_test
