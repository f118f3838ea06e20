#pragma once
// The host's message bus as the plug-in sees it: the message record, the message codes, the
// listener interface and the listener's registration record, and the model type registration.
//
// What a caller may rely on: the documented offsets (asserted below). Fields the plug-in does not
// read are kept as reserved bytes so the records have the host's size; they start zeroed.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cstring.h"
#include "platform/guid.h"
#include "sdk/host_vector.h"

// A message delivered to a listener. payload's type depends on code (see HostMessageCode).
struct HostMessage {
    GUID commandId{};            // the command of a GUID command (HostMessageCode::GuidCommand)
    uint64_t reserved0[4] = {};  // the host's
    CString parameter;           // the command parameter of a GUID command
    uint32_t reserved1 = 0;      // the host's
    uint32_t code = 0;           // HostMessageCode
    uint64_t reserved2[9] = {};  // the host's
    void* payload = nullptr;     // see HostMessageCode; null when the message carries none
};

// The message codes and, for each, what its payload points to (nothing unless stated). The list
// is written once: it makes the HostMessageCode constants and the name table kHostMessageNames,
// which hosts and tools use to speak the protocol in words (session scripts, documentation).
#define KORAX_HOST_MESSAGE_CODES(X)                                                             \
    /* update 3D labels after a scene change */                                                 \
    X(LabelUpdateTick, 0x60000001)                                                              \
    X(DocumentReload, 0x60000002)                                                               \
    /* options poll, hover check, view size check */                                            \
    X(ViewIdle, 0x60000005)                                                                     \
    X(ViewQuery, 0x60000007)                                                                    \
    /* camera or view options changed */                                                        \
    X(ViewChanged, 0x60000008)                                                                  \
    X(MouseButtonDown, 0x60000009)                                                              \
    X(MouseButtonUp, 0x6000000a)                                                                \
    X(PointerMoved, 0x6000000b)                                                                 \
    X(KeyDown, 0x6000000e)                                                                      \
    X(RemoveLabelModels, 0x60000017)                                                            \
    /* the next DocumentReload is a document open */                                            \
    X(ReloadPending, 0x60000018)                                                                \
    X(SceneStartup, 0x6000001d)                                                                 \
    X(DocumentOpened, 0x6000001e)                                                               \
    /* payload: const SceneModelNode* */                                                        \
    X(ModelNodeReported, 0x6000001f)                                                            \
    /* payload: LabelPlacementRequest* */                                                       \
    X(PlaceLabelsByName, 0x60000023)                                                            \
    X(PointerMovedInView, 0x60000025)                                                           \
    /* ShowOtherLabelMode and ShowMap re-read */                                                \
    X(DisplayModeChanged, 0x60000028)                                                           \
    /* ShowOtherLabelMode and ShowOtherLabel */                                                 \
    X(OtherLabelsChanged, 0x6000002a)                                                           \
    X(ViewPositionToolOn, 0xaf000002)                                                           \
    X(DistanceToolOn, 0xaf000003)                                                               \
    X(HeightToolOn, 0xaf000004)                                                                 \
    X(HorizontalToolOn, 0xaf000005)                                                             \
    X(MeasureToolsOff, 0xaf000007)                                                              \
    X(MeasureToolsShown, 0xaf000008)                                                            \
    /* payload: const CString* ("key,group,…") */                                             \
    X(SwitchCommand, 0xb0000014)                                                                \
    /* payload: const CString* */                                                               \
    X(SettingsCommand, 0xb00003e7)                                                              \
    /* payload by commandId: a CString* to fill, a HostVector<CString>* of scene-tree paths, */ \
    /* a HostVector<LabelTextRecord>* to fill, a const CString*, or anything non-null */        \
    X(GuidCommand, 0xb00003ea)

namespace HostMessageCode {
#define KORAX_HOST_MESSAGE_CONSTANT(name, code) inline constexpr uint32_t name = code;
KORAX_HOST_MESSAGE_CODES(KORAX_HOST_MESSAGE_CONSTANT)
#undef KORAX_HOST_MESSAGE_CONSTANT
}  // namespace HostMessageCode

// A message code with its name in HostMessageCode.
struct HostMessageName {
    const char* name;
    uint32_t code;
};

