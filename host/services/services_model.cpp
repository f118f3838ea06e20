// The model tree (p1), view (p2), message bus (p6), viewport (p7) and the reserved interfaces.

#include <algorithm>
#include <limits>

#include "host/model/describe.h"
#include "host/picking/view_projection.h"
#include "host/services/services.h"

namespace korax::host {

// The journal entry has no arguments, and the action answers false because there is nothing to do.
// That answer is dropped here, as the reserved slots return void.
void JournalReservedCall(HostState& state, const char* interfaceName, int slot) {
    state.journal.Call(std::string(interfaceName) + ".Reserved" + std::to_string(slot), {},
                       [](std::string&) { return false; });
}

// Looks at the origin from about 315 units away, since the root of 150² + 250² + 120² is 315.3,
// with z as up. The angle is pi / 4, which is 45 degrees in radians.
ViewCamera HostState::DefaultCamera() {
    ViewCamera camera;
    camera.eye.set(150.0, -250.0, 120.0);
    camera.target.set(0.0, 0.0, 0.0);
    camera.up.set(0.0, 0.0, 1.0);
    camera.angle = 3.14159265358979323846 / 4.0;
    camera.flag = 0;
    return camera;
}

void Reserved0Service::Reserved0() {
    JournalReservedCall(state_, name_, 0);
}

template <typename Interface>
void ReservedService<Interface>::Reserved0() {
    JournalReservedCall(state_, name_, 0);
}

// The template's body is visible only in this file, so the three forms HostServices uses are
// instantiated here. Without these lines the other files that need them would fail to link.
template class ReservedService<IAppReserved3>;
template class ReservedService<IAppReserved8>;
template class ReservedService<IAppReserved9>;

// ---- p1: the model tree ----

void ModelTreeService::Reserved0() {
    // Interface name and slot number are written out by hand in these methods, so a slot that is
    // moved or renamed needs its number changed here as well, or the journal names the wrong slot.
    JournalReservedCall(state_, "p1", 0);
}
void ModelTreeService::Reserved2() {
    JournalReservedCall(state_, "p1", 2);
}
void ModelTreeService::Reserved3() {
    JournalReservedCall(state_, "p1", 3);
}
void ModelTreeService::Reserved5() {
    JournalReservedCall(state_, "p1", 5);
}
void ModelTreeService::Reserved6() {
    JournalReservedCall(state_, "p1", 6);
}
void ModelTreeService::Reserved8() {
    JournalReservedCall(state_, "p1", 8);
}
void ModelTreeService::Reserved9() {
    JournalReservedCall(state_, "p1", 9);
}

// There is nothing to describe beforehand, hence the empty braces. The offset is copied out of the
// state, and its text is built only when the journal keeps details.
bool ModelTreeService::GetOriginOffset(AcGeVector3d& offset) {
    return state_.journal.Call("p1.GetOriginOffset", {}, [&](std::string& out) {
        offset = state_.modelTree.originOffset;
        if (state_.journal.Detailed()) out = Text(offset);
        return true;
    });
}

// A null registration is journaled as "null" and refused.
bool ModelTreeService::RegisterModelType(const ModelTypeRegistration* registration) {
    return state_.journal.Call(
        "p1.RegisterModelType",
        [&] {
            // This lambda needs its own null test, because it is separate from the action below
            // and cannot rely on the check made there.
            return registration ? Text(registration->caption) + " id " + Text(registration->id) + " owner " +
                                      Text(registration->owner)
                                : "null";
        },
        [&](std::string&) {
            if (!registration) return false;
            state_.modelTree.RegisterModelType(*registration);
            return true;
        });
}

// Works from the node's vertices alone and applies no transform to them. `hostData` is never read
// through; the journal only notes whether it was null.
bool ModelTreeService::ComputeLabelPosition(const AcGePoint3d& point, void* hostData,
                                            const SceneModelNode& node, AcGePoint3d& position, CString text) {
    return state_.journal.Call(
        "p1.ComputeLabelPosition",
        [&] {
            // `position` is read here for its incoming value, so this text has to be built before
            // the action overwrites it.
            return Text(point) + " node " + Text(node.name) + " text " + Text(text) + " from " +
                   Text(position) + (hostData ? " data given" : " data null");
        },
        [&](std::string& out) {
            // The label sits at the middle of its node's geometry; a node without vertices stays at the
            // requested point.
            constexpr double kInfinity = std::numeric_limits<double>::infinity();
            // Opposite infinities let the first vertex replace both corners whatever its sign.
            // Starting from zero would stretch the box to the origin for a node that lies wholly
            // to one side of it.
            AcGePoint3d low(kInfinity, kInfinity, kInfinity);
            AcGePoint3d high(-kInfinity, -kInfinity, -kInfinity);
            // Tells an empty node from a real box. Without it the midpoint of the two infinities
            // would be computed, which is not a number.
            bool any = false;
            // Meshes and their chunks all feed one box, so the result is the middle of the extent
            // and not the average of the vertices: x values 0, 1 and 20 give 10, not 7.
            for (const SceneMesh& mesh : node.meshes) {
                for (const auto& chunk : mesh.vertexChunks) {
                    for (const MeshVertex& vertex : chunk) {
                        for (unsigned axis = 0; axis < 3; ++axis) {
                            low[axis] = std::min(low[axis], vertex.position[axis]);
                            high[axis] = std::max(high[axis], vertex.position[axis]);
                        }
                        any = true;
                    }
                }
            }
            // For corners (-10, 0, 5) and (30, 20, 5) the label goes to (10, 10, 5).
            position =
                any ? AcGePoint3d((low.x + high.x) * 0.5, (low.y + high.y) * 0.5, (low.z + high.z) * 0.5)
                    : point;
            if (state_.journal.Detailed()) out = Text(position);
            return true;
        });
}

// The answer is the model tree's own. `hostFlag` goes into the journal text but has no part in the
// change.
bool ModelTreeService::SetModelHidden(CString name, bool hidden, bool hostFlag) {
    return state_.journal.Call(
        "p1.SetModelHidden", [&] { return Text(name) + " hidden " + Text(hidden) + " " + Text(hostFlag); },
        [&](std::string&) { return state_.modelTree.SetModelHidden(name, hidden); });
}

// ---- p2: the view ----

void ViewService::Reserved0() {
    JournalReservedCall(state_, "p2", 0);
}

bool ViewService::GetViewCamera(ViewCamera& camera) {
    return state_.journal.Call("p2.GetViewCamera", {}, [&](std::string& out) {
        // The whole camera is copied first and only `up` is replaced below, so eye, target, angle
        // and flag reach the caller as stored.
        camera = state_.camera;
        // The view reports its own vertical: the up vector as the camera holds it, square to the
        // viewing direction (a camera looking north over the ground leans its up toward north).
        if (const auto& axes = state_.CameraProjection().Axes()) camera.up = axes->up;
        // With the default camera, which looks along (-150, 250, -120), an up of (0, 0, 1) made
        // square to the view leans to about (-0.20, 0.33, 0.92) at unit length. If the projection
        // has no axes, the stored up is reported.
        if (state_.journal.Detailed()) out = Text(camera);
        return true;
    });
}

// ---- p6: the message bus ----

void MessageService::Reserved0() {
    JournalReservedCall(state_, "p6", 0);
}
void MessageService::Reserved1() {
    JournalReservedCall(state_, "p6", 1);
}
void MessageService::Reserved2() {
    JournalReservedCall(state_, "p6", 2);
}

// The pointer is handed on as it is, null included, so accepting or refusing it is up to the bus.
// Null is tested here only to describe it.
bool MessageService::AddListener(ListenerRegistration* registration) {
    return state_.journal.Call(
        "p6.AddListener", [&] { return registration ? Text(registration->id) : "null"; },
        [&](std::string&) { return state_.bus.Add(registration); });
}

// Mirrors AddListener: the bus receives the pointer itself, not the id that is journaled.
bool MessageService::RemoveListener(ListenerRegistration* registration) {
    return state_.journal.Call(
        "p6.RemoveListener", [&] { return registration ? Text(registration->id) : "null"; },
        [&](std::string&) { return state_.bus.Remove(registration); });
}

// ---- p7: the viewport ----

void ViewportService::Reserved0() {
    JournalReservedCall(state_, "p7", 0);
}
void ViewportService::Reserved1() {
    JournalReservedCall(state_, "p7", 1);
}
void ViewportService::Reserved2() {
    JournalReservedCall(state_, "p7", 2);
}
void ViewportService::Reserved3() {
    JournalReservedCall(state_, "p7", 3);
}
void ViewportService::Reserved4() {
    JournalReservedCall(state_, "p7", 4);
}
void ViewportService::Reserved5() {
    JournalReservedCall(state_, "p7", 5);
}
void ViewportService::Reserved6() {
    JournalReservedCall(state_, "p7", 6);
}
void ViewportService::Reserved7() {
    JournalReservedCall(state_, "p7", 7);
}
void ViewportService::Reserved9() {
    JournalReservedCall(state_, "p7", 9);
}
void ViewportService::Reserved10() {
    JournalReservedCall(state_, "p7", 10);
}
void ViewportService::Reserved11() {
    JournalReservedCall(state_, "p7", 11);
}
void ViewportService::Reserved12() {
    JournalReservedCall(state_, "p7", 12);
}
void ViewportService::Reserved13() {
    JournalReservedCall(state_, "p7", 13);
}
void ViewportService::Reserved14() {
    JournalReservedCall(state_, "p7", 14);
}
void ViewportService::Reserved15() {
    JournalReservedCall(state_, "p7", 15);
}
void ViewportService::Reserved16() {
    JournalReservedCall(state_, "p7", 16);
}
void ViewportService::Reserved17() {
    JournalReservedCall(state_, "p7", 17);
}

// Width and height are both written and the answer is true whatever they hold, so a zero size is
// passed on as it is.
bool ViewportService::GetViewportSize(uint32_t& width, uint32_t& height) {
    return state_.journal.Call("p7.GetViewportSize", {}, [&](std::string& out) {
        width = state_.environment.ViewWidth();
        height = state_.environment.ViewHeight();
        if (state_.journal.Detailed()) out = std::to_string(width) + " x " + std::to_string(height);
        return true;
    });
}

// Succeeds even when there is no window: the handle is then null and the detail reads "none".
// Callers have to test the handle, not just the answer.
bool ViewportService::GetViewWindow(HWND& window) {
    return state_.journal.Call("p7.GetViewWindow", {}, [&](std::string& out) {
        window = state_.environment.ViewWindow();
        if (state_.journal.Detailed()) out = window ? "view window" : "none";
        return true;
    });
}

// ---- the table ----

HostServices::HostServices(HostState& state)
    : reserved0_(state, "p0"),
      modelTree_(state),
      view_(state),
      reserved3_(state, "p3"),
      screenObjects_(state),
      sceneObjects_(state),
      messageBus_(state),
      viewport_(state),
      reserved8_(state, "p8"),
      reserved9_(state, "p9") {}

HostInterfaceTable HostServices::Table(std::bitset<10> missing) {
    // The lambda is generic because each service has its own class. It returns a pointer of that
    // class, which turns into the interface pointer on assignment; null stays null.
    auto offer = [&](size_t slot, auto* service) { return missing.test(slot) ? nullptr : service; };
    HostInterfaceTable table;
    // The slot number has to match the interface's p-number, as it picks the bit in `missing`.
    // With only bit 4 set, `screenObjects` is null and the other nine pointers are filled.
    table.reserved0 = offer(0, &reserved0_);
    table.modelTree = offer(1, &modelTree_);
    table.view = offer(2, &view_);
    table.reserved3 = offer(3, &reserved3_);
    table.screenObjects = offer(4, &screenObjects_);
    table.sceneObjects = offer(5, &sceneObjects_);
    table.messageBus = offer(6, &messageBus_);
    table.viewport = offer(7, &viewport_);
    table.reserved8 = offer(8, &reserved8_);
    table.reserved9 = offer(9, &reserved9_);
    table.value = 1.0;
    return table;
}

}  // namespace korax::host
