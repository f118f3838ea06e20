/*
 * Builds what the overlay tests feed the plug-in: picture files, bitmap resources, settings and a
 * view size. A pixel callback supplies colours with red in the lowest byte, and the writers store
 * them blue first, as bitmaps hold them. Formats the platform's encoder is not used for are put
 * together byte by byte, with rows padded to four bytes. The fixture sizes the view before
 * attaching the plug-in, and later size changes must reach both the host environment and the
 * plug-in's stored metrics.
 */
#include "tests/plugin/overlays/overlay_fixture.h"

#include <cstdlib>
#include <fstream>

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "platform/resources.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/app.h"
#include "plugin/state/host_metrics.h"

namespace overlay_test {

namespace {

// Writes the low size bytes, lowest first: 0x7C00 with size 2 gives 00 7C. The size must not
// exceed 4, the width of the value.
void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Binary mode keeps bytes equal to a line feed from being expanded. The folder must exist already,
// and a failed assertion leaves only this helper, not the calling test.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

}  // namespace

void SavePicture(const std::filesystem::path& file, int width, int height, int bitsPerPixel,
                 const PixelAt& pixel) {
    CImage picture;
    ASSERT_TRUE(
        picture.Create(width, height, bitsPerPixel, bitsPerPixel == 32 ? CImage::createAlphaChannel : 0));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const uint32_t rgba = pixel(column, row);
            auto* bytes = static_cast<uint8_t*>(picture.GetPixelAddress(column, row));
            // A palette picture has one byte per pixel; going on would overwrite its neighbours.
            if (bitsPerPixel == 8) {
                bytes[0] = static_cast<uint8_t>(rgba & 0xFF);
                continue;
            }
            // Opaque red, 0xFF0000FF, is stored as 00 00 FF FF.
            bytes[0] = static_cast<uint8_t>(rgba >> 16);
            bytes[1] = static_cast<uint8_t>(rgba >> 8);
            bytes[2] = static_cast<uint8_t>(rgba);
            if (bitsPerPixel == 32) bytes[3] = static_cast<uint8_t>(rgba >> 24);
        }
    }
    ASSERT_EQ(picture.Save(FromNativePath(file.string()).View()), S_OK) << file;
}

void SaveBmp16(const std::filesystem::path& file, int width, int height) {
    // Rounds the row up to a multiple of four: 3 pixels take 6 bytes and become 8.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 2 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    std::string bytes = "BM";
    // File size: a 14-byte file header, a 40-byte info header, then the pixels, which start at
    // byte 54.
    PutLittleEndian(bytes, 14 + 40 + imageBytes, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 14 + 40, 4);
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, static_cast<uint32_t>(width), 4);
    PutLittleEndian(bytes, static_cast<uint32_t>(height), 4);
    PutLittleEndian(bytes, 1, 2);   // planes
    PutLittleEndian(bytes, 16, 2);  // bits per pixel
    PutLittleEndian(bytes, 0, 4);   // no compression: 5-5-5
    PutLittleEndian(bytes, imageBytes, 4);
    for (int i = 0; i < 4; ++i) PutLittleEndian(bytes, 0, 4);
    // Fills the padding too; imageBytes is a multiple of four, so halving it loses nothing.
    for (uint32_t i = 0; i < imageBytes / 2; ++i) PutLittleEndian(bytes, 0x7C00, 2);  // red
    WriteFile(file, bytes);
}

// Starts at the info header: a bitmap resource has no 14-byte file header.
std::string MakePackedDib24(int width, int height, const PixelAt& pixel) {
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    std::string bytes;
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, static_cast<uint32_t>(width), 4);
    PutLittleEndian(bytes, static_cast<uint32_t>(height), 4);  // bottom-up
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 24, 2);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, rowBytes * static_cast<uint32_t>(height), 4);
    for (int i = 0; i < 4; ++i) PutLittleEndian(bytes, 0, 4);
    // A positive height means the bottom row is stored first.
    for (int row = height - 1; row >= 0; --row) {
        for (int column = 0; column < width; ++column) {
            const uint32_t rgba = pixel(column, row);
            bytes.push_back(static_cast<char>(rgba >> 16));
            bytes.push_back(static_cast<char>(rgba >> 8));
            bytes.push_back(static_cast<char>(rgba));
        }
        // Five pixels take 15 bytes in a row of 16, so one zero byte is added.
        bytes.append(rowBytes - static_cast<uint32_t>(width) * 3, '\0');
    }
    return bytes;
}

// Returns a value, so it cannot use a fatal assertion; a position outside the picture fails the
// test and yields a marker without reading past the pixels.
uint32_t PixelOf(const RgbaImage& image, uint32_t column, uint32_t row) {
    EXPECT_LT(column, image.width);
    EXPECT_LT(row, image.height);
    if (column >= image.width || row >= image.height) return 0xDEADBEEF;
    return image.pixels[static_cast<size_t>(row) * image.width + column];
}

// Fatal assertions cannot be used in a constructor, so a failed attach is only recorded here and
// the test goes on.
OverlayTest::OverlayTest() {
    host.Environment().SetViewSize(1600, 900);
    EXPECT_TRUE(host.Attach());
}

CString OverlayTest::Windows(const std::filesystem::path& native) const {
    return FromNativePath(native.string());
}

void OverlayTest::SetSetting(const char16_t* section, const char16_t* key, const char16_t* value) {
    KORAXAppLabel::WriteSetting(section, key, value);
}

void OverlayTest::InstallCloseButton(int width, int height, const PixelAt& pixel) {
    static std::string dib;  // the platform copies the bytes; kept only while registering
    dib = MakePackedDib24(width, height, pixel);
    // The entry points into dib's buffer, so dib must not change until registering is done.
    const ResourceEntry entry{ResourceType::Bitmap, 3061, reinterpret_cast<const uint8_t*>(dib.data()),
                              dib.size()};
    ASSERT_NE(KORAXAppLabel::GetPluginResourceHandle(), nullptr);
    ASSERT_TRUE(RegisterModuleResources(KORAXAppLabel::GetPluginResourceHandle(), ResourceTable(&entry, 1)));
}

// The environment supplies the new size, and the plug-in uses it only after measuring again.
void OverlayTest::SetClientSize(int width, int height) {
    host.Environment().SetViewSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    KORAXAppLabel::UpdateClientSize();
}

}  // namespace overlay_test
