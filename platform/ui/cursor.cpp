/*
 * Keeps the cursor in force in one process-wide variable and hands out handles for the standard
 * cursors. A standard handle is the address of a byte in a static array, and the position in that
 * array links it to its id in both directions.
 */
#include "platform/ui/cursor.h"

#include "platform/ui/ui_types.h"

namespace {

HCURSOR current = nullptr;

// One byte of static storage per standard cursor gives each a distinct, stable handle.
constexpr int kStandardIds[] = {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_HAND};
char standardCursors[std::size(kStandardIds)];

}  // namespace

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = current;
    current = cursor;
    return previous;
}

HCURSOR GetCursor() {
    return current;
}

HCURSOR LoadStandardCursor(int id) {
    for (size_t i = 0; i < std::size(kStandardIds); ++i)
        if (kStandardIds[i] == id) return reinterpret_cast<HCURSOR>(&standardCursors[i]);
    return nullptr;
}

// Compares addresses only and never reads through the handle, so null or a module's cursor simply
// answers 0.
int StandardCursorId(HCURSOR cursor) {
    for (size_t i = 0; i < std::size(kStandardIds); ++i)
        if (reinterpret_cast<HCURSOR>(&standardCursors[i]) == cursor) return kStandardIds[i];
    return 0;
}
