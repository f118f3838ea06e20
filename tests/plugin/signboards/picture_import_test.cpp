// Picking and importing a signboard picture: the file dialog, the working copy and the refusals.

#include "plugin/signboards/picture_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "platform/ui/file_dialog.h"
#include "tests/plugin/signboards/signboard_fixture.h"
#include "tests/support/files.h"

namespace signboard_tests {
namespace {

using KORAXAppLabel::SelectAndImportPicture;

// One message for each stage at which an import can fail: the file does not load, it loads with
// too low a depth, or the working copy cannot be written. The tests compare the whole text, so a
// change of wording in the import has to be repeated here.
constexpr char16_t kUnsupported[] = u"文件格式不支持!";
constexpr char16_t kDepthTooLow[] = u"图片色素过低不支持，请选用24位或32位色的图片！";
constexpr char16_t kStoreFailed[] = u"图片存储失败!";

// A 1 x 1 GIF (8-bit palette).
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// Remembers the file dialog's request.
class RequestDriver final : public ui::UiDriver {
  public:
    // Holds only a reference, so the wrapped driver must outlive this one.
    explicit RequestDriver(ui::UiDriver& inner) : inner_(inner) {}
    ui::UiEvent NextEvent(CDialog& dialog) override { return inner_.NextEvent(dialog); }
    int AnswerMessageBox(ui::MessageBoxRecord& box) override { return inner_.AnswerMessageBox(box); }
    std::optional<CString> AnswerFileDialog(const CFileDialog& request) override {
        open = request.IsOpenDialog();
        // The title pointer may be null; it is then recorded as an empty string, since a CString
        // cannot be compared usefully with a missing title.
        title = request.m_ofn.lpstrTitle ? request.m_ofn.lpstrTitle : u"";
        filter = request.Filter();
        fileName = request.DefaultFileName();
        extension = request.DefaultExtension();
        flags = request.m_ofn.Flags;
        return inner_.AnswerFileDialog(request);
    }
    void ReportError(const std::string& what) override { inner_.ReportError(what); }

    bool open = false;
    CString title, filter, fileName, extension;
    // Starts at a value other than the expected 0, so the check on the flags fails if the dialog
    // was never shown.
    uint32_t flags = 99;

  private:
    ui::UiDriver& inner_;
};

class PictureImportTest : public SignboardLibraryTest {
  protected:
    // Runs the import against a script of one step that answers the file dialog with the given
    // path, and returns the import's own result. Json() turns the path into a JSON string, which
    // backslashes would otherwise break.
    bool Import(const CString& file, CString& working, CString& name) {
        return Play(R"([{"file": )" + Json(file) + "}]",
                    [&] { return SelectAndImportPicture(&owner_, working, name); });
    }
};

TEST_F(PictureImportTest, AsksForAPictureAndWritesAThirtyTwoBitWorkingCopy) {
    // Two dots and an underscore in the name show the different rules: the working copy drops only
    // the last extension and keeps "my_sign.old", while the proposed name also turns the
    // underscore and the inner dot into hyphens.
    const CString jpeg = MakeJpeg("my_sign.old.jpg", 30, 20, 250, 250, 250);

    std::string error;
    // The script is installed by hand and not through Import(), because the recording driver has
    // to sit between the dialog and the scripted answers. It is declared before the scoped
    // installation and so outlives it.
    driver_ = ui::ScriptedDriver::FromJson(R"([{"file": )" + Json(jpeg) + "}]", error);
    RequestDriver request(*driver_);
    ui::ScopedUiDriver installed(request);
    CString working, name;
    ASSERT_TRUE(SelectAndImportPicture(&owner_, working, name));

    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.title, u"选择纹理图文件");
    EXPECT_EQ(request.filter,
              u"PNG (*.png)|*.png|TIFF (*.tif)|*.tif|JPEG format|*.jpg|位图文件 (*.bmp)|*.bmp|所有文件 "
              u"(*.*)|*.*||");
    EXPECT_EQ(request.fileName, u"*.png");
    EXPECT_EQ(request.extension, u"*.png");
    EXPECT_EQ(request.flags, 0u);

