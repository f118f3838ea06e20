// The cached groups: what a first read stores and writes back, how long a read stays valid, the
// clock wrapping at 2^32, and the colour channels kept as their low byte.

#include "plugin/settings/cached_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "settings_test_support.h"

namespace KORAXAppLabel {
namespace {

using settings_test::Clock;
using settings_test::SettingsFileTest;

// Each group's values in one comparable text.
std::string NorthLabelSnapshot() {
    CString name;
    // Starts at a value no setting here gives, so a read that leaves the height untouched shows up
    // in the text.
    double height = -1;
    EXPECT_TRUE(ReadNorthLabelConfig(name, height));
    return name.ToUtf8() + "|" + std::to_string(height);
}
std::string SweepSnapshot() {
    return std::to_string(ReadSweepTextHeight());
}
std::string ColorSnapshot() {
    const TextColors colors = ReadTextColors();
    return std::to_string(colors.text) + "|" + std::to_string(colors.background);
}
std::string ViewportSnapshot() {
    const ViewportMapConfig c = ReadViewportConfig();
    return std::to_string(c.widthPixels) + "|" + std::to_string(c.heightPixels) + "|" +
           std::to_string(c.rangeScale) + "|" + std::to_string(c.innerNorthLabelWidthPixels) + "|" +
           c.cameraPicture.ToUtf8() + "|" + std::to_string(c.cameraWidthPixels) + "|" +
           std::to_string(c.alpha);
}

// One cached group: how long a read stays valid, and one setting whose edited value is sure to
// change the snapshot once the file is read again.
struct Group {
    const char* name;
    uint32_t intervalMs;
    std::function<std::string()> snapshot;
    const char16_t* section;
    const char16_t* key;
    const char16_t* edited;
};

// Each edited value differs from the default, such as 40 against 24 or 99 against 200, and also
// from the "1" that the interval test leaves in the file. Without that a fresh read could look
// like a cached one.
const Group kGroups[] = {
    {"north arrow", 1500, NorthLabelSnapshot, u"NorthLabel", u"PictureName", u"North2.png"},
    {"sweep text height", 1500, SweepSnapshot, u"SweepLabelConfig", u"HeightPixel", u"40"},
    {"text colours", 3000, ColorSnapshot, u"TextBackColorConfig", u"Blue", u"7"},
    {"viewport map", 3000, ViewportSnapshot, u"ViewportConfig", u"Alpha", u"99"},
};

TEST_F(SettingsFileTest, FirstReadsGiveTheDefaultsAndWriteThemBack) {
    // std::to_string prints a double with six decimals, hence 80.000000 here and 1.200000 below,
    // while the file receives the short forms 80 and 1.2.
    EXPECT_EQ(NorthLabelSnapshot(), "NorthLabel.png|80.000000");
    EXPECT_EQ(SweepSnapshot(), "24");
    const TextColors colors = ReadTextColors();
    EXPECT_EQ(colors.text, MakeRgbaColor(255, 255, 255, 255));
    EXPECT_EQ(colors.background, MakeRgbaColor(55, 171, 240, 0));
    EXPECT_EQ(ViewportSnapshot(), "390|260|1.200000|32|Camera.png|32|200");

    struct Written {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    } written[] = {
        {u"NorthLabel", u"PictureName", u"NorthLabel.png"},
        {u"NorthLabel", u"ViewHeightPixels", u"80"},
        {u"SweepLabelConfig", u"HeightPixel", u"24"},
        {u"TextColorConfig", u"Red", u"255"},
        {u"TextColorConfig", u"Alpha", u"255"},
        {u"TextBackColorConfig", u"Red", u"55"},
        {u"TextBackColorConfig", u"Green", u"171"},
        {u"TextBackColorConfig", u"Blue", u"240"},
        {u"TextBackColorConfig", u"Alpha", u"0"},
        {u"ViewportConfig", u"ViewportWidthPixels", u"390"},
        {u"ViewportConfig", u"ViewportHeightPixels", u"260"},
        {u"ViewportConfig", u"ViewportRangeScale", u"1.2"},
        {u"ViewportConfig", u"InnerNorthLabelWidthPixels", u"32"},
        {u"ViewportConfig", u"CameraPicture", u"Camera.png"},
        {u"ViewportConfig", u"CameraWidthPixels", u"32"},
        {u"ViewportConfig", u"Alpha", u"200"},
    };
    // The reads above ran without these keys in the file, so each value found now was written back
    // by the read that fell back to its default.
    for (const Written& w : written)
        EXPECT_EQ(InFile(w.section, w.key), w.value)
            << CString(w.section).ToUtf8() << "/" << CString(w.key).ToUtf8();
}

TEST_F(SettingsFileTest, GroupsKeepTheirValuesForTheirInterval) {
    // Start each group just before the clock wraps, so the interval spans 2^32 for one of them.
    const uint32_t starts[] = {Clock(), 0xFFFFFFFFu - 700u};
    // The second start lies 701 ms before the wrap. A group of 1500 ms is then due at clock value
    // 799 and one of 3000 ms at 2299, so validity has to be judged by the unsigned difference and
    // not by comparing the two times.
    for (uint32_t start : starts) {
        for (const Group& group : kGroups) {
            SCOPED_TRACE(std::string(group.name) + " from " + std::to_string(start));
            Clock() = start;
            // This read has to be a fresh one, as it starts the interval. In the second round it
            // finds the "1" left by the first, which the edit below changes again.
            const std::string first = group.snapshot();
            Edit(group.section, group.key, group.edited);

            // One millisecond short of the interval the old value is still served, although the
            // file already holds the new one.
            Clock() = start + group.intervalMs - 1;
            EXPECT_EQ(group.snapshot(), first);

            Clock() = start + group.intervalMs;
            // Exactly at the interval the group is due. The cached read one millisecond earlier
            // did not extend it, since only a real read sets the time.
            const std::string second = group.snapshot();
            EXPECT_NE(second, first);

            // The due read restarts the interval.
            Edit(group.section, group.key, u"1");
            // Counted from the second read this is again one millisecond short: for 1500 ms the
            // clock stands at 2999 after the start, which is 1499 after the read at 1500.
            Clock() = start + 2 * group.intervalMs - 1;
            EXPECT_EQ(group.snapshot(), second);
        }
        Clock() += 1'000'000u;
    }
}

TEST_F(SettingsFileTest, CachedReadsLeaveTheFileAlone) {
    // Fills all groups and leaves the written defaults in the file, so there is something to
    // remove.
    for (const Group& group : kGroups) group.snapshot();
    std::filesystem::remove(settings_test::HostFolder().Native("Config.ini"));
    // Must stay below the shortest interval, 1500 ms, so that all four groups are still valid. A
    // group that read again would write its defaults and bring the file back.
    Clock() += 1499;
    for (const Group& group : kGroups) group.snapshot();
    EXPECT_FALSE(std::filesystem::exists(settings_test::HostFolder().Native("Config.ini")));
}

TEST_F(SettingsFileTest, ColourChannelsKeepTheLowByte) {
    // Only the low byte survives: 300 - 256 = 44, -1 becomes 255 and 256 becomes 0, while 128 fits
    // as it is.
    Edit(u"TextColorConfig", u"Red", u"300");
    Edit(u"TextColorConfig", u"Green", u"-1");
    Edit(u"TextColorConfig", u"Blue", u"256");
    Edit(u"TextColorConfig", u"Alpha", u"128");
    Edit(u"TextBackColorConfig", u"Red", u"1");
    Edit(u"TextBackColorConfig", u"Green", u"2");
    Edit(u"TextBackColorConfig", u"Blue", u"3");
    // A text without digits converts to 0, which is a valid alpha.
    Edit(u"TextBackColorConfig", u"Alpha", u"red");

    const TextColors colors = ReadTextColors();
    unsigned char text[4];
    unsigned char back[4];
    // Copies the raw bytes, so the check covers the order of the channels in memory and not just
    // the packed number.
    std::memcpy(text, &colors.text, 4);
    std::memcpy(back, &colors.background, 4);
    EXPECT_EQ(std::vector<int>(text, text + 4), (std::vector<int>{44, 255, 0, 128}));  // R, G, B, A in memory
    EXPECT_EQ(std::vector<int>(back, back + 4), (std::vector<int>{1, 2, 3, 0}));
}

}  // namespace
}  // namespace KORAXAppLabel

