#include "plugin/state/host_table.h"

#include <cstring>

namespace KORAXAppLabel {

namespace {
HostInterfaceTable storedTable;
}  // namespace

void StoreHostInterfaceTable(const void* block) {
    std::memcpy(&storedTable, block, sizeof storedTable);
}

HostInterfaceTable GetHostInterfaceTable() {
    return storedTable;
}

}  // namespace KORAXAppLabel
