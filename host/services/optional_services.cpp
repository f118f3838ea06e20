/*
 * Serves the host's extra interfaces from the shared HostState. QueryService hands out pointers to
 * the two service objects, whose methods then read the camera and scene or change screen and scene
 * objects in place. Each call does its work in a callback inside journal.Call, which gets the
 * arguments as text and gives back the outcome.
 */
#include "host/services/optional_services.h"

#include <algorithm>
#include <cmath>

#include "host/model/describe.h"
#include "host/picking/scene_pick.h"
#include "host/picking/view_ray.h"

namespace korax::host {

namespace {

GUID IdOf(const char16_t* text) {
    GUID id{};
    return GuidFromString(text, id) ? id : GUID_NULL;
}

}  // namespace

bool ScenePointService::FindScenePoint(double x, double y, const GUID& ignoredGroup, AcGePoint3d& world) {
    std::string arguments = Text(x) + " " + Text(y) + " ignoring " + Text(ignoredGroup);
    return state_.journal.Call("svc.FindScenePoint", std::move(arguments), [&](std::string& out) {
        // The position is a fraction of the view, edges included; when the callback fails, `world`
        // is left as it was.
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0 || y < 0.0 || x > 1.0 || y > 1.0) return false;
        const auto ray = RayThroughView(state_.camera, state_.environment.ViewWidth(),
                                        state_.environment.ViewHeight(), x, y);
        if (!ray) return false;
        const auto hit = PickSceneAndObjects(state_.modelTree, state_.scene, *ray, ignoredGroup);
        if (!hit) return false;
        // The hit is in the model tree's coordinates, so the offset goes back on.
        world = hit->point + state_.modelTree.originOffset;
        out = Text(world);
        return true;
    });
}

bool LabelAppearanceService::SetObjectOpacity(const GUID& id, double opacity) {
    std::string arguments = Text(id) + " " + Text(opacity);
    return state_.journal.Call("svc.SetObjectOpacity", std::move(arguments), [&](std::string&) {
        // 1.7 becomes 1 and -0.2 becomes 0, while NaN or infinity counts as fully opaque.
        const double value = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
        if (ScreenObject* object = state_.screen.Find(id)) {
            // Compared before the new value is stored; setting the same opacity again keeps the
            // last direction.
            if (value != object->opacity) object->opacityRising = value > object->opacity;
            object->opacity = value;
            return true;
        }
        if (SceneObject* object = state_.scene.Find(id)) {
            if (value != object->opacity) object->opacityRising = value > object->opacity;
            object->opacity = value;
            return true;
        }
        return false;
    });
}

bool LabelAppearanceService::SetTextOutline(const GUID& id, double widthPixels, uint32_t color) {
    std::string arguments = Text(id) + " width " + Text(widthPixels) + " colour " + Hex(color);
    return state_.journal.Call("svc.SetTextOutline", std::move(arguments), [&](std::string&) {
        ScreenObject* object = state_.screen.Find(id);
        if (!object || object->kind != ScreenObjectKind::Text) return false;
        object->outlineWidth = std::isfinite(widthPixels) ? std::max(widthPixels, 0.0) : 0.0;
        object->outlineColor = color;
        return true;
    });
}

void* OptionalServices::QueryService(const GUID& serviceId) {
    static const GUID scenePointId = IdOf(kScenePointServiceId);
    static const GUID appearanceId = IdOf(kLabelAppearanceServiceId);
    void* service = nullptr;
    // The caller gets a void*, so the cast fixes which base the address belongs to; it must be
    // turned back into the same interface.
    if (serviceId == scenePointId) service = static_cast<IScenePointService*>(&scenePoint_);
    if (serviceId == appearanceId) service = static_cast<ILabelAppearanceService*>(&appearance_);
    // An unknown id is journaled too, as a call that failed.
    const bool offered = state_.journal.Call("svc.QueryService", Text(serviceId),
                                             [&](std::string&) { return service != nullptr; });
    // A known service is still withheld when its call was refused.
    return offered ? service : nullptr;
}

}  // namespace korax::host
