#pragma once
// The point of the scene under the pointer, as the measuring tools mark it: where the pointer's
// line of sight meets the horizontal plane through the camera's target.
//
// The point is found through the host's own projection (IScreenObjectService::ProjectPoint), so
// a marker placed there is drawn under the pointer whatever projection the host uses:
// - The plane is mapped to the screen by sampling the projection around the target. For a pinhole
//   or parallel camera that map is projective and the samples give its inverse exactly; for any
//   other smooth projection they give a first guess.
// - Newton steps on the plane then drive the projected point onto the pointer.
// - The result is accepted when it lies in front of the camera (depth > 0) and projects within
//   half a pixel of the pointer; else there is no point (the line of sight misses the plane in
//   front of the camera: the pointer is above the horizon, or the camera looks along the plane).
//
// Pixel convention: the pointer at client pixel (px, py) of a view w × h pixels aims at the
// centre of that pixel, the view fraction ((px + 0.5) ÷ w, (py + 0.5) ÷ h), x from the left edge
// and y from the top edge, as ProjectPoint reports screen points.

#include <cstdint>

#include "platform/geometry.h"
#include "sdk/entry.h"
#include "sdk/screen_object_service.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

// Where the pointer is in the view.
struct PointerInView {
    double fx = 0.0;     // fraction of the view's width, from the left edge
    double fy = 0.0;     // fraction of the view's height, from the top edge
    uint32_t width = 0;  // the view's client size in pixels
    uint32_t height = 0;
};

// The pointer in client pixels of the 3D view, and the view's client size.
struct PointerPixel {
    POINT client{0, 0};
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads the pointer (GetCursorPos) in client coordinates of the 3D view window
// (IViewportService::GetViewWindow), or of the host main window when p7 is missing or names no
// window. The view's size is that window's client rectangle; for the main window, when its
// rectangle cannot be read, the client size kept in the host window metrics. False when the
// pointer or the window cannot be read, or the view has no pixels.
bool ReadPointerPixel(const HostInterfaceTable& host, PointerPixel& pointer);
// The same, as the view fraction of the pixel's centre (see the top of this file).
bool ReadPointerInView(const HostInterfaceTable& host, PointerInView& pointer);
// The same, as the fractions the hover rectangles are compared with: the pixel's own coordinates
// over the view's size (x / width, y / height). viewHeight, when given, receives the view's height.
bool ReadPointerViewFractions(const HostInterfaceTable& host, double& fx, double& fy,
                              uint32_t* viewHeight = nullptr);

// The world point on the horizontal plane through camera.target (world coordinates, as
// ProjectPoint takes them) that the screen shows at the pointer. False, with world unchanged, when
// there is none (see the top of this file) or a projection fails.
bool FindGroundPoint(IScreenObjectService& screen, const ViewCamera& camera, const PointerInView& pointer,
                     AcGePoint3d& world);

// The document point under the pointer: the ground point less the origin offset
// (IModelTreeService::GetOriginOffset; none when p1 is missing). Needs p2 (the camera) and p4.
// When the host offers its scene point service (sdk/scene_point_service.h), the point is the
// nearest scene point under the pointer instead (ground, buildings, models), not seeing the
// objects of ownGroup (the asking tool's marks). False, with point unchanged, when there is no
// such point.
bool FindPointUnderPointer(const HostInterfaceTable& host, AcGePoint3d& point,
                           const GUID& ownGroup = GUID_NULL);

}  // namespace KORAXAppLabel
