#pragma once
// ISceneObjectService (interface table p5): objects of the 3D scene (model nodes, models, lines),
// their textures, materials and groups, and the host's text rendering.
//
// Objects are named by GUIDs the caller makes. Models and lines are added to the current group.
// Records passed in are owned by the caller and copied by the host as far as it keeps them. A
// placement matrix is an AcGeMatrix3d: row by row, points as columns, translation in the fourth
// column.

#include <cstdint>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/font_record.h"
#include "sdk/host_vector.h"
#include "sdk/scene_records.h"

class ISceneObjectService {
  public:
    virtual void Reserved0() = 0;  // slot 0

    // Slot 1. Renders text in font (colours: bytes red, green, blue, alpha) into image, which the
    // host replaces with a picture sized to the text: every pixel not covered by the text has the
    // background colour. True when rendered; empty text gives false.
    virtual bool RenderTextImage(CString text, const LOGFONTA& font, uint32_t textColor,
                                 uint32_t backgroundColor, RgbaImage& image) = 0;
    // Slot 2. Adds a texture. The host writes into textureId the id by which materials refer to the
    // texture; callers pass the texture's own id field, so afterwards texture.id is that id (the
    // host reads the whole record before it writes). True when added.
    virtual bool AddTexture(const SceneTexture& texture, GUID& textureId) = 0;
    // Slot 3. Adds a material (or a line style). value is passed as true by the plug-in; its
    // meaning is the host's. The host writes the material's id into materialId, which callers pass
    // as the material's own id field (the record's address, the id being its first field). True
    // when added.
    virtual bool AddMaterial(const SceneMaterial& material, bool value, GUID& materialId) = 0;
    // Slot 4. Lines added afterwards use this material as their style. True when it exists.
    virtual bool UseMaterial(const GUID& materialId) = 0;

    virtual void Reserved5() = 0;  // slot 5

    // Slot 6. Adds a polyline through the vertices' positions into the current group. True when
    // added.
    virtual bool AddPolyline(const HostVector<MeshVertex>& vertices, const GUID& id) = 0;

    virtual void Reserved7() = 0;  // slot 7

    // Slot 8. Adds a model (a node whose meshes are drawn in their colour, the mesh's value, at
    // document coordinates) into the current group. True when added.
    virtual bool AddModel(const SceneModelNode& node, const GUID& id) = 0;

    virtual void Reserved9() = 0;  // slot 9

    // Slot 10. Creates a group and makes it current, so that models and lines go into it. The
    // plug-in also passes the all-zero id, whose meaning is the host's, and true or 1 as value.
    // True when the group was created.
    virtual bool CreateGroup(const GUID& id, bool value) = 0;

    virtual void Reserved11() = 0;  // slot 11

    // Slot 12. Makes an existing group current. False when no group has that id.
    virtual bool SetCurrentGroup(const GUID& id) = 0;
    // Slot 13. Replaces the placement of a model or line with matrix. The plug-in passes 0 as
    // value. True when the object exists.
    virtual bool SetObjectTransform(const GUID& id, const AcGeMatrix3d& matrix, int32_t value) = 0;

    virtual void Reserved14() = 0;  // slot 14

    // Slot 15. Deletes a model, model node or line. True when it existed.
    virtual bool DeleteObject(const GUID& id) = 0;
    // Slot 16. Deletes a group with everything in it. True when it existed.
    virtual bool DeleteGroup(const GUID& id) = 0;

    virtual void Reserved17() = 0;  // slot 17

    // Slot 18. Deletes a material or line style. True when it existed.
    virtual bool DeleteMaterial(const GUID& id) = 0;

    virtual void Reserved19() = 0;  // slot 19

    // Slot 20. Hides or shows a scene object. True when it exists.
    virtual bool SetObjectHidden(const GUID& id, bool hidden) = 0;

    virtual void Reserved21() = 0;  // slot 21
    virtual void Reserved22() = 0;  // slot 22
    virtual void Reserved23() = 0;  // slot 23
    virtual void Reserved24() = 0;  // slot 24
    virtual void Reserved25() = 0;  // slot 25
    virtual void Reserved26() = 0;  // slot 26
    virtual void Reserved27() = 0;  // slot 27
    virtual void Reserved28() = 0;  // slot 28
    virtual void Reserved29() = 0;  // slot 29
    virtual void Reserved30() = 0;  // slot 30
    virtual void Reserved31() = 0;  // slot 31
    virtual void Reserved32() = 0;  // slot 32

    // Slot 33. Adds a model node to the scene under id. Its meshes are drawn with the material added
    // last before the call, textured through their vertices' u, v; the node is placed by the
    // identity until SetNodeTransform. True when added.
    virtual bool AddModelNode(const SceneModelNode& node, const GUID& id) = 0;
    // Slot 34. Replaces the placement of a model node with matrix. True when the node exists.
    virtual bool SetNodeTransform(const GUID& id, const AcGeMatrix3d& matrix) = 0;

  protected:
    ~ISceneObjectService() = default;
};
