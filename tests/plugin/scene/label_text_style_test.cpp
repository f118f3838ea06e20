/*
 * Checks how LoadLabelTextStyle turns the text values of the style file into font fields and a
 * colour, and how GetLabelTextColor makes that colour opaque for the renderer. Tests write keys
 * with the fixture's SetStyle, load, and then compare both the packed number and its bytes in
 * memory. Keys that are not in the file give defaults, and each load reads the file again.
 */
#include "plugin/scene/label_text_style.h"

#include <cstring>
#include <filesystem>

#include "host/model/describe.h"
#include "tests/plugin/scene/scene_fixture.h"
#include "tests/support/files.h"

namespace scene_test {
namespace {

using KORAXAppLabel::GetLabelTextColor;
using KORAXAppLabel::LabelTextStyle;
using KORAXAppLabel::LoadLabelTextStyle;

class LabelTextStyleTest : public SceneModelTest {};

// The four bytes a colour lies in memory as.
std::vector<uint8_t> Bytes(uint32_t color) {
    uint8_t bytes[4];
    // Copying the bytes shows the order in memory: on a little-endian machine 0x002C00FF lies as
    // FF 00 2C 00, red first.
    std::memcpy(bytes, &color, 4);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

TEST_F(LabelTextStyleTest, NoFileGivesTheDefaultsWithEmptyFaceAndWritesNothing) {
    LabelTextStyle style;
    // The struct is dirtied first, so the comparison fails if the load merely fills in some fields
    // and leaves old contents in the others.
    std::memset(style.font.lfFaceName, 'x', sizeof style.font.lfFaceName);
    style.font.lfUnderline = 9;
    const auto settings = Root() / "Config.ini";
    const bool settingsBefore = std::filesystem::exists(settings);
    // Existence and contents are taken before and after the load, so a load that creates the file
    // or writes defaults into it is noticed whether or not the file was there.
    const auto bytesBefore = korax::test::ReadBytes(settings);
    LoadLabelTextStyle(style);

    LOGFONTA expected;
    expected.lfHeight = -25;
    expected.lfWidth = 10;
    expected.lfWeight = 500;
    expected.lfCharSet = 134;
    expected.lfOutPrecision = 3;
    expected.lfClipPrecision = 2;
    expected.lfQuality = 2;
    expected.lfPitchAndFamily = 2;
    EXPECT_EQ(style.font, expected);  // includes the face name: 32 zero bytes
    EXPECT_EQ(style.color, 0x00FFFFFFu);
    // The stored colour has a zero top byte; alpha 255 is added only when the colour is fetched.
    EXPECT_EQ(Bytes(GetLabelTextColor(style)), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(KORAXAppLabel::kLabelTextBackground), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(std::filesystem::exists(settings), settingsBefore);
    EXPECT_EQ(korax::test::ReadBytes(settings), bytesBefore);
}

TEST_F(LabelTextStyleTest, ValuesConvertAsDecimalIntegersAndBytesKeepTheirLowEightBits) {
    SetStyle(u"ColorR", u"255");
    SetStyle(u"ColorG", u"0");
    // A byte keeps the value modulo 256: 300 - 256 = 44, which is 0x2C.
    SetStyle(u"ColorB", u"300");       // wraps to 44
    SetStyle(u"lfItalic", u"257");     // wraps to 1
    SetStyle(u"lfCharSet", u"256");    // wraps to 0
    SetStyle(u"lfHeight", u"abc");     // no digits: 0
    SetStyle(u"lfWidth", u"  -12px");  // blanks, sign, digits, then the rest is ignored
    SetStyle(u"lfWeight", u"+700");
    SetStyle(u"lfEscapement", u"-1");  // 32-bit fields keep the whole value
    SetStyle(u"lfQuality", u"-1");     // 8-bit field: 255
    // Only 29 characters count: the trailing 7 is cut off.
    SetStyle(u"lfOrientation", u"000000000000000000000000000007");

    LabelTextStyle style;
    LoadLabelTextStyle(style);
    // Red is the lowest byte, green the next, blue the third: 255, 0 and 44 pack to 0x002C00FF.
    EXPECT_EQ(style.color, 0x002C00FFu);
    EXPECT_EQ(Bytes(GetLabelTextColor(style)), (std::vector<uint8_t>{0xFF, 0x00, 0x2C, 0xFF}));
    EXPECT_EQ(style.font.lfItalic, 1);
    EXPECT_EQ(style.font.lfCharSet, 0);
    EXPECT_EQ(style.font.lfHeight, 0);
    EXPECT_EQ(style.font.lfWidth, -12);
    EXPECT_EQ(style.font.lfWeight, 700);
    EXPECT_EQ(style.font.lfEscapement, -1);
    EXPECT_EQ(style.font.lfQuality, 255);
    EXPECT_EQ(style.font.lfOrientation, 0);
    EXPECT_EQ(style.font.lfPitchAndFamily, 2);  // untouched keys keep their defaults
}

TEST_F(LabelTextStyleTest, PureRedIsHandedOverAsRedOpaqueBytes) {
    SetStyle(u"ColorR", u"255");
    SetStyle(u"ColorG", u"0");
    SetStyle(u"ColorB", u"0");
    LabelTextStyle style;
    LoadLabelTextStyle(style);
    EXPECT_EQ(style.color, 0x000000FFu);
    EXPECT_EQ(Bytes(GetLabelTextColor(style)), (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
}

TEST_F(LabelTextStyleTest, EveryLoadReadsTheFileAfresh) {
    LabelTextStyle style;
    LoadLabelTextStyle(style);
    EXPECT_EQ(style.color, 0x00FFFFFFu);
    SetStyle(u"ColorG", u"16");
    // The same object is loaded again. Green 16 is 0x10 in the middle byte, while red and blue
    // have no key and stay at their default 0xFF.
    LoadLabelTextStyle(style);
    EXPECT_EQ(style.color, 0x00FF10FFu);
}

}  // namespace
}  // namespace scene_test
