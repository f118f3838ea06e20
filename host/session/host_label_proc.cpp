/*
 * Answers the plug-in's requests for a point by casting a ray from a view pixel into the host's
 * scene. DrawPicLabel builds on SelectPosition, so both kinds of pick end up in the same list. The
 * host state is held by reference and must outlive this object.
 */
#include "host/session/host_label_proc.h"

#include "host/picking/scene_pick.h"
#include "host/picking/view_ray.h"

namespace korax::host {

bool HostLabelProc::SelectPosition(CDialog* /*dialog*/, double& x, double& y, double& z) {
    PickRecord pick;
    pick.pixel = aim_ ? *aim_ : state_.environment.PointerInView();
    // In a view of 800 by 600, pixel (799, 599) is the last one inside; (800, 0) gets no ray and
    // so no hit.
    const uint32_t width = state_.environment.ViewWidth();
    const uint32_t height = state_.environment.ViewHeight();
    // Only a pixel of the view can be clicked.
    const bool inView = pick.pixel.x >= 0 && pick.pixel.y >= 0 &&
                        static_cast<uint32_t>(pick.pixel.x) < width &&
                        static_cast<uint32_t>(pick.pixel.y) < height;
    const auto ray = inView ? RayThroughPixel(state_.camera, width, height, pick.pixel) : std::nullopt;
    // The same scene the measuring tools find points in (the scene point service).
    const auto hit =
        ray ? PickSceneAndObjects(state_.modelTree, state_.scene, *ray, GUID_NULL) : std::nullopt;
    if (hit) {
        pick.point = hit->point;
        pick.building = hit->building;
    }
    // Recorded before the hit is tested, so a miss is listed too, without a point.
    picks_.push_back(pick);
    if (!hit) return false;
    x = hit->point.x;
    y = hit->point.y;
    z = hit->point.z;
    return true;
}

bool HostLabelProc::DrawPicLabel(CDialog* window, void* picLabel) {
    if (!picLabel || !placer_) return false;
    // A copy, so the caller's record keeps its position whatever the pick or the placer answers.
    // `picLabel` must really point to a PicLabel, as the cast cannot check it.
    PicLabel placed = *static_cast<const PicLabel*>(picLabel);
    if (!SelectPosition(window, placed.x, placed.y, placed.z)) return false;
    return placer_(placed);
}

}  // namespace korax::host
