// Loading pictures, the 32-bit working copy and the temporary files around it.

#include "plugin/signboards/picture_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "platform/paths.h"
#include "tests/plugin/signboards/fixtures.h"

using namespace KORAXAppLabel;
using fixtures::Bgra;

namespace {

// For the 7 x 5 picture the channels reach at most 60, 80 and 10, so nothing wraps, and swapped
// axes or channels change the values.
Bgra Gradient(int x, int y) {
    return Bgra{static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 20), static_cast<uint8_t>(x + y), 255};
}

}  // namespace

TEST(ConvertToPng32, TwentyFourBitPicturesGainAnOpaqueAlphaChannelAndKeepTheirColours) {
    fixtures::TempFolder folder;
    // A PNG and a BMP, both 24-bit as loaded.
    const CString png = fixtures::SavePicture(folder, "rgb.png", 7, 5, 24, Gradient);
    fixtures::Bytes bmp = fixtures::MakeBmp(7, 5, 24);
    // Pixel data begins after 14 bytes of file header and 40 of info header, and BMP rows are
    // stored from the bottom up, so offset 54 + 3 * 2 is the blue byte of x = 2 in the last row.
    // One odd pixel makes a flipped or shifted copy visible.
    bmp[54 + 3 * 2] = 0x40;  // bottom row, third pixel: blue 0x40
    const CString bmpPath = folder.Write("rgb.bmp", bmp);

    for (const CString& source : {png, bmpPath}) {
        CImage original = fixtures::LoadForCheck(source);
        ASSERT_EQ(original.GetBPP(), 24);
        // Both sources use the same target, so the second round also has to replace the copy left
        // by the first.
        const CString target = folder.WindowsFile("copy.data");  // the extension does not matter
        ASSERT_TRUE(ConvertToPng32(source, target)) << source.ToUtf8();
        CImage copy = fixtures::LoadForCheck(target);
        ASSERT_EQ(copy.GetBPP(), 32);
        ASSERT_EQ(copy.GetWidth(), 7);
        ASSERT_EQ(copy.GetHeight(), 5);
        int wrong = 0;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                Bgra expected = fixtures::PixelAt(original, x, y);
                // A 24-bit pixel stores no alpha, so the expected value is set here whatever the
                // lookup gave.
                expected.a = 255;
                // Counting the differences gives one failure for each picture instead of up to 35.
                wrong += fixtures::PixelAt(copy, x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << source.ToUtf8();
    }
}

TEST(ConvertToPng32, ThirtyTwoBitPicturesAreWrittenWithTheirAlpha) {
    fixtures::TempFolder folder;
    const auto pixel = [](int x, int y) {
        // Alpha runs from 0 at (0, 0) to 3 * 60 + 2 = 182 at (3, 2). Green stays 200 even where
        // alpha is 0, so a copy that cleared or premultiplied the colours of transparent pixels
        // would fail.
        return Bgra{static_cast<uint8_t>(x), 200, static_cast<uint8_t>(y), static_cast<uint8_t>(x * 60 + y)};
    };
    const CString source = fixtures::SavePicture(folder, "rgba.png", 4, 3, 32, pixel);
    const CString target = folder.WindowsFile("working.png");
    ASSERT_TRUE(ConvertToPng32(source, target));
    CImage copy = fixtures::LoadForCheck(target);
    ASSERT_EQ(copy.GetBPP(), 32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(fixtures::PixelAt(copy, x, y), pixel(x, y)) << x << "," << y;
    }
}

TEST(ConvertToPng32, RefusesEveryOtherDepthAndUnreadableSourcesWithoutTouchingTheTarget) {
    fixtures::TempFolder folder;
    CImage palette;
    ASSERT_TRUE(palette.Create(3, 3, 8));
    ASSERT_EQ(palette.Save(folder.WindowsFile("palette.png").View()), S_OK);
    fixtures::Bytes garbage(64, 0x5A);

    struct Case {
        const char* what;
        CString source;
        // Separates the two kinds of refusal: a picture that loads but has the wrong depth, and a
        // file that does not load at all. In the second case the image must also report a depth of
        // 0.
        int loadedDepth;  // 0: does not load
    };
    const Case cases[] = {
        {"8-bit palette PNG", folder.WindowsFile("palette.png"), 8},
        {"1-bit BMP", folder.Write("mono.bmp", fixtures::MakeBmp(5, 2, 1)), 1},
        {"4-bit BMP", folder.Write("16.bmp", fixtures::MakeBmp(5, 2, 4)), 4},
        {"16-bit BMP", folder.Write("hi.bmp", fixtures::MakeBmp(5, 2, 16)), 16},
        {"not a picture", folder.Write("garbage.png", garbage), 0},
        {"missing file", folder.WindowsFile("missing.png"), 0},
    };
    const std::string target = folder.NativeFile("target.png");
    const fixtures::Bytes before = {'k', 'e', 'e', 'p'};
    for (const Case& c : cases) {
        CImage loaded;
        EXPECT_EQ(LoadPicture(loaded, c.source), c.loadedDepth != 0) << c.what;
        EXPECT_EQ(loaded.GetBPP(), c.loadedDepth) << c.what;

        // Written afresh for each case, so damage done by one case does not show up in the next.
        // An existing target must keep its bytes, and a target that was absent must stay absent.
        folder.Write("target.png", before);
        EXPECT_FALSE(ConvertToPng32(c.source, folder.WindowsFile("target.png"))) << c.what;
        EXPECT_EQ(fixtures::ReadBytes(target), before) << c.what;
        EXPECT_FALSE(ConvertToPng32(c.source, folder.WindowsFile("absent.png"))) << c.what;
        EXPECT_FALSE(fixtures::Exists(folder.NativeFile("absent.png"))) << c.what;
    }
}

TEST(ConvertToPng32, FailsWhenTheTargetCannotBeWritten) {
    fixtures::TempFolder folder;
    const CString source = fixtures::SaveSolid(folder, "rgb.png", 2, 2, 24, Bgra{1, 2, 3, 255});
    // The source is a valid 24-bit picture, so only the missing folder can make this fail.
    EXPECT_FALSE(ConvertToPng32(source, folder.WindowsFile("no-such-folder\\copy.png")));
}

TEST(GetPictureSize, GivesTheSizeOfPicturesThatLoadAndLeavesTheOutputsOtherwise) {
    fixtures::TempFolder folder;
    const CString picture = fixtures::SaveSolid(folder, "wide.png", 9, 4, 32, Bgra{0, 0, 0, 0});
    int width = -1, height = -1;
    ASSERT_TRUE(GetPictureSize(picture, width, height));
    EXPECT_EQ(width, 9);
    EXPECT_EQ(height, 4);

    // No picture has a negative size, so finding -7 afterwards shows that neither failed call
    // wrote to the outputs. The empty path counts as a picture that does not load.
    width = height = -7;
    EXPECT_FALSE(GetPictureSize(folder.WindowsFile("missing.png"), width, height));
    EXPECT_FALSE(GetPictureSize(CString(), width, height));
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);
}

