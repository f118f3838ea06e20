#pragma once
// A world of its own for every signboard library test: a temporary folder holding the library,
// the temporary directory the plug-in writes its working copies to, and the source pictures; the
// plug-in's resources; and a scripted UI driver that plays the test's steps.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/cstring.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/wnd.h"
#include "resource-manager/db_resource.h"
#include "sdk/label_proc.h"
#include "tests/support/temp_folder.h"

namespace signboard_tests {

namespace fs = std::filesystem;

class SignboardLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Plays the steps for what `action` opens; the driver stays for the checks afterwards.
    template <class Action>
    auto Play(const std::string& steps, Action&& action) {
        std::string error;
        driver_ = ui::ScriptedDriver::FromJson(steps, error);
        EXPECT_NE(driver_, nullptr) << error;
        ui::ScopedUiDriver installed(*driver_);
        return action();
    }
    ui::ScriptedDriver& Driver() { return *driver_; }
    // The texts of the message boxes shown, in order.
    std::vector<CString> Messages() const;
    void ExpectCleanRun() const;

    // Folders: the temporary directory the platform reports, the sources, the library.
    fs::path Temp() const { return root_ / "tmp"; }
    fs::path Sources() const { return root_ / "sources"; }
    fs::path Pictures() const { return root_ / "lib" / "Label" / "Pictures"; }
    static CString Win(const fs::path& native);
    static std::string Json(const CString& text);  // a JSON string literal
    std::set<std::string> FilesIn(const fs::path& folder) const;

    // Source pictures: solid colour, saved as PNG at 24 or 32 bits (or 8, palette).
    CString MakePicture(const std::string& name, int width, int height, int bitsPerPixel) const;
    CString WriteFile(const std::string& name, const std::string& bytes) const;
    // A 24-bit colour JPEG of one colour.
    CString MakeJpeg(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b) const;

    // Adds an item straight to the library with a picture of that size; its id.
    int AddItem(const CString& name, const CString& param, int width = 30, int height = 20);

    korax::test::TempFolder temp_{"sblib"};
    fs::path root_;
    std::unique_ptr<ui::ScriptedDriver> driver_;
    CWnd owner_;  // a parent for the entry points that need one
};

// A host's CLabelProc: remembers what it was asked to draw.
class DrawingLabelProc : public KORAXAppLabel::CLabelProc {
  public:
    bool DrawPicLabel(CDialog* window, void* data) override;
    std::vector<PicLabel> drawn;
    bool answer = true;
};

}  // namespace signboard_tests
