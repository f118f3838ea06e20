#pragma once
// The pointer's shape. SetCursor records the cursor in force, as the window system would show
// it; GetCursor answers it. Cursors of modules come from LoadCursor (platform/resources.h); the
// system's standard shapes from LoadStandardCursor.

#include "platform/resources.h"

// Answers the cursor that was in force.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// A standard cursor (IDC_ARROW, IDC_IBEAM, ...): a distinct handle per id, the same on every
// call; null for an unknown id. These carry no shape of their own.
HCURSOR LoadStandardCursor(int id);
// The standard id a handle stands for, or 0.
int StandardCursorId(HCURSOR cursor);