TEST(MakeTempFilePath, CreatesANewEmptyFileInTheTemporaryFolderNamedFromThePrefix) {
    fixtures::TempFolder folder;
    // Declared after the folder, so it is destroyed first, while the folder still exists.
    fixtures::TempDirOverride tmpdir(folder.Native());
    const CString first = MakeTempFilePath(u"AlphaPic_");
    const CString second = MakeTempFilePath(u"AlphaPic_");
    // The first call has already created its file, so the second has to pick another name even
    // though the prefix is the same.
    EXPECT_NE(first, second);
    for (const CString& path : {first, second}) {
        EXPECT_EQ(path.Left(folder.Windows().GetLength()), folder.Windows()) << path.ToUtf8();
        // Only the first three characters of the prefix reach the name, as with the Windows
        // GetTempFileName: "AlphaPic_" gives "Alp". They follow the folder text directly, so that
        // text already ends in a separator.
        EXPECT_EQ(path.Mid(folder.Windows().GetLength(), 3), CString(u"Alp")) << path.ToUtf8();
        EXPECT_EQ(path.Right(4).CompareNoCase(u".tmp"), 0) << path.ToUtf8();
        const std::string native = folder.NativeFile(path.Mid(folder.Windows().GetLength()).ToUtf8());
        EXPECT_TRUE(fixtures::Exists(native));
        EXPECT_TRUE(fixtures::ReadBytes(native).empty());
    }
}

TEST(MakeTempFilePath, FallsBackToTheFixedNameWhenNoFileCanBeCreated) {
    fixtures::TempFolder folder;
    fixtures::TempDirOverride tmpdir(folder.NativeFile("gone"));
    const CString expectedFolder = FromNativePath(folder.NativeFile("gone") + "/");
    // Here the result is only a name: the whole prefix plus a fixed ending, with no file behind
    // it. Callers cannot take a returned path as proof that the file exists, and the missing
    // folder is not created either.
    EXPECT_EQ(MakeTempFilePath(u"AlphaPic_"), expectedFolder + u"AlphaPic_Template.data");
    EXPECT_FALSE(fixtures::Exists(folder.NativeFile("gone")));
}

TEST(CFilesAutoDelete, DeletesItsFilesOnlyWhenDestroyedAndSkipsThoseAlreadyGone) {
    fixtures::TempFolder folder;
    const CString a = folder.Write("a.png", {1});
    const CString b = folder.Write("b.png", {2});
    const CString c = folder.Write("c.png", {3});
    {
        CFilesAutoDelete list;
        // The order matters: the file removed early and the one never made both come before c.png,
        // so a destructor that stopped at the first failed deletion would leave c.png behind.
        list.files = {a, b, folder.WindowsFile("never-made.png"), c};
        EXPECT_TRUE(fixtures::Exists(folder.NativeFile("a.png")));
        ASSERT_EQ(std::remove(folder.NativeFile("b.png").c_str()), 0);
    }
    EXPECT_FALSE(fixtures::Exists(folder.NativeFile("a.png")));
    EXPECT_FALSE(fixtures::Exists(folder.NativeFile("c.png")));

    // Through the base: the destructor is virtual.
    const CString d = folder.Write("d.png", {4});
    struct DialogFiles : CFilesAutoDelete {};
    // The pointer has the base type, so reset() deletes a derived object through it, and the list
    // is cleaned up on that path too.
    std::unique_ptr<CFilesAutoDelete> owner = std::make_unique<DialogFiles>();
    owner->files.push_back(d);
    owner.reset();
    EXPECT_FALSE(fixtures::Exists(folder.NativeFile("d.png")));
}
