// The platform's module resources and the plug-in's own artwork.

#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/picture/image.h"
#include "platform/resource_cursor.h"
#include "plugin/res/plugin_resources.h"
#include "tests/support/resource_modules.h"

using namespace KORAXAppLabel;
using Bytes = std::vector<uint8_t>;

namespace {

// The bytes are copied into a vector while the module set is still alive, so callers can keep and
// damage them after it is gone. A missing resource comes back as an empty vector, which the caller
// has to rule out before parsing.
Bytes PipetteFile() {
    korax::test::ResourceModules modules;
    const auto bytes = FindResource(modules.plugin(), ResourceType::Cursor, IDC_PIPETTE);
    return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes();
}

// Writes the low byte first whatever the machine's own byte order, so 0x1234 becomes 34 12.
// Nothing grows the vector: b must already reach past at + 1.
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
// Low half first, then the high half two bytes on. Signed arguments convert modulo 2^32, so -64 is
// stored as 0xFFFFFFC0.
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A cursor file with one 32-bit image of side x side whose pixels are (x, y, 0, alpha 200).
Bytes ColourCursor(int side, uint16_t hotX, uint16_t hotY) {
    // Four bytes per pixel means rows are always a multiple of four bytes and need no padding;
    // side 32 gives 4096 bytes.
    const size_t rows = static_cast<size_t>(side) * side * 4;
    // The AND mask has one bit per pixel with rows rounded up to four bytes: side 16 takes 4 bytes
    // a row and 64 in all, side 32 takes 128. It stays zero, so no pixel is masked out.
    const size_t mask = static_cast<size_t>((side + 31) / 32 * 4) * side;
    Bytes image(40 + rows + mask, 0);
    Put32(image, 0, 40);
    Put32(image, 4, side);
    // The header's height covers the colour rows and the mask rows stacked together, hence twice
    // the side. Several malformed cases below depend on this doubling.
    Put32(image, 8, side * 2);
    Put16(image, 12, 1);
    Put16(image, 14, 32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Rows are stored bottom-up, so picture row y goes to stored row side - 1 - y; with
            // side 32, row 0 lands in row 31. Within a pixel the order is blue, green, red, alpha,
            // which puts x in blue and y in green and leaves red at zero.
            uint8_t* p = &image[40 + (static_cast<size_t>(side - 1 - y) * side + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[3] = 200;
        }
    }
    // 6 bytes of directory header plus one 16-byte entry. The image follows directly, which is why
    // its offset is written as 22.
    Bytes file(22, 0);
    // Type 2 marks a cursor; 1 would be an icon. The next field is the number of entries.
    Put16(file, 2, 2);
    Put16(file, 4, 1);
    file[6] = static_cast<uint8_t>(side);
    file[7] = static_cast<uint8_t>(side);
    // In a cursor entry these two fields are the hot spot. An icon entry uses the same bytes for
    // planes and bit count.
    Put16(file, 10, hotX);
    Put16(file, 12, hotY);
    Put32(file, 14, static_cast<uint32_t>(image.size()));
    Put32(file, 18, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace

// The same lookups are run twice, first with the host's handle current and then with the
// plug-in's. AfxFindResourceHandle hands back the current handle even when that module lacks the
// resource, so the failure only appears in the lookup that follows.
TEST(ModuleResources, AreFoundOnlyInTheModuleThatIsTheCurrentResourceHandle) {
    korax::test::ResourceModules modules;

    // The host's handle is current: the plug-in's resources are not there.
    EXPECT_EQ(AfxFindResourceHandle(IDB_CHECKERBOARD, ResourceType::Bitmap), modules.host());
    EXPECT_FALSE(FindResource(modules.host(), ResourceType::Bitmap, IDB_CHECKERBOARD));
    EXPECT_EQ(LoadBitmap(AfxFindResourceHandle(IDB_CLOSE_BUTTON, ResourceType::Bitmap), IDB_CLOSE_BUTTON),
              nullptr);
    EXPECT_EQ(LoadCursor(AfxFindResourceHandle(IDC_PIPETTE, ResourceType::Cursor), IDC_PIPETTE), nullptr);
    CImage picture;
    EXPECT_FALSE(LoadDibResource(AfxGetResourceHandle(), IDB_CHECKERBOARD, picture));
    // A failed load must leave the image empty, not half built.
    EXPECT_TRUE(picture.IsNull());

    modules.UsePlugin();
    EXPECT_TRUE(FindResource(AfxFindResourceHandle(IDB_CHECKERBOARD, ResourceType::Bitmap),
                             ResourceType::Bitmap, IDB_CHECKERBOARD));
    EXPECT_NE(LoadCursor(AfxFindResourceHandle(IDC_PIPETTE, ResourceType::Cursor), IDC_PIPETTE), nullptr);

    // Type and id both count; the executable (null handle) has none.
    EXPECT_FALSE(FindResource(modules.plugin(), ResourceType::Cursor, IDB_CHECKERBOARD));
    EXPECT_FALSE(FindResource(modules.plugin(), ResourceType::Bitmap, 1));
    EXPECT_FALSE(FindResource(nullptr, ResourceType::Bitmap, IDB_CHECKERBOARD));
}

TEST(ModuleResources, AModuleOfTheSameFileFindsTheRegisteredTable) {
    korax::test::ResourceModules modules;
    // Registering a file again gives a new handle; its lookups still find the file's resources.
    const HMODULE again = RegisterModule(u"Z:\\OPT\\korax\\plugins\\koraxapplabel.dll");
    const HMODULE other = RegisterModule(u"Z:\\opt\\korax\\plugins\\Other.dll");
    ASSERT_NE(again, modules.plugin());
    EXPECT_TRUE(FindResource(again, ResourceType::Bitmap, IDB_CLOSE_BUTTON));
    // Both handles give the very same cursor, so loaded cursors are shared per file and not per
    // module handle.
    EXPECT_EQ(LoadCursor(again, IDC_PIPETTE), LoadCursor(modules.plugin(), IDC_PIPETTE));
    EXPECT_FALSE(FindResource(other, ResourceType::Bitmap, IDB_CLOSE_BUTTON));
    UnregisterModule(again);
    UnregisterModule(other);
}

TEST(ModuleResources, RegistrationCopiesTheBytesAndUnregisteringDropsThemWithTheirCursors) {
    const HMODULE module = RegisterModule(u"Z:\\opt\\korax\\plugins\\Copy.dll");
    Bytes cursor = ColourCursor(32, 3, 4);
    Bytes dib = {1, 2, 3};
    // The entries only point into the two vectors, so those must stay alive and unmoved for as
    // long as entries is used, which includes the refused registration at the end of the test.
    const ResourceEntry entries[] = {{ResourceType::Cursor, 7, cursor.data(), cursor.size()},
                                     {ResourceType::Dialog, 9, dib.data(), dib.size()}};
    ASSERT_TRUE(RegisterModuleResources(module, entries));
    // Assigning the same length reuses the vector's storage: the bytes behind the entry change
    // while its pointer stays valid. A registry that kept the pointer would now answer 0, 0, 0.
    dib.assign(3, 0);  // the registry holds its own copy
    const auto dialog = FindResource(module, ResourceType::Dialog, 9);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Bytes(dialog->begin(), dialog->end()), (Bytes{1, 2, 3}));

    // A later entry of the same type and id replaces the earlier one.
    const uint8_t replacement[] = {9};
    const ResourceEntry update[] = {{ResourceType::Dialog, 9, replacement, 1}};
    ASSERT_TRUE(RegisterModuleResources(module, update));
    EXPECT_EQ(FindResource(module, ResourceType::Dialog, 9)->size(), 1u);

    // Loaded before the resources are dropped, so that the test can show an already issued handle
    // going dead as well as new lookups failing.
    const HCURSOR loaded = LoadCursor(module, 7);
    ASSERT_NE(loaded, nullptr);
    UnregisterModuleResources(module);
    CursorShape shape;
    EXPECT_FALSE(GetCursorShape(loaded, shape));
    EXPECT_FALSE(FindResource(module, ResourceType::Cursor, 7));
    EXPECT_EQ(LoadCursor(module, 7), nullptr);

    // Refused registrations register nothing.
    const ResourceEntry broken[] = {{ResourceType::Bitmap, 1, nullptr, 4}};
    EXPECT_FALSE(RegisterModuleResources(module, broken));
    EXPECT_FALSE(RegisterModuleResources(nullptr, entries));
    EXPECT_FALSE(FindResource(module, ResourceType::Bitmap, 1));
    UnregisterModule(module);
}

TEST(PluginArtwork, CheckerboardIsEightPixelSquaresOfGreyAndWhiteWithGreyAtTheTopLeft) {
    korax::test::ResourceModules modules;
    CImage board;
    ASSERT_TRUE(LoadDibResource(modules.plugin(), IDB_CHECKERBOARD, board));
    ASSERT_EQ(board.GetWidth(), 80);
    ASSERT_EQ(board.GetHeight(), 80);
    EXPECT_EQ(board.GetBPP(), 24);
    int wrong = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            // Integer division numbers the squares. Pixel (8, 0) gives 1 + 0, odd and so white;
            // (8, 8) gives 1 + 1, even and so grey again.
            const COLORREF expected = (x / 8 + y / 8) % 2 == 0 ? RGB(231, 231, 231) : RGB(255, 255, 255);
            // Mismatches are counted and checked once, so a wrong picture gives one failure with a
            // number instead of up to 6400 messages.
            wrong += board.GetPixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PluginArtwork, CloseButtonIsAnOpaqueSixteenPixelSquare) {
    korax::test::ResourceModules modules;
    CImage button;
    ASSERT_TRUE(LoadDibResource(modules.plugin(), IDB_CLOSE_BUTTON, button));
    EXPECT_EQ(button.GetWidth(), 16);
    EXPECT_EQ(button.GetHeight(), 16);
    EXPECT_EQ(button.GetBPP(), 24);
    EXPECT_EQ(button.GetPixel(0, 0), RGB(211, 200, 203));
    EXPECT_EQ(button.GetPixel(15, 15), RGB(211, 200, 203));

    // As a device bitmap it has the screen's 32 bits, every pixel opaque.
    const HBITMAP bitmap = LoadBitmap(modules.plugin(), IDB_CLOSE_BUTTON);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 16);
    // The sign of the height only tells the row order, which does not matter here.
    EXPECT_EQ(std::abs(info.bmHeight), 16);
    EXPECT_EQ(info.bmBitsPixel, 32);
    const auto* bits = static_cast<const uint8_t*>(info.bmBits);
    int translucent = 0;
    // At 32 bits a row of 16 pixels is exactly 64 bytes with no padding, so the 256 pixels can be
    // walked as one run. Byte 3 of each is its alpha.
    for (int i = 0; i < 16 * 16; ++i) translucent += bits[i * 4 + 3] != 255;
    EXPECT_EQ(translucent, 0);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(PluginArtwork, PipetteIsAMonochromeCursorWithItsHotSpotOnItsBlackTip) {
    korax::test::ResourceModules modules;
    const HCURSOR cursor = LoadCursor(modules.plugin(), IDC_PIPETTE);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(LoadCursor(modules.plugin(), IDC_PIPETTE), cursor);  // shared

    CursorShape shape;
    ASSERT_TRUE(GetCursorShape(cursor, shape));
    EXPECT_EQ(shape.width, 32);
    EXPECT_EQ(shape.height, 32);
    EXPECT_EQ(shape.hotSpot.x, 15);
    EXPECT_EQ(shape.hotSpot.y, 16);
    EXPECT_TRUE(shape.monochrome);
    // Masks and colours hold one element per pixel, row by row, so the hot spot (15, 16) is
    // element 16 * 32 + 15 = 527.
    const size_t tip = 16 * 32 + 15;
    // AND 0 with colour black paints a black pixel; AND 1 would let the screen show through.
    EXPECT_EQ(shape.andMask[tip], 0);
    EXPECT_EQ(shape.colour[tip].rgbRed | shape.colour[tip].rgbGreen | shape.colour[tip].rgbBlue, 0);
    // The pipette lies up and to the right of its tip; the lower left corner is see-through.
    EXPECT_EQ(shape.andMask[31 * 32 + 0], 1);
    EXPECT_EQ(shape.andMask[4 * 32 + 26], 0);

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 15u);
    EXPECT_EQ(info.yHotspot, 16u);
    // A monochrome cursor has no colour bitmap. Both masks share one bitmap of double height,
    // which is why 64 rows are expected below for a 32 pixel cursor.
    EXPECT_EQ(info.hbmColor, nullptr);
    BITMAP mask{};
    ASSERT_NE(GetObject(info.hbmMask, sizeof mask, &mask), 0);
    EXPECT_EQ(mask.bmWidth, 32);
    EXPECT_EQ(mask.bmHeight, 64);  // AND mask above XOR mask
    EXPECT_EQ(mask.bmBitsPixel, 1);
    // GetIconInfo creates the mask bitmap for its caller, who has to delete it. With no colour
    // bitmap there is nothing else to release.
    EXPECT_TRUE(DeleteObject(info.hbmMask));
}

TEST(CursorFile, ColourImagesKeepTheirPixelsAndThePreferredSizeIsChosen) {
    const Bytes small = ColourCursor(16, 1, 2);
    const Bytes large = ColourCursor(32, 15, 16);
    // One file with both images: directory of two entries, then the images.
    Bytes both(6 + 32, 0);
    Put16(both, 2, 2);
    Put16(both, 4, 2);
    // Each single-image file starts with 22 bytes of directory, so the rest is its image: 40 +
    // 1024 + 64 = 1128 bytes for the small one.
    const size_t smallImage = small.size() - 22, largeImage = large.size() - 22;
    // Only the 16-byte directory entries are taken over, to positions 6 and 22. They bring their
    // sizes and hot spots along, but also offsets that are wrong in the combined file.
    std::copy(small.begin() + 6, small.begin() + 22, both.begin() + 6);
    std::copy(large.begin() + 6, large.begin() + 22, both.begin() + 22);
    // The offset field is 12 bytes into an entry. The images now start behind the 38-byte
    // directory, at 38 and at 38 + 1128 = 1166.
    Put32(both, 6 + 12, 38);
    Put32(both, 22 + 12, static_cast<uint32_t>(38 + smallImage));
    both.insert(both.end(), small.begin() + 22, small.end());
    both.insert(both.end(), large.begin() + 22, large.end());
    ASSERT_EQ(both.size(), 38 + smallImage + largeImage);

    const auto preferred = resources::ParseCursorFile(both, 32);
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->width, 32);
    EXPECT_EQ(preferred->hotSpot.x, 15);
    EXPECT_FALSE(preferred->monochrome);
    // Row 5, column 7: ColourCursor put x in blue and y in green, so a flipped or transposed image
    // would show up as different values here.
    const RGBQUAD pixel = preferred->colour[5 * 32 + 7];
    EXPECT_EQ(pixel.rgbBlue, 7);
    EXPECT_EQ(pixel.rgbGreen, 5);
    EXPECT_EQ(pixel.rgbReserved, 200);

    // Neither image is 48 wide. The answer is the 16 pixel image, first in the directory, although
    // 32 would be nearer.
    const auto fallback = resources::ParseCursorFile(both, 48);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->width, 16);
    EXPECT_EQ(fallback->hotSpot.y, 2);
}

