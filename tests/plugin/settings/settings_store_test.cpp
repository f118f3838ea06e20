// Reading and writing the general settings file: defaults written back, empty values kept, the
// absent marker, the value buffer, typed reads, the display options and the side files.

#include "plugin/settings/settings_store.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin/settings/display_options.h"
#include "plugin/settings/setting_keys.h"
#include "settings_test_support.h"

namespace KORAXAppLabel {
namespace {

using settings_test::SettingsFileTest;

// GoogleTest messages and traces here take narrow strings, so UTF-16 keys and values pass through
// this before they are shown in a failure.
std::string Utf8(std::u16string_view text) {
    return CString(text).ToUtf8();
}

// The first block reads through the store, the second reads the file directly through InFile. The
// second half therefore shows that a read of an absent key also put its default text into the
// file.
TEST_F(SettingsFileTest, AbsentKeysYieldTheDefaultAndAreWrittenBack) {
    EXPECT_EQ(ReadSetting(u"NorthLabel", u"PictureName", u"NorthLabel.png"), CString(u"NorthLabel.png"));
    EXPECT_EQ(ReadIntSetting(u"ViewportConfig", u"ViewportWidthPixels", u"390"), 390);
    EXPECT_DOUBLE_EQ(ReadDoubleSetting(u"ViewportConfig", u"ViewportRangeScale", u"1.2"), 1.2);
    EXPECT_FALSE(ReadBoolSetting(u"Options", u"ShowMap", u"0"));
    EXPECT_EQ(ReadSetting(u"Misc", u"Blank", u""), CString());

    EXPECT_EQ(InFile(u"NorthLabel", u"PictureName"), u"NorthLabel.png");
    EXPECT_EQ(InFile(u"ViewportConfig", u"ViewportWidthPixels"), u"390");
    EXPECT_EQ(InFile(u"ViewportConfig", u"ViewportRangeScale"), u"1.2");
    EXPECT_EQ(InFile(u"Options", u"ShowMap"), u"0");
    // InFile answers "<absent>" for a missing key, so an empty result here means that Blank was
    // written with an empty value.
    EXPECT_EQ(InFile(u"Misc", u"Blank"), u"");
}

TEST_F(SettingsFileTest, PresentValuesAreReadAsTheyStand) {
    struct Case {
        const char16_t* stored;
        const char16_t* expectedRead;
        const char16_t* expectedInFile;
    } cases[] = {
        {u"Camera2.png", u"Camera2.png", u"Camera2.png"},
        {u"", u"", u""},                                    // empty is a value, not a missing key
        {u"<UnexistFlag!>", u"Camera.png", u"Camera.png"},  // the marker itself counts as absent
        {u"<unexistflag!>", u"<unexistflag!>", u"<unexistflag!>"},
        {u"标识牌.png", u"标识牌.png", u"标识牌.png"},
    };
    // The rows share one key, and each Edit replaces what the row before left, so no reset is
    // needed between them. The marker row reads as Camera.png and has that default written over
    // it, while its lower-case twin comes back unchanged, so the marker is matched with regard to
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.stored));
        Edit(u"ViewportConfig", u"CameraPicture", c.stored);
        EXPECT_EQ(ReadSetting(kViewportCameraPicture), CString(c.expectedRead));
        EXPECT_EQ(InFile(u"ViewportConfig", u"CameraPicture"), c.expectedInFile);
    }
}

// Checks both sides of the boundary: 1500 characters come back as their first 1023, and a value of
// exactly 1023 loses nothing. The default "d" is unlike either value, so a fallback to it would
// show.
TEST_F(SettingsFileTest, LongValuesAreCutTo1023Characters) {
    const std::u16string longValue(1500, u'x');
    Edit(u"Misc", u"Long", longValue.c_str());
    EXPECT_EQ(ReadSetting(u"Misc", u"Long", u"d").Str(), longValue.substr(0, 1023));

    const std::u16string exact(1023, u'y');
    Edit(u"Misc", u"Exact", exact.c_str());
    EXPECT_EQ(ReadSetting(u"Misc", u"Exact", u"d").Str(), exact);
}

// The clock stands still between the two writes, so the second ReadShowMap has to see the new
// value at once instead of an earlier answer.
TEST_F(SettingsFileTest, WriteSettingReachesTheFile) {
    WriteSetting(u"Options", u"ShowMap", u"1");
    EXPECT_EQ(InFile(u"Options", u"ShowMap"), u"1");
    EXPECT_TRUE(ReadShowMap());
    WriteSetting(u"Options", u"ShowMap", u"0");
    EXPECT_FALSE(ReadShowMap());
}

// Conversion skips leading blanks and stops at the first character that does not fit: " 30px"
// gives 30 and "2.5x" gives 2.5.
TEST_F(SettingsFileTest, TypedReadsConvertTheStoredText) {
    Edit(u"SweepLabelConfig", u"HeightPixel", u" 30px");
    Edit(u"ViewportConfig", u"ViewportRangeScale", u"2.5x");
    Edit(u"ViewportConfig", u"Alpha", u"opaque");
    EXPECT_EQ(ReadIntSetting(kSweepLabelHeightPixel), 30);
    EXPECT_DOUBLE_EQ(ReadDoubleSetting(kViewportRangeScale), 2.5);
    EXPECT_EQ(ReadIntSetting(kViewportAlpha), 0);  // not a number: 0, not the default
    // Text that does not convert still counts as present, so the default is not written over it.
    EXPECT_EQ(InFile(u"ViewportConfig", u"Alpha"), u"opaque");
}

