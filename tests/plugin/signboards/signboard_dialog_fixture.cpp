/*
 * Runs scripted dialog steps for a test and keeps a record of how the dialog looked at each of
 * them. Play parses the JSON steps, wraps the script in a LookingDriver and runs the body; every
 * NextEvent call appends a Look and only then asks the script for its event. The driver outlives
 * Play, so the recorded looks are checked afterwards, and nothing that reads them may be called
 * before a Play has succeeded. SetUp redirects process-wide settings into the test's folder and
 * TearDown puts them back.
 */
#include "tests/plugin/signboards/signboard_dialog_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "platform/ui/controls.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "plugin/res/plugin_resources.h"
#include "plugin/state/app.h"
#include "plugin/state/resource_switch.h"
#include "resource-manager/library_folder.h"

namespace signboard_tests {

namespace {

// Every control id of the two templates the tests look at.
constexpr int kWatched[] = {1,    2,    3,    4,    5,    6,    193,  194,  196,  197,  198,  199,
                            200,  201,  204,  205,  3030, 3031, 3032, 3033, 3040, 3008, 3009, 3010,
                            3012, 3035, 3036, 3037, 3038, 3039, 3041, 3042, 3043, 3044, 3045};

// Yields CLR_INVALID when no context can be made or the bitmap cannot be selected. Halves round
// down, so a 17 x 11 bitmap is read at (8, 5). The bitmap is deselected before the context goes,
// because it still belongs to the control showing it.
COLORREF CentreOf(HBITMAP bitmap, int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = dc ? SelectObject(dc, bitmap) : nullptr;
    const COLORREF colour = previous ? GetPixel(dc, width / 2, height / 2) : CLR_INVALID;
    if (previous) SelectObject(dc, previous);
    if (dc) DeleteDC(dc);
    return colour;
}

Look TakeLook(CDialog& dialog, std::optional<POINT> samplePoint) {
    Look look;
    look.dialog = dialog.TemplateId();
    if (CWnd* focus = CWnd::GetFocus()) look.focus = focus->GetDlgCtrlID();
    look.cursor = GetCursor();
    for (int id : kWatched) {
        CWnd* control = dialog.GetDlgItem(id);
        // An id the dialog lacks gets no entry, so looking it up later throws from map::at instead
        // of returning a blank control that could pass for a hidden one.
        if (!control) continue;
        ControlLook seen;
        control->GetWindowText(seen.text);
        seen.visible = control->IsWindowVisible();
        seen.enabled = control->IsWindowEnabled();
        seen.checked = static_cast<int>(dialog.IsDlgButtonChecked(id));
        control->GetWindowRect(&seen.rect);
        // Window rectangles come in screen coordinates; converting them keeps the recorded
        // position independent of where the dialog stands.
        dialog.ScreenToClient(&seen.rect);
        auto* picture = dynamic_cast<CStatic*>(control);
        if (HBITMAP bitmap = picture ? picture->GetBitmap() : nullptr) {
            BITMAP info{};
            if (::GetObject(bitmap, sizeof info, &info)) {
                seen.bitmapWidth = info.bmWidth;
                // A negative height marks rows stored from the top. The absolute value is
                // recorded, and the centre computed from it stays inside the bitmap: -40 becomes
                // 40, read at row 20.
                seen.bitmapHeight = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
                seen.bitmapCentre = CentreOf(bitmap, seen.bitmapWidth, seen.bitmapHeight);
            }
        }
        if (auto* slider = dynamic_cast<CSliderCtrl*>(control)) {
            seen.sliderPos = slider->GetPos();
            slider->GetRange(seen.sliderMin, seen.sliderMax);
        }
        look.controls.emplace(id, seen);
    }
    // Without a sample point or a device context, sampled keeps CLR_INVALID.
    if (samplePoint) {
        if (CDC* dc = dialog.GetDC()) {
            look.sampled = dc->GetPixel(*samplePoint);
            dialog.ReleaseDC(dc);
        }
    }
    return look;
}

}  // namespace

ui::UiEvent LookingDriver::NextEvent(CDialog& dialog) {
    // Looking first means a Look shows the effects of earlier events but not of the event about to
    // be returned.
    looks.push_back(TakeLook(dialog, samplePoint));
    return script_->NextEvent(dialog);
}

void SignboardDialogTest::SetUp() {
    ASSERT_NE(KORAXAppLabel::GetPluginResourceHandle(), nullptr);
    // The module registers its tables at attach; registering again replaces them in place.
    ASSERT_TRUE(KORAXAppLabel::RegisterPluginResources(KORAXAppLabel::GetPluginResourceHandle()));

    folder_ = temp_.Native();
    const char* tmpdir = std::getenv("TMPDIR");
    // Kept apart from the saved text so that TearDown can tell an unset variable, which it unsets
    // again, from one that was set but empty.
    hadTmpDir_ = tmpdir != nullptr;
    // The value is copied because the pointer from getenv may become invalid once setenv changes
    // the variable.
    if (tmpdir) savedTmpDir_ = tmpdir;
    std::filesystem::create_directories(folder_ + "/tmp");
    setenv("TMPDIR", (folder_ + "/tmp").c_str(), 1);
    KORAXResourceManager::SetLibraryFolder(FromNativePath(folder_ + "/lib"));
}

void SignboardDialogTest::TearDown() {
    // The driver is uninstalled here, before the fixture destroys driver_, so no pointer to a dead
    // driver remains.
    ui::SetUiDriver(nullptr);
    KORAXResourceManager::SetLibraryFolder(CString());
    if (hadTmpDir_)
        setenv("TMPDIR", savedTmpDir_.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

void SignboardDialogTest::Play(const std::string& steps, const std::function<void()>& body,
                               std::optional<POINT> samplePoint) {
    std::string error;
    auto script = ui::ScriptedDriver::FromJson(steps, error);
    // A script that does not parse ends Play before the body runs. The assertion returns from Play
    // only, so the calling test carries on.
    ASSERT_NE(script, nullptr) << error;
    // Replacing the driver drops the looks and message boxes of an earlier Play in the same test.
    driver_ = std::make_unique<LookingDriver>(std::move(script));
    driver_->samplePoint = samplePoint;
    // The installed driver and the resource switch are scoped to this call and undone in reverse
    // order, even if the body throws.
    ui::ScopedUiDriver installed(*driver_);
    KORAXAppLabel::CResourceSwitch resources;
    body();
}

std::vector<Look> SignboardDialogTest::LooksOf(int id) const {
    std::vector<Look> found;
    for (const Look& look : driver_->looks)
        if (look.dialog == id) found.push_back(look);
    return found;
}

CString SignboardDialogTest::SavePicture(const std::string& name, int width, int height, int bitsPerPixel,
                                         const std::function<Bgra(int x, int y)>& pixel) const {
    CImage picture;
    // Functions that return a value cannot use the ASSERT macros, so failures here are recorded
    // and the code goes on.
    EXPECT_TRUE(
        picture.Create(width, height, bitsPerPixel, bitsPerPixel == 32 ? CImage::createAlphaChannel : 0));
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bgra c = pixel(x, y);
            const uint8_t raw[4] = {c.b, c.g, c.r, c.a};
            // Only the pixel's own bytes are copied: at 24 bits, {40, 80, 160, 255} writes 40, 80,
            // 160 and drops the alpha. Asking for each pixel's address leaves row order and
            // padding to CImage.
            std::memcpy(picture.GetPixelAddress(x, y), raw, bytes);
        }
    }
    const CString path = FromNativePath(folder_ + "/" + name);
    EXPECT_EQ(picture.Save(path.View()), S_OK);
    return path;
}

CString SignboardDialogTest::SaveSolid(const std::string& name, int width, int height, Bgra colour,
                                       int bitsPerPixel) const {
    return SavePicture(name, width, height, bitsPerPixel, [colour](int, int) { return colour; });
}

CString SignboardDialogTest::WriteFile(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    return FromNativePath(folder_ + "/" + name);
}

bool SignboardDialogTest::Exists(const CString& windowsPath) {
    struct stat info {};
    // Succeeds for a folder as well as for a file.
    return stat(ToNativePath(windowsPath.View()).c_str(), &info) == 0;
}

Bgra SignboardDialogTest::PixelOf(const CString& path, int x, int y) {
    CImage picture;
    EXPECT_EQ(picture.Load(path.View()), S_OK) << path.ToUtf8();
    if (picture.IsNull()) return {0, 0, 0, 0};
    const auto* p = static_cast<const uint8_t*>(picture.GetPixelAddress(x, y));
    // The fourth byte is read only at 32 bits; in a 24-bit picture it would belong to the next
    // pixel, so 255 stands for opaque.
    return {p[0], p[1], p[2], picture.GetBPP() == 32 ? p[3] : uint8_t{255}};
}

std::string SignboardDialogTest::Quoted(const CString& text) {
    std::string out = "\"";
    for (char c : text.ToUtf8()) {
        // Z:\a.png comes out as "Z:\\a.png" with its quotes. Going byte by byte cannot split a
        // character, since bytes of multi-byte UTF-8 characters never equal a backslash or quote.
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace signboard_tests
