/*
 * Sets up the view and camera for the measuring tests and gives them an independent way to convert
 * between world points and view fractions. Project and GroundAt apply the same axis shift in
 * opposite directions, so positions the tools produce can be checked against the host's own camera
 * model.
 */
#include "tests/plugin/overlays/measure_fixture.h"

#include <cmath>

#include "host/picking/view_projection.h"
#include "host/picking/view_ray.h"

MeasureTest::MeasureTest() {
    korax::host::HostEnvironment& environment = host.Environment();
    environment.SetViewSize(800, 600);
    environment.viewClientOrigin = POINT{40, 30};
    environment.mainClientOrigin = POINT{40, 30};
    environment.SetPointerInView(POINT{0, 0});
    // The member refers to the host's camera, so this resets that camera in place, and fields not
    // set below keep their defaults.
    camera = ViewCamera();
    camera.eye = AcGePoint3d(5.0, -15.0, 14.0);
    camera.target = AcGePoint3d(5.0, 5.0, 2.0);
    camera.angle = 0.9;
    camera.up = AcGeVector3d(0.0, 0.0, 1.0);
}

void MeasureTest::ShiftAxis(double x, double y) {
    shiftX = x;
    shiftY = y;
    if (x == 0.0 && y == 0.0) {
        host.State().projection = nullptr;
        return;
    }
    // The shift and camera are read at each call, so later camera changes take effect without
    // installing the projection again.
    host.State().projection = [this](const AcGePoint3d& world) { return Project(world); };
}

std::optional<korax::host::ProjectedPoint> MeasureTest::Project(const AcGePoint3d& world) const {
    auto projected = korax::host::Project(camera, 800, 600, world);
    if (projected) {
        projected->screen.x += shiftX;
        projected->screen.y += shiftY;
    }
    return projected;
}

std::optional<AcGePoint3d> MeasureTest::GroundAt(double fx, double fy, double height) const {
    // Undoes the shift added by Project: with shiftX 0.1, a point projected to 0.5 is shown at
    // 0.6, and asking for 0.6 casts the ray through 0.5.
    const auto ray = korax::host::RayThroughView(camera, 800, 600, fx - shiftX, fy - shiftY);
    if (!ray || std::fabs(ray->direction.z) < 1e-15) return std::nullopt;
    // With the ray's origin at z 14, height 2 and direction z -0.5, t is 24; a zero or negative t
    // means the plane is not ahead of the origin.
    const double t = (height - ray->origin.z) / ray->direction.z;
    if (t <= 0.0) return std::nullopt;
    AcGePoint3d ground = ray->At(t);
    // Removes the rounding left by the multiplication, so z equals the requested height exactly.
    ground.z = height;
    return ground;
}

const korax::host::SceneObject& MeasureTest::Model(const GUID& id) const {
    return host.HeldSceneObject(id);
}

std::vector<GUID> MeasureTest::AddedLines() const {
    std::vector<GUID> ids;
    for (const korax::host::SceneObject& object : host.AddedSceneObjects()) {
        if (object.kind == korax::host::SceneObjectKind::Polyline) ids.push_back(object.id);
    }
    return ids;
}

std::vector<AcGePoint3d> MeasureTest::PointsOf(const korax::host::SceneObject& line) {
    std::vector<AcGePoint3d> points;
    for (const MeshVertex& vertex : line.vertices) points.push_back(vertex.position);
    return points;
}

const korax::host::ScreenObject& MeasureTest::Text(const GUID& id) const {
    return host.HeldScreenObject(id);
}

size_t MeasureTest::Texts() const {
    size_t count = 0;
    for (const char16_t* layer : {u"ViewPosition", u"DistPosition"}) count += host.ObjectsIn(layer).size();
    return count;
}

// Reads only the first vertex chunk of the first mesh; a node without one gives a default point.
AcGePoint3d MarkerCentre(const SceneModelNode& node) {
    AcGeVector3d sum;
    if (node.meshes.empty() || node.meshes[0].vertexChunks.empty()) return AcGePoint3d();
    const HostVector<MeshVertex>& cube = node.meshes[0].vertexChunks[0];
    for (const MeshVertex& vertex : cube) sum += vertex.position.asVector();
    return AcGePoint3d::kOrigin + sum / static_cast<double>(cube.size());
}
