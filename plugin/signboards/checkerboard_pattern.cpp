/*
 * Copies the checkerboard bitmap into rows of colours, so the picture object need not outlive the
 * build. A resource that does not load or has no pixels leaves the default, unavailable pattern.
 */
#include "plugin/signboards/checkerboard_pattern.h"

#include "platform/picture/image.h"
#include "platform/resources.h"
#include "plugin/res/plugin_resources.h"

namespace KORAXAppLabel {

namespace {

CheckerboardPattern BuildPattern() {
    CheckerboardPattern pattern;
    CImage picture;
    const HINSTANCE module = AfxFindResourceHandle(IDB_CHECKERBOARD, ResourceType::Bitmap);
    if (!LoadDibResource(module, IDB_CHECKERBOARD, picture)) return pattern;
    // Stops before the reserve calls, where a negative size would become a huge unsigned count.
    if (picture.GetWidth() < 1 || picture.GetHeight() < 1) return pattern;
    pattern.width = picture.GetWidth();
    pattern.height = picture.GetHeight();
    pattern.rows.reserve(pattern.height);
    for (int y = 0; y < pattern.height; ++y) {
        std::vector<COLORREF>& row = pattern.rows.emplace_back();
        row.reserve(pattern.width);
        for (int x = 0; x < pattern.width; ++x) row.push_back(picture.GetPixel(x, y));
    }
    pattern.available = !pattern.rows.empty() && !pattern.rows.front().empty();
    return pattern;
}

}  // namespace

const CheckerboardPattern& GetCheckerboardPattern() {
    // The language guarantees one initialisation here, even when several threads make the first
    // call together.
    static const CheckerboardPattern pattern = BuildPattern();
    return pattern;
}

}  // namespace KORAXAppLabel
