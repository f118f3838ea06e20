#pragma once
// A recording stand-in for the host as the mini-map meets it: the screen-object service with
// layers, picture objects and scene-view pictures; the view service with a camera the test moves;
// the viewport service naming the 3D view window. Every call is written down in order.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/guid.h"
#include "sdk/screen_object_service.h"
#include "sdk/view_service.h"
#include "sdk/viewport_service.h"
#include "tests/support/reserved_slots.h"

namespace map_test {

struct SceneViewCall {
    GUID id{};  // the id returned (added) or passed (updated)
    ViewCamera camera;
    PictureItem item;
    AcGeMatrix3d matrix;
    double opacity = -1.0;  // added pictures only
};

struct PictureCall {
    PictureItem item;
    GUID id{};
    std::u16string layer;  // current layer when added
};

struct TransformCall {
    GUID id{};
    AcGeMatrix3d matrix;
};

struct LayerCall {
    std::u16string name;
    int32_t order = 0;
};

class MapScreen final : public korax::test::ReservedSlotsOf<IScreenObjectService> {
  public:
    std::vector<std::string> calls;  // "AddSceneViewPicture", "SetPictureTransform", ...
    std::vector<SceneViewCall> sceneAdds;
    std::vector<SceneViewCall> sceneUpdates;
    std::vector<PictureCall> pictures;
    std::vector<TransformCall> transforms;
    std::vector<GUID> deleted;
    std::vector<LayerCall> createdLayers;
    std::vector<std::u16string> deletedLayers;
    std::map<std::u16string, std::vector<GUID>> layers;
    std::u16string currentLayer;

    bool acceptSceneViews = true;
    bool acceptPictures = true;

    size_t Count(const std::string& call) const;
    std::u16string LayerOf(const GUID& id) const;

    bool AddText(const TextItem&, uint32_t, const GUID&) override;
    bool AddPicture(const PictureItem& item, const GUID& id, double value) override;
    bool AddSceneViewPicture(const ViewCamera& camera, const PictureItem& item, const AcGeMatrix3d& matrix,
                             GUID& id, double opacity) override;
    bool MoveText(const GUID&, const TextItem&, uint32_t) override;
    bool SetPictureTransform(const GUID& id, const PictureItem& item, const AcGeMatrix3d& matrix) override;
    bool MovePicture(const GUID&, const PictureItem&) override;
    bool UpdateSceneViewPicture(const GUID& id, const ViewCamera& camera, const PictureItem& item,
                                const AcGeMatrix3d& matrix) override;
    bool LayerExists(CString name) override;
    bool CreateLayer(CString name, bool visible, int32_t order) override;
    bool GetCurrentLayer(CString& name) override;
    bool SetCurrentLayer(CString name) override;
    bool DeleteLayer(CString name) override;
    bool DeleteObject(const GUID& id) override;
    bool ProjectPoint(const AcGePoint3d&, AcGePoint3d&, double&) override;
    bool SetObjectHidden(const GUID&, bool) override;

  private:
    bool AddToCurrentLayer(const GUID& id);
};

class MapView final : public korax::test::ReservedSlotsOf<IViewService> {
  public:
    ViewCamera camera;
    bool answer = true;
    std::function<void()> duringRead;  // a message the host delivers while answering

    bool GetViewCamera(ViewCamera& out) override;
};

class MapViewport final : public korax::test::ReservedSlotsOf<IViewportService> {
  public:
    HWND window = nullptr;
    bool answer = true;

    bool GetViewportSize(uint32_t&, uint32_t&) override { return false; }
    bool GetViewWindow(HWND& out) override;
};

}  // namespace map_test