TEST_F(SettingsFileTest, DisplayOptionsTreatOnlyZeroAsOff) {
    using Reader = bool (*)();
    // The three readers ending in Hidden answer the reverse of their Show key: "0" makes them
    // true. ReadOtherLabelMode and ReadShowMap answer in the same sense as their key, which is why
    // the expected answers are held per row.
    struct Option {
        const char16_t* key;
        Reader read;
        bool whenZero;    // the reader's answer for "0"
        bool whenAbsent;  // the reader's answer with the default
        const char16_t* defaultValue;
    } options[] = {
        {u"ShowSweepLabel", ReadSweepLabelHidden, true, false, u"1"},
        {u"ShowOtherLabel", ReadOtherLabelHidden, true, false, u"1"},
        {u"ShowOtherLabelMode", ReadOtherLabelMode, false, true, u"1"},
        {u"ShowNorthLabel", ReadNorthLabelHidden, true, false, u"1"},
        {u"ShowMap", ReadShowMap, false, false, u"0"},
    };
    // "00", "0.0" and "-0" are zero as numbers and "" converts to zero, yet each must count as on.
    // The options therefore compare text with "0" and must not be switched to a numeric read.
    const char16_t* setValues[] = {u"", u"1", u"00", u"false", u"2", u"0.0", u"-0"};
    for (const Option& option : options) {
        SCOPED_TRACE(Utf8(option.key));
        // This must come before the first Edit, while the key is still absent. The same read
        // writes the default that the next line looks for.
        EXPECT_EQ(option.read(), option.whenAbsent);
        EXPECT_EQ(InFile(u"Options", option.key), option.defaultValue);

        Edit(u"Options", option.key, u"0");
        EXPECT_EQ(option.read(), option.whenZero);
        for (const char16_t* value : setValues) {
            Edit(u"Options", option.key, value);
            // With the five options being two-valued, the answer for any of these values is the
            // opposite of the answer for "0". For ShowMap that is true, although its absent key
            // reads false because its default is "0".
            EXPECT_EQ(option.read(), !option.whenZero) << '"' << Utf8(value) << '"';
        }
    }
}

TEST_F(SettingsFileTest, LabelStyleKeysAreReadWithoutWritingBack) {
    // 28 zeros and "12": only 29 characters fit the style's buffer, so the value reads as 1.
    const std::u16string cut = std::u16string(28, u'0') + u"12";
    Edit(u"LabelParameter", u"lfWidth", cut.c_str());
    Edit(u"LabelParameter", u"ColorG", u"300");
    Edit(u"LabelParameter", u"lfHeight", u"tall");

    EXPECT_EQ(ReadLabelStyleInt(kLfWidth), 1);
    EXPECT_EQ(ReadLabelStyleInt(kLabelColorG), 300);  // the style keeps the low byte itself
    EXPECT_EQ(ReadLabelStyleInt(kLfHeight), 0);
    // lfCharSet and lfWeight were not edited, so 134 and 500 are defaults. Unlike ReadSetting,
    // this reader leaves the file as it was, as the "<absent>" check below shows.
    EXPECT_EQ(ReadLabelStyleInt(kLfCharSet), 134);
    EXPECT_EQ(ReadLabelStyleInt(kLfWeight), 500);
    EXPECT_EQ(InFile(u"LabelParameter", u"lfCharSet"), u"<absent>");
    EXPECT_EQ(GetLabelStyleFilePath(), GetSettingsFilePath());
}

// An absent list reads as empty and, unlike the general settings, is not written back.
TEST_F(SettingsFileTest, HiddenLayerListLivesBesideTheGeneralFile) {
    EXPECT_EQ(ReadHiddenLayerNames(), CString());
    EXPECT_EQ(InFile(u"HideLayer", u"LayerName"), u"<absent>");

    // "config.ini" and "Config.ini" name one file, as on Windows.
    const CString hiddenFile = GetHiddenLayerFilePath();
    EXPECT_EQ(hiddenFile, settings_test::HostFolder().File(u"config.ini"));
    settings_test::SetFileValue(hiddenFile, u"HideLayer", u"LayerName", u"道路;建筑;");
    EXPECT_EQ(ReadHiddenLayerNames(), CString(u"道路;建筑;"));
    // The value was stored through the "config.ini" path and is read here through "Config.ini",
    // which shows that both spellings reach the same file.
    EXPECT_EQ(InFile(u"HideLayer", u"LayerName"), u"道路;建筑;");
}

// SetUp has emptied the folder, and the single read in between is what creates the file, by
// writing back its default. That default is "1", hence the true answer.
TEST_F(SettingsFileTest, MissingFileIsCreatedWithTheDefault) {
    EXPECT_FALSE(std::filesystem::exists(settings_test::HostFolder().Native("Config.ini")));
    EXPECT_TRUE(ReadOtherLabelMode());
    EXPECT_TRUE(std::filesystem::exists(settings_test::HostFolder().Native("Config.ini")));
    EXPECT_EQ(GetSettingsFilePath(), settings_test::HostFolder().File(u"Config.ini"));
}

}  // namespace
}  // namespace KORAXAppLabel
