#pragma once
// A host for the label tests that holds what it is given, as the real one does: layers with their
// picture objects, scene model nodes with their placements, hidden flags of both kinds of object
// and of named models, and a perspective camera whose projection the labels are placed by.
// Every call is also written down by name, in order.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/entry.h"
#include "sdk/interfaces.h"

namespace labels_test {

struct HeldPicture {
    PictureItem item;  // as added, then with each move's position, size and mode
    std::u16string layer;
    bool hidden = false;
    int moves = 0;
    std::optional<AcGeMatrix3d> textureMatrix;
};

struct HeldNode {
    SceneModelNode node;
    AcGeMatrix3d placement;  // identity until SetNodeTransform
    bool hidden = false;
    int transforms = 0;
};

struct HeldLayer {
    bool visible = false;
    int32_t order = 0;
};

class SceneHost {
  public:
    SceneHost();
    ~SceneHost();
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    // Every interface present.
    HostInterfaceTable Table() const;

    // The camera and view the projection uses; the view's pixel size is what GetViewportSize
    // answers.
    ViewCamera camera;
    uint32_t viewWidth = 800;
    uint32_t viewHeight = 600;
    AcGeVector3d originOffset{0.0, 0.0, 0.0};
    bool cameraReadable = true;
    // Replaces the projection when set; answers whether the projection succeeded.
    std::function<bool(const AcGePoint3d& world, AcGePoint3d& screen, double& depth)> projection;
    bool refuseMoves = false;
    // Size of the picture RenderTextImage makes per character of text.
    uint32_t glyphWidth = 10;
    uint32_t textHeight = 20;

    // The perspective projection of the camera: x, y in view fractions (y from the top), z and
    // depth the distance in front of the eye along the viewing direction.
    bool Project(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) const;

    std::map<std::u16string, HeldLayer> layers;
    std::u16string currentLayer;
    std::map<GUID, HeldPicture> pictures;
    std::vector<GUID> pictureOrder;  // ids in the order they were added (deleted ones included)
    std::map<GUID, HeldNode> nodes;
    std::map<std::u16string, bool> modelHidden;  // by model name, the latest state
    std::vector<std::string> calls;
    int projections = 0;

    int CountCalls(const std::string& name) const;
    // The pictures of a layer that still exist, in the order they were added.
    std::vector<const HeldPicture*> PicturesIn(const std::u16string& layer) const;

    void Record(const char* call) { calls.emplace_back(call); }

  private:
    struct Services;
    Services* services_;
};

}  // namespace labels_test
