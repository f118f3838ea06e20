/*
 * Keeps one picture object turned to match the camera, pass after pass. The object's id lives in
 * the plug-in context and decides what a pass does: all-zero means the picture has to be added,
 * otherwise an unforced pass changes only the texture matrix. The turn comes last, since it names
 * the object by the id that the add wrote.
 */
#include "plugin/overlays/north_arrow.h"

#include <cmath>

#include "plugin/base/plugin_context.h"
#include "plugin/overlays/overlay_pictures.h"
#include "plugin/overlays/picture_objects.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/listener_state.h"

namespace KORAXAppLabel {

namespace {

const double kPi = 4.0 * std::atan(1.0);
// Below this an up vector counts as vertical, and an eye as level with its target.
constexpr double kNorthArrowTolerance = 1e-5;
constexpr double kArrowViewHeight = 0.1;

struct NorthArrowObject {
    GUID id = GUID_NULL;
};

GUID& NorthArrowIdSlot() {
    return CurrentPluginContext().Get<NorthArrowObject>().id;
}

}  // namespace

GUID GetNorthArrowId() {
    return NorthArrowIdSlot();
}

double NorthArrowAngle(const ViewCamera& camera) {
    AcGeVector2d heading(camera.up.x, camera.up.y);
    const AcGeTol tolerance(AcGeContext::gTol.equalPoint(), kNorthArrowTolerance);
    // A level camera due south of its target with a vertical up vector gets a heading along -y,
    // 1.5 pi: 2.5 pi less that is pi, and the level eye adds pi below, giving 2 pi.
    if (heading.isEqualTo(AcGeVector2d::kIdentity, tolerance))
        heading.set(camera.eye.x - camera.target.x, camera.eye.y - camera.target.y);
    double angle = kPi * 5.0 * 0.5 - heading.angle();
    if (camera.eye.z - camera.target.z < kNorthArrowTolerance) angle += kPi;
    return angle;
}

void PlaceNorthArrow(PictureItem& item, int clientWidth, int clientHeight) {
    item.height = kArrowViewHeight;
    // In 1600 x 800 pixels this is 800 * 0.1 / 1600 = 0.05, so 80 pixels both ways. clientWidth
    // must not be 0.
    item.width = (clientHeight * kArrowViewHeight) / clientWidth;
    item.position.set(1.0 - item.width * 0.5, kArrowViewHeight * 0.5, 0.0);
    item.mode = 4;
}

bool UpdateNorthArrow(ListenerState& listener, bool force) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.screenObjects) return false;
    IScreenObjectService& screen = *host.screenObjects;
    GUID& id = NorthArrowIdSlot();

    // Comes before the picture and size checks, so the arrow can also be removed while the window
    // is minimised.
    if (listener.northArrowHidden) {
        RemovePictureObject(screen, id);
        return true;
    }

    PrepareOverlayLayer(screen, kNorthLabelLayer, kNorthLabelLayerOrder);
    PictureItem item;
    const RgbaImage& arrow = GetOverlayPictures().northArrow;
    if (arrow.width == 0 || arrow.height == 0) return false;

    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    // A collapsed view (a minimised window) has no size to place the arrow in.
    if (metrics.clientWidth < 1 || metrics.clientHeight < 1) return false;
    PlaceNorthArrow(item, metrics.clientWidth, metrics.clientHeight);

    const bool hadArrow = !IsNullGuid(id);
    // The add writes a new id over the old one, so the old object has to go first, while its id is
    // still known.
    if (hadArrow && force) RemovePictureObject(screen, id);
    if (!hadArrow || force) {
        item.image = arrow;
        AddPictureObject(screen, item, id);
        item.image = RgbaImage();  // the turn below passes the placement only
    }

    ViewCamera camera;
    if (!host.view || !host.view->GetViewCamera(camera)) return false;
    return SetPictureObjectTransform(screen, id, item, MakeRotationTextureMatrix(NorthArrowAngle(camera)));
}

}  // namespace KORAXAppLabel
