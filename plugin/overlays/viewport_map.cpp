/*
 * Keeps the mini-map's three picture objects in step with the camera. UpdateViewportMap does the
 * work: it builds what has no id yet, renders again when the shown window has left the rendered
 * area, then sets the window and marker matrices. state.area ties these together, as
 * RenderMapPicture records it and the window matrix is worked out from it. Showing, refreshing and
 * rebuilding all reach the update through RefreshViewportMap, which holds the busy flag.
 */
#include "plugin/overlays/viewport_map.h"

#include "plugin/base/plugin_context.h"
#include "plugin/overlays/overlay_pictures.h"
#include "plugin/overlays/overlay_pictures_frame.h"
#include "plugin/overlays/picture_objects.h"
#include "plugin/state/host_table.h"

namespace KORAXAppLabel {

namespace {

// A collapsed view (a minimised window) has no room for the map.
bool ViewHasSize(const ViewportMapState& state) {
    // The placements are fractions of the view, divided by both sizes, so this test has to come
    // before any of them is worked out.
    return state.viewWidth > 0 && state.viewHeight > 0;
}

}  // namespace

bool RenderMapPicture(ViewportMapState& state, const ViewCamera& camera) {
    // A local copy, so the pointers tested below are the ones used even if a host call changes the
    // stored table.
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.view || !host.screenObjects || !ViewHasSize(state)) return false;
    IScreenObjectService& screen = *host.screenObjects;
    PrepareOverlayLayer(screen, kViewPortImageLayer, kViewPortImageLayerOrder);

    const ViewportMapLimits limits = ReadViewportMapLimits();
    // With 390 pixels at 1.2 units each the window is 468 units wide and the range 3 * 468 = 1404;
    // at 100 pixels the 360 units would fall short, so 1024 is taken.
    const double range = MapRange(limits);
    const ViewCamera top = MakeTopDownCamera(camera, range);
    PlaceMapPicture(state.mapItem, limits, state.viewWidth, state.viewHeight);

    const AcGeMatrix3d identity;
    bool rendered = false;
    if (IsNullGuid(state.mapId)) {
        // The opacity is fixed here, when the picture is made.
        rendered = screen.AddSceneViewPicture(top, state.mapItem, identity, state.mapId, limits.opacity);
        if (!rendered) state.mapId = GUID_NULL;  // made again on the next update
    } else {
        rendered = screen.UpdateSceneViewPicture(state.mapId, top, state.mapItem, identity);
    }
    // A refused rendering leaves the old area in place, so a window outside it is still outside on
    // the next update and the rendering is tried again.
    if (rendered) {
        state.area = MakeMapArea(camera.eye.x, camera.eye.y, range, state.viewWidth, state.viewHeight);
    }
    return rendered;
}

bool CreateFrameAndMarker(ViewportMapState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.screenObjects || !ViewHasSize(state)) return false;
    IScreenObjectService& screen = *host.screenObjects;
    PrepareOverlayLayer(screen, kViewPortFrameLayer, kViewPortFrameLayerOrder);

    const ViewportMapLimits limits = ReadViewportMapLimits();
    PlaceMapPicture(state.frameItem, limits, state.viewWidth, state.viewHeight);
    BuildViewportFrameImage(state.frameItem.image, limits.widthPixels, limits.heightPixels);
    RemovePictureObject(screen, state.frameId);
    // A refused frame keeps its id: it is not tried again before the next reload or show.
    if (!AddPictureObject(screen, state.frameItem, state.frameId)) return false;

    const RgbaImage& marker = GetOverlayPictures().cameraMarker;
    state.markerItem.image = marker;
    // Has to come before the placement, which divides by the marker's height: a 48 x 96 picture
    // shown 32 pixels high becomes 48 * 32 / 96 = 16 wide.
    if (marker.width == 0 || marker.height == 0) return false;
    PlaceCameraMarker(state.markerItem, limits, marker.width, marker.height, state.viewWidth,
                      state.viewHeight);
    RemovePictureObject(screen, state.markerId);
    return AddPictureObject(screen, state.markerItem, state.markerId);
}

void UpdateViewportMap(ViewportMapState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!state.shown || !host.view || !host.screenObjects || !ViewHasSize(state)) return;
    IScreenObjectService& screen = *host.screenObjects;

    ViewCamera camera;
    if (!host.view->GetViewCamera(camera)) return;
    const double x = camera.eye.x;
    const double y = camera.eye.y;

    if (IsNullGuid(state.mapId)) RenderMapPicture(state, camera);
    // The frame's id stands for both pictures: a missing marker alone does not bring another
    // build.
    if (IsNullGuid(state.frameId)) CreateFrameAndMarker(state);
    // No rendering has succeeded yet, so there is no area to take a window from.
    if (state.area.width == 0.0) return;

    const ViewportMapLimits limits = ReadViewportMapLimits();
    // The rendering runs only when the window is outside, and centres the area on the camera
    // again. With an area 1404 wide and a window of 468, a camera 400 units east of the centre has
    // its window edge at 634, within 702; at 500 the edge is at 734 and the map is rendered anew.
    if (!WindowInsideArea(state.area, limits, x, y) && !RenderMapPicture(state, camera)) return;

    // Worked out after the possible rendering, because that replaces state.area.
    const AcGeMatrix3d window = MapWindowTextureMatrix(state.area, limits, x, y);
    if (!SetPictureObjectTransform(screen, state.mapId, state.mapItem, window)) return;

    // Without a marker picture there is no marker object to turn.
    if (IsNullGuid(state.markerId)) return;
    SetPictureObjectTransform(screen, state.markerId, state.markerItem,
                              MakeRotationTextureMatrix(CameraMarkerAngle(camera)));
}

void RemoveViewportMap(ViewportMapState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.screenObjects) return;
    IScreenObjectService& screen = *host.screenObjects;
    RemovePictureObject(screen, state.mapId);
    RemovePictureObject(screen, state.frameId);
    RemovePictureObject(screen, state.markerId);
    DeleteOverlayLayer(screen, kViewPortImageLayer);
    DeleteOverlayLayer(screen, kViewPortFrameLayer);
}

void ResetViewportMap(ViewportMapState& state) {
    RemoveViewportMap(state);
    // With the width back at 0, an update stops before the window step until a rendering succeeds.
    state.area = MapArea();
}

void RefreshViewportMap(ViewportMapState& state) {
    if (!state.shown || state.busy) return;
    // Set and cleared here because UpdateViewportMap has many early returns, which all come back
    // to this one place.
    state.busy = true;
    UpdateViewportMap(state);
    state.busy = false;
}

void RebuildViewportMap(ViewportMapState& state) {
    // Measured first, since the rebuilt placements and area depend on the view size. For a map
    // that is not shown the refresh does nothing, and only the size and the removal take effect.
    MeasureViewportView(state);
    RemoveViewportMap(state);
    RefreshViewportMap(state);
}

void ApplyShowMapOption(ViewportMapState& state, bool showMap) {
    if (showMap && !state.shown) {
        // Set before the refresh, which returns at once for a map that is not shown.
        state.shown = true;
        RefreshViewportMap(state);
    } else if (!showMap && state.shown) {
        // Cleared before the removal, so a refresh started by a message during its host calls does
        // not build the map again.
        state.shown = false;
        RemoveViewportMap(state);
    }
}

ViewportMapState& GetViewportMapState() {
    return CurrentPluginContext().Get<ViewportMapState>(MakeViewportMapState);
}

}  // namespace KORAXAppLabel