// Every code of HostMessageCode with its name, in code order.
inline constexpr HostMessageName kHostMessageNames[] = {
#define KORAX_HOST_MESSAGE_NAME(name, code) {#name, code},
    KORAX_HOST_MESSAGE_CODES(KORAX_HOST_MESSAGE_NAME)
#undef KORAX_HOST_MESSAGE_NAME
};

// The code of a name as HostMessageCode spells it (case-sensitive); false for any other text.
constexpr bool HostMessageCodeOf(std::string_view name, uint32_t& code) {
    for (const HostMessageName& entry : kHostMessageNames) {
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

// A name or a code given twice would make one of them unreachable by the other.
constexpr bool HostMessageNamesAreDistinct() {
    for (const HostMessageName& a : kHostMessageNames) {
        for (const HostMessageName& b : kHostMessageNames) {
            if (&a != &b && (a.code == b.code || std::string_view(a.name) == b.name)) return false;
        }
    }
    return true;
}
static_assert(HostMessageNamesAreDistinct());

namespace KORAX::APP::System::IMessage {

// What the host calls on a registered listener. Slot 0 is the destructor.
class IListenerEvent {
  public:
    virtual ~IListenerEvent() = default;
    // Slot 1. The message stays valid for the call only. The answer is false when the message
    // needed a payload or a host interface that was missing.
    virtual bool OnMessage(const HostMessage* message) = 0;
    // Slot 2. The host may call it at any time with anything; a listener answers true.
    virtual bool OnNotify(void* argument) = 0;

  protected:
    IListenerEvent() = default;
    IListenerEvent(const IListenerEvent&) = default;
    IListenerEvent& operator=(const IListenerEvent&) = default;
};

}  // namespace KORAX::APP::System::IMessage

// The host's ordered set or map object (head and size, and room the host uses). The plug-in hands
// it over empty, all zero, and neither side reads more of it.
struct HostTreeSlot {
    void* head = nullptr;
    uint64_t size = 0;
    uint64_t reserved[2] = {0, 0};
};

// What a listener registers with IMessageService::AddListener. The host keeps the address until
// RemoveListener with the same address, and delivers each message to listener->OnMessage.
struct ListenerRegistration {
    GUID id{};
    CString name;
    HostVector<uint32_t> messageCodes;
    HostTreeSlot codeSet;  // ordered set of 32-bit values
    KORAX::APP::System::IMessage::IListenerEvent* listener = nullptr;
    uint32_t filter = 0;
    HostTreeSlot properties;  // ordered map keyed by string
    uint64_t userValue = 0;
};

// A model type the plug-in registers with IModelTreeService::RegisterModelType. The host later
// reports each node of the type with HostMessageCode::ModelNodeReported; the node's data item
// carries the caption in text2.
struct ModelTypeRegistration {
    GUID id{};
    GUID owner{};  // the registering listener's id
    CString caption;
    CString text1;
    CString text2;
    bool flag1 = true;
    bool flag2 = true;
    bool flag3 = true;
};

static_assert(offsetof(HostMessage, commandId) == 0);
static_assert(offsetof(HostMessage, parameter) == 48);
static_assert(offsetof(HostMessage, code) == 60);
static_assert(offsetof(HostMessage, payload) == 136);
static_assert(sizeof(HostMessage) == 144);

static_assert(sizeof(HostTreeSlot) == 32);

static_assert(offsetof(ListenerRegistration, id) == 0);
static_assert(offsetof(ListenerRegistration, name) == 16);
static_assert(offsetof(ListenerRegistration, messageCodes) == 24);
static_assert(offsetof(ListenerRegistration, codeSet) == 56);
static_assert(offsetof(ListenerRegistration, listener) == 88);
static_assert(offsetof(ListenerRegistration, filter) == 96);
static_assert(offsetof(ListenerRegistration, properties) == 104);
static_assert(offsetof(ListenerRegistration, userValue) == 136);
static_assert(sizeof(ListenerRegistration) == 144);

static_assert(offsetof(ModelTypeRegistration, id) == 0);
static_assert(offsetof(ModelTypeRegistration, owner) == 16);
static_assert(offsetof(ModelTypeRegistration, caption) == 32);
static_assert(offsetof(ModelTypeRegistration, text1) == 40);
static_assert(offsetof(ModelTypeRegistration, text2) == 48);
static_assert(offsetof(ModelTypeRegistration, flag1) == 56);
static_assert(offsetof(ModelTypeRegistration, flag2) == 57);
static_assert(offsetof(ModelTypeRegistration, flag3) == 58);
