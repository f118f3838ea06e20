/*
 * Puts service objects in front of one shared HostState, so a plug-in can reach the model tree,
 * view, overlay, scene, message bus and viewport. HostServices builds them from one state
 * reference, and Table gives out pointers to these members. A plug-in call enters a service
 * method, which hands the state's journal a name and an acting lambda, often with a describing
 * one; the acting lambda reads or changes the state. The services own no data beyond the reference
 * and, in the reserved ones, a name. So the state must outlive HostServices, and HostServices must
 * outlive the use of its tables.
 */
#pragma once
// The ten host interfaces over the host's state. Every call is journaled with its arguments and
// answer, may be refused by a fault rule, and copies what the host keeps. Reserved slots answer
// nothing and are journaled too, so a call into a slot the plug-in should never use shows up.

#include <bitset>

#include "host/services/host_state.h"
#include "sdk/entry.h"
#include "sdk/interfaces.h"

namespace korax::host {

// Stands in for p0, where a call has no effect but a journal entry under the name given to the
// constructor.
class Reserved0Service final : public IAppReserved0 {
  public:
    Reserved0Service(HostState& state, const char* name) : state_(state), name_(name) {}
    void Reserved0() override;

  private:
    HostState& state_;
    // Kept as a bare pointer, not copied, so the text must live as long as the service.
    // HostServices passes string literals, which last for the whole program.
    const char* name_;
};

// p3, p8 and p9 share the one-slot form.
template <typename Interface>
class ReservedService final : public Interface {
  public:
    ReservedService(HostState& state, const char* name) : state_(state), name_(name) {}
    // Defined in a .cpp file, not here, so a use with a further interface type links only if that
    // file also instantiates the template for it.
    void Reserved0() override;

  private:
    HostState& state_;
    const char* name_;
};

// The number in a ReservedN name is the slot's position in the class, counted from zero, and the
// named methods take the numbers in between: here GetOriginOffset is 1, RegisterModelType 4,
// ComputeLabelPosition 7 and SetModelHidden 10. The base interface, not this list of overrides,
// fixes the real slot order.
class ModelTreeService final : public IModelTreeService {
  public:
    explicit ModelTreeService(HostState& state) : state_(state) {}
    void Reserved0() override;
    bool GetOriginOffset(AcGeVector3d& offset) override;
    void Reserved2() override;
    void Reserved3() override;
    bool RegisterModelType(const ModelTypeRegistration* registration) override;
    void Reserved5() override;
    void Reserved6() override;
    // `position` goes both ways: its incoming value is described for the journal, then it is
    // replaced by the computed place.
    bool ComputeLabelPosition(const AcGePoint3d& point, void* hostData, const SceneModelNode& node,
                              AcGePoint3d& position, CString text) override;
    void Reserved8() override;
    void Reserved9() override;
    bool SetModelHidden(CString name, bool hidden, bool hostFlag) override;

  private:
    HostState& state_;
};

// Hands out a copy of the host's camera with the up vector adjusted; the camera in the state stays
// as it was.
class ViewService final : public IViewService {
  public:
    explicit ViewService(HostState& state) : state_(state) {}
    void Reserved0() override;
    bool GetViewCamera(ViewCamera& camera) override;

  private:
    HostState& state_;
};

// Works on the overlay objects in the state's `screen`. Methods that change an object look it up
// by GUID first and answer false when there is none.
class ScreenObjectService final : public IScreenObjectService {
  public:
    explicit ScreenObjectService(HostState& state) : state_(state) {}
    void Reserved0() override;
    bool AddText(const TextItem& item, uint32_t backgroundColor, const GUID& id) override;
    void Reserved2() override;
    bool AddPicture(const PictureItem& item, const GUID& id, double value) override;
    // Here `id` is an output, since the service picks the GUID itself, while AddText and
    // AddPicture take the caller's.
    bool AddSceneViewPicture(const ViewCamera& camera, const PictureItem& item,
                             const AcGeMatrix3d& textureMatrix, GUID& id, double opacity) override;
    bool MoveText(const GUID& id, const TextItem& item, uint32_t backgroundColor) override;
    bool SetPictureTransform(const GUID& id, const PictureItem& item,
                             const AcGeMatrix3d& textureMatrix) override;
    bool MovePicture(const GUID& id, const PictureItem& item) override;
    bool UpdateSceneViewPicture(const GUID& id, const ViewCamera& camera, const PictureItem& item,
                                const AcGeMatrix3d& textureMatrix) override;
    bool LayerExists(CString name) override;
    bool CreateLayer(CString name, bool visible, int32_t order) override;
    bool GetCurrentLayer(CString& name) override;
    bool SetCurrentLayer(CString name) override;
    void Reserved13() override;
    bool DeleteLayer(CString name) override;
    void Reserved15() override;
    bool DeleteObject(const GUID& id) override;
    void Reserved17() override;
    bool ProjectPoint(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) override;
    void Reserved19() override;
    bool SetObjectHidden(const GUID& id, bool hidden) override;