TEST(CursorFile, MalformedFilesAreRefused) {
    const Bytes good = ColourCursor(32, 15, 16);
    ASSERT_TRUE(resources::ParseCursorFile(good));
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Each case changes one thing in a fresh copy of the good file. Offsets written as 22 + n are
    // fields of the image header: width at 4, height at 8, planes at 12, bits at 14 and
    // compression at 16. Offsets below 22 are in the directory.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"icon, not cursor", [](Bytes& b) { Put16(b, 2, 1); }},
        {"no entries", [](Bytes& b) { Put16(b, 4, 0); }},
        {"more entries than bytes", [](Bytes& b) { Put16(b, 4, 60000); }},
        {"image beyond the end", [](Bytes& b) { Put32(b, 18, 1u << 30); }},
        {"image size wraps", [](Bytes& b) { Put32(b, 14, 0xFFFFFFF0u); }},
        {"cut in the pixels", [](Bytes& b) { b.resize(b.size() - 200); }},
        {"cut in the header", [](Bytes& b) { b.resize(22 + 20); }},
        {"header size beyond", [](Bytes& b) { Put32(b, 22, 1u << 20); }},
        {"zero width", [](Bytes& b) { Put32(b, 22 + 4, 0); }},
        {"negative width", [](Bytes& b) { Put32(b, 22 + 4, 0xFFFFFFE0u); }},
        {"huge width", [](Bytes& b) { Put32(b, 22 + 4, 100000); }},
        {"odd height", [](Bytes& b) { Put32(b, 22 + 8, 63); }},
        {"top-down", [](Bytes& b) { Put32(b, 22 + 8, static_cast<uint32_t>(-64)); }},
        {"three bits", [](Bytes& b) { Put16(b, 22 + 14, 3); }},
        {"compressed", [](Bytes& b) { Put32(b, 22 + 16, 1); }},
        {"two planes", [](Bytes& b) { Put16(b, 22 + 12, 2); }},
        {"broken PNG image",
         [](Bytes& b) {
             // Only the eight signature bytes are written, so the image announces itself as PNG
             // while what follows is still bitmap data that cannot be decoded as one.
             const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
             std::copy(signature, signature + 8, b.begin() + 22);
         }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(resources::ParseCursorFile(bytes)) << c.what;
    }

    // A palette larger than the depth allows.
    Bytes pipette = PipetteFile();
    ASSERT_FALSE(pipette.empty());
    // Parsing it undamaged first shows that the refusal below comes from the changed field alone.
    ASSERT_TRUE(resources::ParseCursorFile(pipette));
    // Byte 32 of the image header is the number of palette colours. A one-bit image can use two at
    // most, so 3 is one too many.
    Put32(pipette, 22 + 32, 3);
    EXPECT_FALSE(resources::ParseCursorFile(pipette));
}
