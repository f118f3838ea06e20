/*
 * Keeps one shared interface table: GetHostInterfaceTable returns an independent copy,
 * StoredHostInterfaceTable a reference that sees later stores.
 */
#include "plugin/state/host_table.h"

#include <cstring>

#include "plugin/base/singleton_set.h"

namespace KORAXAppLabel {

namespace {
HostInterfaceTable& StoredTable() {
    return Singleton<HostInterfaceTable>();
}
}  // namespace

void StoreHostInterfaceTable(const void* block) {
    // Reads sizeof(HostInterfaceTable) bytes, so block must be at least that long.
    std::memcpy(&StoredTable(), block, sizeof(HostInterfaceTable));
}

HostInterfaceTable GetHostInterfaceTable() {
    return StoredTable();
}

const HostInterfaceTable& StoredHostInterfaceTable() {
    return StoredTable();
}

}  // namespace KORAXAppLabel
