/*
 * Draws an item's picture into a new bitmap the size of its cell. The cell is painted white, then
 * the picture is scaled and centred, or a cross is drawn when it cannot be loaded, and the
 * selection frame goes on last. Drawing happens in a temporary memory context, which is gone when
 * the bitmap is returned.
 */
#include "resource-manager/library_thumbnail.h"

#include <algorithm>

#include "platform/picture/image.h"

namespace KORAXResourceManager {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMissingGrey = RGB(192, 192, 192);
constexpr COLORREF kSelectionBlue = RGB(0, 120, 215);
constexpr int kSelectionFrame = 3;
constexpr int kHalftone = 4;

void DrawFrame(HDC dc, int width, int height, int thickness, COLORREF colour) {
    FillSolidRect(dc, RECT{0, 0, width, thickness}, colour);
    FillSolidRect(dc, RECT{0, height - thickness, width, height}, colour);
    FillSolidRect(dc, RECT{0, 0, thickness, height}, colour);
    FillSolidRect(dc, RECT{width - thickness, 0, width, height}, colour);
}

// Steps along the longer side so that the diagonals have no gaps: at 100 x 50, x visits each
// column and y each row twice.
void DrawMissing(HDC dc, int width, int height) {
    const int steps = std::max(width, height);
    for (int i = 0; i < steps; ++i) {
        const int x = i * width / steps;
        const int y = i * height / steps;
        SetPixel(dc, x, y, kMissingGrey);
        SetPixel(dc, width - 1 - x, y, kMissingGrey);
    }
}

}  // namespace

HBITMAP MakeItemThumbnail(const CString& picturePath, int width, int height, bool selected) {
    if (width < 1 || height < 1) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
    HDC dc = CreateCompatibleDC(nullptr);
    // Either creation may fail alone, so the one that succeeded is released.
    if (bitmap == nullptr || dc == nullptr) {
        if (dc) DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    HGDIOBJ previous = SelectObject(dc, bitmap);
    FillSolidRect(dc, RECT{0, 0, width, height}, kWhite);

    CImage picture;
    // The size tests also keep the scale below from dividing by zero.
    if (!picturePath.IsEmpty() && picture.Load(picturePath.View()) == S_OK && picture.GetWidth() > 0 &&
        picture.GetHeight() > 0) {
        // Fitted inside the frame's room, keeping the picture's proportions.
        const int room = kSelectionFrame + 1;
        // With 4 pixels kept free per side, a 72 x 72 cell leaves a 64 x 64 box. A 128 x 64
        // picture gets scale min(0.5, 1) = 0.5 and is drawn 64 x 32 at (4, 20). Small pictures are
        // enlarged.
        const int boxWidth = std::max(1, width - 2 * room);
        const int boxHeight = std::max(1, height - 2 * room);
        const double scale = std::min(static_cast<double>(boxWidth) / picture.GetWidth(),
                                      static_cast<double>(boxHeight) / picture.GetHeight());
        // A very long, thin picture could round down to 0 pixels; it keeps at least 1.
        const int drawWidth = std::max(1, static_cast<int>(picture.GetWidth() * scale));
        const int drawHeight = std::max(1, static_cast<int>(picture.GetHeight() * scale));
        const int x = (width - drawWidth) / 2;
        const int y = (height - drawHeight) / 2;
        const int previousMode = SetStretchBltMode(dc, kHalftone);
        picture.Draw(dc, RECT{x, y, x + drawWidth, y + drawHeight});
        if (previousMode != 0) SetStretchBltMode(dc, previousMode);
    } else {
        DrawMissing(dc, width, height);
    }
    if (selected) DrawFrame(dc, width, height, kSelectionFrame, kSelectionBlue);

    // The bitmap must leave the context before it is handed over, as a selected bitmap cannot be
    // deleted by its new owner.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

}  // namespace KORAXResourceManager
