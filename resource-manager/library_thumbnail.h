#pragma once
// The picture of an item cell: the item's picture fitted into the cell on white, with a frame
// when the item is selected.

#include "platform/cstring.h"
#include "platform/picture/dc.h"

namespace KORAXResourceManager {

// A device bitmap of width x height owned by the caller (DeleteObject); a picture that does not
// load leaves the cell white with a grey cross. Null only for an unusable size.
HBITMAP MakeItemThumbnail(const CString& picturePath, int width, int height, bool selected);

}  // namespace KORAXResourceManager