  private:
    HostState& state_;
};

// Works on the state's `scene`. Order matters: an added object stores the group that is current at
// that moment, and a material of kind 2 is accepted only once its texture is known.
class SceneObjectService final : public ISceneObjectService {
  public:
    explicit SceneObjectService(HostState& state) : state_(state) {}
    void Reserved0() override;
    bool RenderTextImage(CString text, const LOGFONTA& font, uint32_t textColor, uint32_t backgroundColor,
                         RgbaImage& image) override;
    bool AddTexture(const SceneTexture& texture, GUID& textureId) override;
    bool AddMaterial(const SceneMaterial& material, bool value, GUID& materialId) override;
    bool UseMaterial(const GUID& materialId) override;
    void Reserved5() override;
    bool AddPolyline(const HostVector<MeshVertex>& vertices, const GUID& id) override;
    void Reserved7() override;
    bool AddModel(const SceneModelNode& node, const GUID& id) override;
    void Reserved9() override;
    bool CreateGroup(const GUID& id, bool value) override;
    void Reserved11() override;
    bool SetCurrentGroup(const GUID& id) override;
    bool SetObjectTransform(const GUID& id, const AcGeMatrix3d& matrix, int32_t value) override;
    void Reserved14() override;
    bool DeleteObject(const GUID& id) override;
    bool DeleteGroup(const GUID& id) override;
    void Reserved17() override;
    bool DeleteMaterial(const GUID& id) override;
    void Reserved19() override;
    bool SetObjectHidden(const GUID& id, bool hidden) override;
    void Reserved21() override;
    void Reserved22() override;
    void Reserved23() override;
    void Reserved24() override;
    void Reserved25() override;
    void Reserved26() override;
    void Reserved27() override;
    void Reserved28() override;
    void Reserved29() override;
    void Reserved30() override;
    void Reserved31() override;
    void Reserved32() override;
    bool AddModelNode(const SceneModelNode& node, const GUID& id) override;
    bool SetNodeTransform(const GUID& id, const AcGeMatrix3d& matrix) override;

  private:
    HostState& state_;
};

// Forwards registrations to the state's bus by pointer; the answer is the bus's own.
class MessageService final : public IMessageService {
  public:
    explicit MessageService(HostState& state) : state_(state) {}
    void Reserved0() override;
    void Reserved1() override;
    void Reserved2() override;
    bool AddListener(ListenerRegistration* registration) override;
    bool RemoveListener(ListenerRegistration* registration) override;

  private:
    HostState& state_;
};

// Reads the size and window handle from the state's environment at each call, so nothing is cached
// here.
class ViewportService final : public IViewportService {
  public:
    explicit ViewportService(HostState& state) : state_(state) {}
    void Reserved0() override;
    void Reserved1() override;
    void Reserved2() override;
    void Reserved3() override;
    void Reserved4() override;
    void Reserved5() override;
    void Reserved6() override;
    void Reserved7() override;
    bool GetViewportSize(uint32_t& width, uint32_t& height) override;
    void Reserved9() override;
    void Reserved10() override;
    void Reserved11() override;
    void Reserved12() override;
    void Reserved13() override;
    void Reserved14() override;
    void Reserved15() override;
    void Reserved16() override;
    void Reserved17() override;
    bool GetViewWindow(HWND& window) override;

  private:
    HostState& state_;
};

// All ten, and the table that hands them over. A set bit of `missing` leaves that pointer null.
class HostServices {
  public:
    explicit HostServices(HostState& state);
    // The pointers lead into this object. A further call gives the same addresses for the slots it
    // offers, whatever an earlier call left out.
    HostInterfaceTable Table(std::bitset<10> missing);

  private:
    // Declared in slot order, p0 to p9. Members are built in this order, so the constructor's
    // initialiser list follows it too.
    Reserved0Service reserved0_;
    ModelTreeService modelTree_;
    ViewService view_;
    ReservedService<IAppReserved3> reserved3_;
    ScreenObjectService screenObjects_;
    SceneObjectService sceneObjects_;
    MessageService messageBus_;
    ViewportService viewport_;
    ReservedService<IAppReserved8> reserved8_;
    ReservedService<IAppReserved9> reserved9_;
};

// Journals a call of a reserved slot: "p5.Reserved21".
void JournalReservedCall(HostState& state, const char* interfaceName, int slot);

}  // namespace korax::host
