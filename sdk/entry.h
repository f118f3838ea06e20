#pragma once
// What the host hands the plug-in's entry function: the command record and, with the load
// command, the table of its interfaces.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "sdk/interfaces.h"

// The entry function's commands, the values of EntryCommand::code.
enum class EntryCommandCode : int32_t {
    Probe = 1,
    Unload = 2,
    Load = 3,
    InterfaceVersion = 4,
};

// The record whose address the host passes to the entry function. code is kept a plain integer: the
// host may pass any value, and the entry function answers false for one it does not know.
struct EntryCommand {
    int32_t code = 0;  // EntryCommandCode
    // Command 3: the address of the 88-byte HostInterfaceTable; command 4: the address of a 32-bit
    // unsigned result; not read by commands 1 and 2.
    void* argument = nullptr;
};

// The host's interfaces (p0 to p9 in the journal and in session scripts) and a double the plug-in
// carries along and never reads. A null pointer means the host does not offer that interface. The
// plug-in copies the table byte for byte.
struct HostInterfaceTable {
    IAppReserved0* reserved0 = nullptr;             // only tested for presence
    IModelTreeService* modelTree = nullptr;         // scene model tree
    IViewService* view = nullptr;                   // current camera
    IAppReserved3* reserved3 = nullptr;             // never called
    IScreenObjectService* screenObjects = nullptr;  // view-anchored pictures, texts, layers
    ISceneObjectService* sceneObjects = nullptr;    // 3D scene objects and groups
    IMessageService* messageBus = nullptr;          // message bus
    IViewportService* viewport = nullptr;           // view size and window
    IAppReserved8* reserved8 = nullptr;             // never called
    IAppReserved9* reserved9 = nullptr;             // never called
    double value = 0.0;
};

// The interface version the plug-in answers to command 4.
inline constexpr uint32_t kHostInterfaceVersion = 116;

static_assert(sizeof(EntryCommand) == 16);
static_assert(offsetof(EntryCommand, code) == 0);
static_assert(offsetof(EntryCommand, argument) == 8);

static_assert(sizeof(HostInterfaceTable) == 88);
static_assert(std::is_trivially_copyable_v<HostInterfaceTable>, "copied byte for byte");
static_assert(offsetof(HostInterfaceTable, reserved0) == 0);
static_assert(offsetof(HostInterfaceTable, modelTree) == 8);
static_assert(offsetof(HostInterfaceTable, view) == 16);
static_assert(offsetof(HostInterfaceTable, reserved3) == 24);
static_assert(offsetof(HostInterfaceTable, screenObjects) == 32);
static_assert(offsetof(HostInterfaceTable, sceneObjects) == 40);
static_assert(offsetof(HostInterfaceTable, messageBus) == 48);
static_assert(offsetof(HostInterfaceTable, viewport) == 56);
static_assert(offsetof(HostInterfaceTable, reserved8) == 64);
static_assert(offsetof(HostInterfaceTable, reserved9) == 72);
static_assert(offsetof(HostInterfaceTable, value) == 80);
