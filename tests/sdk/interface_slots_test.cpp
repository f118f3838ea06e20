// The host calls by slot number, so each operation must sit in its documented slot. The slot of a
// virtual function is read from its member-pointer form, which on the Itanium C++ ABI holds
// 1 + the byte offset of the function's entry in the virtual table.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/interfaces.h"

namespace {

// One row of the slot table. The numbers are signed so that the -1 SlotOf gives for a non-virtual
// function can be stored and reported.
struct SlotCase {
    std::string name;
    long actual;
    long expected;
};

// Turns a member pointer into a table index. For the fourth entry, with 8-byte pointers, the byte
// offset is 24 and the stored value 25, so (25 - 1) / 8 gives slot 3. Entry offsets are multiples
// of the pointer size, so they never set the low bit themselves.
template <typename Member>
long SlotOf(Member member) {
    struct Representation {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    };
    // Stops the build where member pointers have another size, instead of letting memcpy read the
    // wrong bytes.
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation rep;
    std::memcpy(&rep, &member, sizeof rep);
    // No expected slot is negative, so an operation that lost its virtual keyword fails the
    // comparison under its own name.
    if ((rep.pointer & 1) == 0) return -1;  // not a virtual function
    return static_cast<long>((rep.pointer - 1) / sizeof(void*));
}

// Builds the row's name and its member pointer from the same two tokens, so the label cannot drift
// from the function measured. An overloaded operation would not compile here, because Member could
// not be deduced.
#define SLOT(Interface, Operation, slot)                                \
    SlotCase {                                                          \
#Interface "::" #Operation, SlotOf(&Interface::Operation), slot \
    }

TEST(InterfaceSlots, EveryOperationSitsInItsDocumentedSlot) {
#if !(defined(__x86_64__) || defined(__aarch64__)) || !(defined(__GNUC__) || defined(__clang__))
    // Reported as skipped, not passed, because no slot was compared.
    GTEST_SKIP() << "reads member pointers in the Itanium ABI form";
#else
    // Numbers missing from the table are slots without a row of their own. An entry added or
    // removed there still shows, because it shifts the later ones: with one entry fewer ahead of
    // it, AddModelNode would read 32 instead of 33.
    const std::vector<SlotCase> cases = {
        SLOT(IMessageService, AddListener, 3),
        SLOT(IMessageService, RemoveListener, 4),
        SLOT(IModelTreeService, GetOriginOffset, 1),
        SLOT(IModelTreeService, RegisterModelType, 4),
        SLOT(IModelTreeService, ComputeLabelPosition, 7),
        SLOT(IModelTreeService, SetModelHidden, 10),
        SLOT(IViewService, GetViewCamera, 1),
        SLOT(IScreenObjectService, AddText, 1),
        SLOT(IScreenObjectService, AddPicture, 3),
        SLOT(IScreenObjectService, AddSceneViewPicture, 4),
        SLOT(IScreenObjectService, MoveText, 5),
        SLOT(IScreenObjectService, SetPictureTransform, 6),
        SLOT(IScreenObjectService, MovePicture, 7),
        SLOT(IScreenObjectService, UpdateSceneViewPicture, 8),
        SLOT(IScreenObjectService, LayerExists, 9),
        SLOT(IScreenObjectService, CreateLayer, 10),
        SLOT(IScreenObjectService, GetCurrentLayer, 11),
        SLOT(IScreenObjectService, SetCurrentLayer, 12),
        SLOT(IScreenObjectService, DeleteLayer, 14),
        SLOT(IScreenObjectService, DeleteObject, 16),
        SLOT(IScreenObjectService, ProjectPoint, 18),
        SLOT(IScreenObjectService, SetObjectHidden, 20),
        SLOT(ISceneObjectService, RenderTextImage, 1),
        SLOT(ISceneObjectService, AddTexture, 2),
        SLOT(ISceneObjectService, AddMaterial, 3),
        SLOT(ISceneObjectService, UseMaterial, 4),
        SLOT(ISceneObjectService, AddPolyline, 6),
        SLOT(ISceneObjectService, AddModel, 8),
        SLOT(ISceneObjectService, CreateGroup, 10),
        SLOT(ISceneObjectService, SetCurrentGroup, 12),
        SLOT(ISceneObjectService, SetObjectTransform, 13),
        SLOT(ISceneObjectService, DeleteObject, 15),
        SLOT(ISceneObjectService, DeleteGroup, 16),
        SLOT(ISceneObjectService, DeleteMaterial, 18),
        SLOT(ISceneObjectService, SetObjectHidden, 20),
        SLOT(ISceneObjectService, AddModelNode, 33),
        SLOT(ISceneObjectService, SetNodeTransform, 34),
        SLOT(IViewportService, GetViewportSize, 8),
        SLOT(IViewportService, GetViewWindow, 18),
        // The destructor is slot 0; this ABI gives a virtual destructor two table entries.
        SLOT(KORAX::APP::System::IMessage::IListenerEvent, OnMessage, 2),
        SLOT(KORAX::APP::System::IMessage::IListenerEvent, OnNotify, 3),
    };
    // Uses EXPECT so that one run names every operation that moved; a single inserted function
    // usually shifts several.
    for (const SlotCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
#endif
}

}  // namespace
