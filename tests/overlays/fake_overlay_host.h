#pragma once
// A recording stand-in for the host's screen-object and view services, as far as the overlays
// use them: layers with a current one, picture objects that live in a layer, and a camera the
// test sets. Every call is written down in order with its arguments.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "sdk/entry.h"
#include "sdk/screen_object_service.h"
#include "sdk/view_service.h"
#include "tests/support/reserved_slots.h"

namespace overlay_test {

struct LayerCall {
    std::u16string name;
    bool visible = false;
    int32_t order = 0;
};

struct AddedPicture {
    PictureItem item;
    GUID id{};
    double value = 0.0;
    std::u16string layer;  // current layer when added
};

struct TransformCall {
    GUID id{};
    PictureItem item;
    AcGeMatrix3d matrix;
};

class FakeScreen final : public korax::test::ReservedSlotsOf<IScreenObjectService> {
  public:
    // Call names in order: "SetCurrentLayer", "CreateLayer", "AddPicture", ...
    std::vector<std::string> calls;
    std::vector<LayerCall> createdLayers;
    std::vector<AddedPicture> added;
    std::vector<TransformCall> transforms;
    std::vector<PictureItem> moves;
    std::vector<GUID> deleted;
    std::vector<std::u16string> deletedLayers;

    std::map<std::u16string, std::vector<GUID>> layers;  // existing layers and their objects
    std::u16string currentLayer;
    bool acceptPictures = true;  // what AddPicture answers

    // The layer holding the object, or empty when it does not exist.
    std::u16string LayerOf(const GUID& id) const;
    size_t ObjectCount() const;

    bool AddText(const TextItem&, uint32_t, const GUID&) override;
    bool AddPicture(const PictureItem& item, const GUID& id, double value) override;
    bool AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID&,
                             double) override;
    bool MoveText(const GUID&, const TextItem&, uint32_t) override;
    bool SetPictureTransform(const GUID& id, const PictureItem& item, const AcGeMatrix3d& matrix) override;
    bool MovePicture(const GUID& id, const PictureItem& item) override;
    bool UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                const AcGeMatrix3d&) override;
    bool LayerExists(CString name) override;
    bool CreateLayer(CString name, bool visible, int32_t order) override;
    bool GetCurrentLayer(CString& name) override;
    bool SetCurrentLayer(CString name) override;
    bool DeleteLayer(CString name) override;
    bool DeleteObject(const GUID& id) override;
    bool ProjectPoint(const AcGePoint3d&, AcGePoint3d&, double&) override;
    bool SetObjectHidden(const GUID&, bool) override;

  private:
    bool Unexpected(const char* call);
};

class FakeView final : public korax::test::ReservedSlotsOf<IViewService> {
  public:
    ViewCamera camera;
    bool answer = true;  // false: the host cannot report the camera
    int reads = 0;

    bool GetViewCamera(ViewCamera& out) override;
};

}  // namespace overlay_test
