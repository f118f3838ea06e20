/*
 * Builds texture matrices for picture overlays and forwards layer and object requests to the
 * screen-object service. An object's life runs from AddPictureObject, which issues its id, through
 * transforms and moves under that id, to RemovePictureObject, which clears it.
 */
#include "plugin/overlays/picture_objects.h"

#include <cmath>

namespace KORAXAppLabel {

namespace {

// The third argument of AddPicture; its meaning is the host's.
constexpr double kAddPictureValue = 1.0;

}  // namespace

// The last column moves the centre back after the turn. At a quarter turn c is 0 and s is 1, so
// the shifts are 1 and 0, and (0.5, 0.5) maps to (-0.5 + 1, 0.5), itself.
AcGeMatrix3d MakeRotationTextureMatrix(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    AcGeMatrix3d m;
    m.entry[0][0] = c;
    m.entry[0][1] = -s;
    m.entry[0][3] = (1.0 - c + s) / 2.0;
    m.entry[1][0] = s;
    m.entry[1][1] = c;
    m.entry[1][3] = (1.0 - s - c) / 2.0;
    return m;
}

AcGeMatrix3d MakeScaleShiftTextureMatrix(double sx, double sy, double tx, double ty) {
    AcGeMatrix3d m;
    m.entry[0][0] = sx;
    m.entry[0][3] = tx;
    m.entry[1][1] = sy;
    m.entry[1][3] = ty;
    return m;
}

void PrepareOverlayLayer(IScreenObjectService& screen, const CString& name, int32_t order) {
    if (!screen.SetCurrentLayer(name)) screen.CreateLayer(name, true, order);
}

bool DeleteOverlayLayer(IScreenObjectService& screen, const CString& name) {
    return screen.DeleteLayer(name);
}

bool AddPictureObject(IScreenObjectService& screen, const PictureItem& item, GUID& id) {
    // Overwrites whatever id the caller held, so an object still shown under it must be removed
    // first.
    id = NewGuid();
    return screen.AddPicture(item, id, kAddPictureValue);
}

bool SetPictureObjectTransform(IScreenObjectService& screen, const GUID& id, const PictureItem& item,
                               const AcGeMatrix3d& textureMatrix) {
    return screen.SetPictureTransform(id, item, textureMatrix);
}

bool MovePictureObject(IScreenObjectService& screen, const GUID& id, const PictureItem& item) {
    return screen.MovePicture(id, item);
}

void RemovePictureObject(IScreenObjectService& screen, GUID& id) {
    if (IsNullGuid(id)) return;
    screen.DeleteObject(id);
    // Cleared whatever the deletion answers, so a second call does nothing.
    id = GUID_NULL;
}

}  // namespace KORAXAppLabel
