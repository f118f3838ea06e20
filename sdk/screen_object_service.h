#pragma once
// IScreenObjectService (interface table p4): view-anchored pictures and texts, and the overlay
// layers that hold them.
//
// Objects are named by GUIDs the caller makes, except scene-view pictures, whose id the host
// returns. Objects are added to the current layer. Records passed in are owned by the caller and
// copied by the host as far as it keeps them. Positions, widths and heights are fractions of the
// view (x from the left edge, y from the top edge) unless a mode says otherwise. A texture matrix
// is an AcGeMatrix3d (16 doubles row by row) that maps each displayed point (u, v, 0, 1) of the
// picture to the image point shown there, both in 0..1 with v from the top.

#include <cstdint>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/scene_records.h"
#include "sdk/screen_records.h"

class IScreenObjectService {
  public:
    virtual void Reserved0() = 0;  // slot 0

    // Slot 1. Adds a text object at item.position (mode, height in pixels, colour as in the item)
    // over the background colour (bytes red, green, blue, alpha). True when added.
    virtual bool AddText(const TextItem& item, uint32_t backgroundColor, const GUID& id) = 0;

    virtual void Reserved2() = 0;  // slot 2

    // Slot 3. Adds a picture object showing item.image, placed as the item says. value is passed as
    // 1.0 by the plug-in; its meaning is the host's. True when added to the current layer.
    virtual bool AddPicture(const PictureItem& item, const GUID& id, double value) = 0;
    // Slot 4. Adds a picture whose content the host renders: the scene seen from camera, placed as
    // the item says (its image is empty), shown through textureMatrix with the opacity (0..1). The
    // new object's id is written to id. True when added.
    virtual bool AddSceneViewPicture(const ViewCamera& camera, const PictureItem& item,
                                     const AcGeMatrix3d& textureMatrix, GUID& id, double opacity) = 0;
    // Slot 5. Moves an existing text object to item.position (other fields are the host's to use or
    // not). True when moved.
    virtual bool MoveText(const GUID& id, const TextItem& item, uint32_t backgroundColor) = 0;
    // Slot 6. Replaces the texture matrix of a picture object; its content is kept (item.image may
    // be empty). True when replaced.
    virtual bool SetPictureTransform(const GUID& id, const PictureItem& item,
                                     const AcGeMatrix3d& textureMatrix) = 0;
    // Slot 7. Gives a picture object the item's position, size and mode; its content is kept (the
    // item's image is empty). True when moved.
    virtual bool MovePicture(const GUID& id, const PictureItem& item) = 0;
    // Slot 8. Renders a scene-view picture again from camera and places it as the item says. True
    // when done.
    virtual bool UpdateSceneViewPicture(const GUID& id, const ViewCamera& camera, const PictureItem& item,
                                        const AcGeMatrix3d& textureMatrix) = 0;

    // Slot 9. True when a layer of that name exists.
    virtual bool LayerExists(CString name) = 0;
    // Slot 10. Creates a layer (visible or not) drawn in order of increasing order value, and makes
    // it current. An existing layer of that name is made current instead. True when the layer exists
    // afterwards.
    virtual bool CreateLayer(CString name, bool visible, int32_t order) = 0;
    // Slot 11. The current layer's name (empty when none). True when written.
    virtual bool GetCurrentLayer(CString& name) = 0;
    // Slot 12. Makes the named layer current. False, with the current layer unchanged, when no
    // layer has that name.
    virtual bool SetCurrentLayer(CString name) = 0;

    virtual void Reserved13() = 0;  // slot 13

    // Slot 14. Deletes the layer with all its objects. True when it existed.
    virtual bool DeleteLayer(CString name) = 0;

    virtual void Reserved15() = 0;  // slot 15

    // Slot 16. Deletes the picture or text object. True when it existed.
    virtual bool DeleteObject(const GUID& id) = 0;

    virtual void Reserved17() = 0;  // slot 17

    // Slot 18. Projects a world point into the view: screen x and y in fractions of the view (inside
    // when both lie in 0..1, y from the top edge), screen z as the host computes it, and depth, the
    // distance in front of the camera (negative behind it). True when written.
    virtual bool ProjectPoint(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) = 0;

    virtual void Reserved19() = 0;  // slot 19

    // Slot 20. Hides or shows a picture or text object. True when it exists.
    virtual bool SetObjectHidden(const GUID& id, bool hidden) = 0;

  protected:
    ~IScreenObjectService() = default;
};
