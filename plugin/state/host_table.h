#pragma once
// The process-wide copy of the host's interface table, handed over by the load command. All
// zero until the first load; a later load overwrites it. Callers take a copy and test the
// pointers they need before each use.

#include "sdk/entry.h"

namespace KORAXAppLabel {

// Copies the 88-byte block at `block` byte for byte. block must not be null.
void StoreHostInterfaceTable(const void* block);
// A copy of the stored table.
HostInterfaceTable GetHostInterfaceTable();

}  // namespace KORAXAppLabel