namespace KORAXAppLabel {
namespace {

// A group that was never read is due even while the clock is still within its first interval
// (a host clock may start at 0). Needs a process whose groups were never read: ctest gives each
// test its own; run together in one binary, it skips.
TEST(CachedSettingsFirstUseTest, AGroupNeverReadIsDueWhateverTheClock) {
    if (settings_test::StoreUsedInThisProcess()) GTEST_SKIP() << "needs a process of its own";
    // Set before the first read, so a later test in the same process that needs an unused store
    // skips instead of meeting filled groups.
    settings_test::StoreUsedInThisProcess() = true;
    ASSERT_TRUE(settings_test::HostFolder().Valid());
    settings_test::HostFolder().Clear();
    settings_test::InstallClock();
    // At clock 0 a last-read time of 0 would look 0 ms old and therefore valid. A group has to
    // know separately that it was never read.
    Clock() = 0;
    const CString file = settings_test::HostFolder().File(u"Config.ini");
    // None of these values is a default, so a group wrongly taken as valid would be noticed.
    settings_test::SetFileValue(file, u"NorthLabel", u"PictureName", u"N.png");
    settings_test::SetFileValue(file, u"SweepLabelConfig", u"HeightPixel", u"30");
    settings_test::SetFileValue(file, u"TextColorConfig", u"Red", u"1");
    settings_test::SetFileValue(file, u"ViewportConfig", u"ViewportWidthPixels", u"100");

    EXPECT_EQ(NorthLabelSnapshot(), "N.png|80.000000");
    EXPECT_EQ(SweepSnapshot(), "30");
    // Only Red is in the file; the three missing channels take their default of 255.
    EXPECT_EQ(ReadTextColors().text, MakeRgbaColor(1, 255, 255, 255));
    EXPECT_EQ(ReadViewportConfig().widthPixels, 100);

    settings_test::SetFileValue(file, u"SweepLabelConfig", u"HeightPixel", u"31");
    // The first read at clock 0 did start an interval: 1499 ms later the edited 31 is not seen
    // yet.
    Clock() = 1499;
    EXPECT_EQ(SweepSnapshot(), "30");
}

}  // namespace
}  // namespace KORAXAppLabel
