/*
 * Gives each library test its own folders and process-wide settings, and makes the pictures the
 * tests feed in. SetUp derives the folders from root_ and points TMPDIR and the library at them;
 * TearDown clears the settings again. The message and error checks read the driver left by the
 * last Play, so a Play has to come first. AddItem bypasses the dialogs and writes to the library
 * directly.
 */
#include "tests/plugin/signboards/signboard_fixture.h"

#include <jpeglib.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "plugin/res/plugin_resources.h"
#include "plugin/signboards/manager_commands.h"
#include "plugin/state/app.h"
#include "resource-manager/library_folder.h"

namespace signboard_tests {

void SignboardLibraryTest::SetUp() {
    // Must come first: the folder helpers build their paths from root_, and with it empty they
    // would name folders relative to the working directory.
    root_ = temp_.path();
    fs::create_directories(Temp());
    fs::create_directories(Sources());
    ASSERT_EQ(setenv("TMPDIR", Temp().c_str(), 1), 0);
    KORAXResourceManager::SetLibraryFolder(Win(root_ / "lib"));
    // When the tests share a process, each starts as a new process would.
    KORAXAppLabel::LastAddDistance() = {};
    ASSERT_NE(KORAXAppLabel::GetPluginResourceHandle(), nullptr);
    ASSERT_TRUE(RegisterModuleResources(KORAXAppLabel::GetPluginResourceHandle(),
                                        KORAXAppLabel::PluginResourceTable()));
}

void SignboardLibraryTest::TearDown() {
    ui::SetUiDriver(nullptr);
    KORAXResourceManager::SetLibraryFolder(CString());
    unsetenv("TMPDIR");
}

std::vector<CString> SignboardLibraryTest::Messages() const {
    std::vector<CString> texts;
    for (const auto& box : driver_->MessageBoxes()) texts.push_back(box.text);
    return texts;
}

void SignboardLibraryTest::ExpectCleanRun() const {
    // Each entry is added as a non-fatal failure, so one run reports all errors and stops
    // together.
    for (const std::string& error : driver_->Errors()) ADD_FAILURE() << error;
    for (const std::string& stop : driver_->Stops()) ADD_FAILURE() << stop;
}

CString SignboardLibraryTest::Win(const fs::path& native) {
    return FromNativePath(native.string());
}

std::string SignboardLibraryTest::Json(const CString& text) {
    std::string out = "\"";
    for (char ch : text.ToUtf8()) {
        if (ch == '\\' || ch == '"') out += '\\';
        out += ch;
    }
    return out + "\"";
}

std::set<std::string> SignboardLibraryTest::FilesIn(const fs::path& folder) const {
    std::set<std::string> names;
    std::error_code ignored;
    // With the error code, a folder that cannot be opened gives an empty set instead of an
    // exception. Subfolder names are included, but their contents are not.
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

CString SignboardLibraryTest::MakePicture(const std::string& name, int width, int height,
                                          int bitsPerPixel) const {
    CImage picture;
    EXPECT_TRUE(
        picture.Create(width, height, bitsPerPixel, bitsPerPixel == 32 ? CImage::createAlphaChannel : 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Palette pictures alternate between entries 0 and 1 like a chessboard. In deeper ones
            // green depends on the column and repeats every 100: x = 0 gives 40, x = 99 gives 139,
            // x = 100 gives 40 again.
            if (bitsPerPixel <= 8)
                picture.SetPixelIndexed(x, y, (x + y) % 2);
            else
                picture.SetPixel(x, y, RGB(200, 40 + x % 100, 90));
        }
    const CString path = Win(Sources() / name);
    EXPECT_EQ(picture.Save(path.View()), S_OK);
    return path;
}

CString SignboardLibraryTest::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Sources() / name, std::ios::binary) << bytes;
    return Win(Sources() / name);
}

CString SignboardLibraryTest::MakeJpeg(const std::string& name, int width, int height, uint8_t r, uint8_t g,
                                       uint8_t b) const {
    const fs::path path = Sources() / name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    jpeg_compress_struct job{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the compressor is created, as creation itself
    // may report an error through it.
    job.err = jpeg_std_error(&errors);
    jpeg_create_compress(&job);
    jpeg_stdio_dest(&job, file);
    job.image_width = static_cast<JDIMENSION>(width);
    job.image_height = static_cast<JDIMENSION>(height);
    job.input_components = 3;
    job.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set above; they also reset the
    // quality, so that is set below.
    jpeg_set_defaults(&job);
    jpeg_set_quality(&job, 100, TRUE);
    jpeg_start_compress(&job, TRUE);
    std::vector<JSAMPLE> row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), {r, g, b});
    // The library advances next_scanline with each row written. The same buffer of width * 3 bytes
    // serves for every row, as the picture has one colour.
    while (job.next_scanline < job.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&job, rows, 1);
    }
    // Finishing writes out the remaining data, so it must precede closing the file.
    jpeg_finish_compress(&job);
    jpeg_destroy_compress(&job);
    std::fclose(file);
    return Win(path);
}

int SignboardLibraryTest::AddItem(const CString& name, const CString& param, int width, int height) {
    // The item's name also names its source file, so it must be valid as one, and adding the same
    // name again overwrites that file.
    const CString picture = MakePicture(name.ToUtf8() + ".png", width, height, 32);
    KORAXResourceManager::CDBResource library(u"Label");
    int itemId = 0;
    EXPECT_TRUE(library.AddItem(name, param, picture, &itemId)) << library.GetLastError().ToUtf8();
    return itemId;
}

bool DrawingLabelProc::DrawPicLabel(CDialog*, void* data) {
    // The data must point to a PicLabel. It is copied, so tests can inspect the entry after the
    // caller's object is gone.
    drawn.push_back(*static_cast<PicLabel*>(data));
    return answer;
}

}  // namespace signboard_tests
