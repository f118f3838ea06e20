#pragma once
// What the host's own scene shows along a line of sight: the ground of every open document (the
// plane z = ground z; with no document open, the default scene's ground, z = 0) and the
// buildings' boxes. The nearest hit within the view's depth range wins.

#include <optional>
#include <string>

#include "host/model/model_tree.h"
#include "host/model/scene_objects.h"
#include "host/picking/view_ray.h"
#include "platform/geometry.h"

namespace korax::host {

struct ScenePick {
    AcGePoint3d point;  // document coordinates
    double depth = 0.0;
    std::string building;  // the building hit; empty for the ground
    GUID object{};         // the scene object hit; all zero for the ground and buildings
};

// `ray` is in world coordinates; the scene stands at its document coordinates plus the model
// tree's origin offset. Hits nearer than the near distance or beyond the far distance of the
// camera model are not seen. Empty when the ray meets nothing.
std::optional<ScenePick> PickScene(const ModelTree& tree, const ViewRay& ray);

// The ground and buildings of one document's scene along `ray`, in document coordinates.
std::optional<ScenePick> PickDocumentScene(const Scene& scene, const ViewRay& ray);

// As PickScene, also seeing the scene's objects as the view draws them: models and model nodes
// at their placement, but not hidden ones, not those whose name the model tree hides, not
// pictures standing in the scene (model nodes drawn with a textured material, which is how labels
// stand there), not lines, and not the objects of group ignoredGroup (all zero: none).
std::optional<ScenePick> PickSceneAndObjects(const ModelTree& tree, const SceneObjects& scene,
                                             const ViewRay& ray, const GUID& ignoredGroup);

}  // namespace korax::host
