/*
 * Gives the sweep label a screen service whose effects a test can read back directly. The logs
 * (calls, texts, deleted, createdLayers) grow until a test clears them, while layers and
 * currentLayer hold the present state, which Shown flattens to a list of ids. The logs tell what
 * was attempted, Shown what remains.
 */
#pragma once
// A recording stand-in for the host as the sweep label meets it: the screen-object service with
// layers and text objects, and a model tree that is only tested for presence.

#include <map>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "sdk/model_tree_service.h"
#include "sdk/screen_object_service.h"
#include "tests/support/reserved_slots.h"

namespace sweep_test {

// One AddText attempt; the layer name is copied at the call, so a later change of current layer
// does not alter it.
struct TextCall {
    TextItem item;
    uint32_t background = 0;
    GUID id{};
    std::u16string layer;  // current layer when added
};

struct LayerCall {
    std::u16string name;
    bool visible = false;
    int32_t order = 0;
};

class TextScreen final : public korax::test::ReservedSlotsOf<IScreenObjectService> {
  public:
    std::vector<std::string> calls;
    std::vector<TextCall> texts;
    std::vector<GUID> deleted;
    std::vector<LayerCall> createdLayers;
    // A key means that the layer exists, even with no ids under it.
    std::map<std::u16string, std::vector<GUID>> layers;
    // Starts empty and so names no layer: AddText is refused until a layer has been created.
    std::u16string currentLayer;
    // When false, AddText refuses but still logs the attempt.
    bool acceptTexts = true;

    // The text objects that exist now.
    std::vector<GUID> Shown() const;

    bool AddText(const TextItem& item, uint32_t background, const GUID& id) override;
    bool AddPicture(const PictureItem&, const GUID&, double) override;
    bool AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID&,
                             double) override;
    bool MoveText(const GUID&, const TextItem&, uint32_t) override;
    bool SetPictureTransform(const GUID&, const PictureItem&, const AcGeMatrix3d&) override;
    bool MovePicture(const GUID&, const PictureItem&) override;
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
    bool Other(const char* call);
};

// Only its presence matters, as a non-null model tree pointer in the interface table. Each call
// here answers false and leaves its out parameters untouched.
class PresentModelTree final : public korax::test::ReservedSlotsOf<IModelTreeService> {
  public:
    bool GetOriginOffset(AcGeVector3d&) override { return false; }
    bool RegisterModelType(const ModelTypeRegistration*) override { return false; }
    bool ComputeLabelPosition(const AcGePoint3d&, void*, const SceneModelNode&, AcGePoint3d&,
                              CString) override {
        return false;
    }
    bool SetModelHidden(CString, bool, bool) override { return false; }
};

}  // namespace sweep_test
