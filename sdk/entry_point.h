#pragma once
// The plug-in module's exported entry function, as a host declares it. The host calls it with a
// command record:
//   1 probe: nothing, true.
//   2 unload: the listener leaves the message bus and the overlays remove their objects; labels
//     and singletons stay. True.
//   3 load: host window metrics captured, the interface table at argument copied, the listener
//     created and subscribed (when the host offers its message bus). False, with nothing stored,
//     when argument is null.
//   4 interface version: 116 written to the 32-bit unsigned value at argument. True.
// Any other code, a null record, or command 4 without a place to write answers false and
// changes nothing. No exception leaves it: a command stopped by one answers false.

#include "sdk/entry.h"
#include "sdk/label_export.h"

extern "C" KORAX_LABEL_API bool KORAXAPPEntryPoint(EntryCommand* command);

using KORAXAPPEntryPointFunction = bool (*)(EntryCommand* command);

// The name a host looks the entry function up by (it is exported undecorated).
inline constexpr const char* kEntryPointSymbol = "KORAXAPPEntryPoint";
