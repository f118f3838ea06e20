#pragma once
// The mini-map: a top view of the scene in the bottom-left corner of the 3D view, in three host
// picture objects. The map picture (layer "ViewPortImage") is rendered by the host from a camera
// high above the view camera and covers three map windows across; only a window of it is shown,
// through a scale-and-shift texture matrix, so following the camera costs two texture-matrix
// updates (the window and the turning camera marker). The frame with its close button and the
// camera marker live in "ViewPortFrame". The host renders the top view again only when the
// camera leaves the inner area, when the map is built and after a document reload.
//
// What a caller may rely on:
// - Nothing here shows a message or reports a failure beyond its result; a missing host
//   interface means nothing happens.
// - The busy flag is the caller's: the listener and the reload set it around an update so that a
//   message delivered by a host call inside the update cannot start another one.
// - The ViewportConfig settings are read (and limited) at every use.
// - Everything runs on the host's user-interface thread.

#include <cstdint>

#include "platform/guid.h"
#include "plugin/overlays/viewport_map_geometry.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

struct ViewportMapState {
    PictureItem mapItem;     // placement of the map picture; its image stays empty
    PictureItem frameItem;   // placement and pixels of the frame
    PictureItem markerItem;  // placement and pixels of the camera marker
    MapArea area;            // where the map picture was last rendered; width 0: never
    bool shown = false;      // switched on (ShowMap), and not closed since
    bool busy = false;       // an update is running
    GUID mapId{};            // returned by the host; all-zero: none
    GUID frameId{};
    GUID markerId{};
    uint32_t viewWidth = 0;  // client size of the 3D view window, pixels
    uint32_t viewHeight = 0;
};

// The state as the process-wide accessor makes it: defaults, with the view measured.
ViewportMapState MakeViewportMapState();

// The process-wide mini-map state (an object of the plug-in's context); the view is measured when
// it is created.
ViewportMapState& GetViewportMapState();

// Measures the 3D view window's client size into the state: the host's view window, or the host
// main window when the host has no view service or no view window. When no client rectangle can
// be read the host window metrics' client size is taken.
void MeasureViewportView(ViewportMapState& state);

// Follows the camera: builds what is missing, renders again when the camera has left the inner
// area, then moves the window and turns the marker. Does nothing unless shown.
void UpdateViewportMap(ViewportMapState& state);
// Renders the map picture around the camera (adding it when there is none). True when the host
// did; the area is recorded then.
bool RenderMapPicture(ViewportMapState& state, const ViewCamera& camera);
// Replaces the frame and the camera marker. False when the frame could not be added or there is
// no camera marker picture; else the result of adding the marker.
bool CreateFrameAndMarker(ViewportMapState& state);
// Removes the three objects and both layers; the shown flag and the area stay.
void RemoveViewportMap(ViewportMapState& state);
// RemoveViewportMap, and the area is forgotten (the next update renders afresh).
void ResetViewportMap(ViewportMapState& state);
// A click in the view: hides the map when the pointer is on the close button.
void HandleMapClick(ViewportMapState& state);

// What the callers do around those operations.
// Unless busy: set busy, UpdateViewportMap, clear busy. Nothing unless shown.
void RefreshViewportMap(ViewportMapState& state);
// After a document reload: measure the view, remove the map, then RefreshViewportMap, so the
// objects are rebuilt at the new view size.
void RebuildViewportMap(ViewportMapState& state);
// The ShowMap option as just read: shows (and builds) a hidden map, or hides a shown one.
void ApplyShowMapOption(ViewportMapState& state, bool showMap);

}  // namespace KORAXAppLabel