    EXPECT_EQ(name, u"my-sign-old");
    // In a folder of this process's own inside the temporary folder, under the Parts' name.
    const CString own = GetPrivateTempFolder();
    // The 7 is the length of the backslash plus "korax-". What follows differs between processes,
    // so only this beginning is compared.
    EXPECT_EQ(own.Left(Win(Temp()).GetLength() + 7), Win(Temp()) + u"\\korax-");
    EXPECT_EQ(working, own + u"\\my_sign.old.png") << "the folder's separator, then one more";
    CImage copy;
    ASSERT_EQ(copy.Load(working.View()), S_OK);
    EXPECT_EQ(copy.GetBPP(), 32);
    EXPECT_EQ(copy.GetWidth(), 30);
    EXPECT_EQ(copy.GetHeight(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(static_cast<const uint8_t*>(copy.GetPixelAddress(x, y))[3], 255) << x << "," << y;
    EXPECT_TRUE(Messages().empty());
    ExpectCleanRun();
}

TEST_F(PictureImportTest, RefusesWhatTheRuleDoesNotAcceptWithItsMessage) {
    // A real PNG is read back as bytes so that half of it can serve as the truncated case: its
    // beginning is still that of a PNG, but the picture data breaks off.
    const std::string png = [&] {
        MakePicture("whole.png", 16, 16, 24);
        return korax::test::ReadText(Sources() / "whole.png");
    }();
    struct Case {
        const char* what;
        CString file;
        const char16_t* message;
    } cases[] = {
        {"8-bit GIF", WriteFile("tiny.gif", kGif), kDepthTooLow},
        {"8-bit PNG", MakePicture("palette.png", 8, 8, 8), kDepthTooLow},
        {"text named .png", WriteFile("notes.png", "just some words, not a picture\n"), kUnsupported},
        {"truncated PNG", WriteFile("cut.png", png.substr(0, png.size() / 2)), kUnsupported},
        {"missing file", Win(Sources() / "gone.png"), kUnsupported},
    };
    for (const Case& c : cases) {
        // The preset text shows that a refused import leaves the caller's path as it was, so a
        // caller must go by the return value and not by whether the path is empty.
        CString working = u"untouched", name;
        EXPECT_FALSE(Import(c.file, working, name)) << c.what;
        EXPECT_EQ(working, u"untouched") << c.what;
        // Comparing the whole list also rules out a second message after the first.
        EXPECT_EQ(Messages(), std::vector<CString>{c.message}) << c.what;
        const auto& box = Driver().MessageBoxes().front();
        EXPECT_EQ(box.caption, u"TaveloMirun提示") << c.what;
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION)) << c.what;
        EXPECT_TRUE(FilesIn(Temp()).empty()) << c.what << ": no working copy";
    }
}

TEST_F(PictureImportTest, ReportsAWorkingCopyThatCannotBeWritten) {
    const CString picture = MakePicture("sign.png", 10, 10, 32);
    // The picture is 32-bit and loads, so the import gets past both earlier checks and fails only
    // when it writes the copy into a folder that does not exist.
    ASSERT_EQ(setenv("TMPDIR", (root_ / "no-such-folder").c_str(), 1), 0);
    CString working, name;
    EXPECT_FALSE(Import(picture, working, name));
    EXPECT_EQ(Messages(), std::vector<CString>{kStoreFailed});
    EXPECT_EQ(name, u"sign") << "the name is proposed before the picture is checked";
}

TEST_F(PictureImportTest, CancelShowsNothing) {
    CString working, name;
    // A null file in the script stands for a cancelled dialog. The import returns false as it does
    // for a refusal, but without a message, and the proposed name stays empty. A null owner window
    // is accepted too.
    EXPECT_FALSE(Play(R"([{"file": null}])", [&] { return SelectAndImportPicture(nullptr, working, name); }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(PictureImportTest, NeverOverwritesAPictureThatIsItsOwnWorkingCopyName) {
    // A PNG picked from the working copies' folder itself: the copy must not be the picked file,
    // which its owner deletes later.
    MakePicture("here.png", 12, 6, 24);
    const fs::path own = ToNativePath(GetPrivateTempFolder().View());
    // With this name in this folder, the usual working copy path would be the picked file itself.
    fs::copy_file(Sources() / "here.png", own / "here.png");
    CString working, name;
    ASSERT_TRUE(Import(Win(own / "here.png"), working, name));
    EXPECT_NE(ToNativePath(working.View()), (own / "here.png").string());
    // The copy moves on to "here (2).png" because the plain name is taken. Comparing the exact set
    // shows that the picked file is still there and that nothing else was left in the folder.
    EXPECT_EQ(FilesIn(own), (std::set<std::string>{"here.png", "here (2).png"}));
}

}  // namespace
}  // namespace signboard_tests
