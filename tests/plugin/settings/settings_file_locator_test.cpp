// Where the settings files are found. The store fixes each folder once per process, so every
// test here needs a process whose store is still unused: ctest runs each test in its own
// process; run together in one binary, all but the first skip.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/user_folders.h"
#include "plugin/settings/cached_settings.h"
#include "plugin/settings/display_options.h"
#include "plugin/settings/settings_store.h"
#include "settings_test_support.h"

namespace KORAXAppLabel {
namespace {

using settings_test::FileValue;
using settings_test::TempFolder;

class SettingsFileLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (settings_test::StoreUsedInThisProcess()) GTEST_SKIP() << "needs a process of its own";
        settings_test::StoreUsedInThisProcess() = true;
        ASSERT_TRUE(host_.Valid() && plugin_.Valid());
        settings_test::InstallClock();
        settings_test::Clock() = 5'000'000u;
        hostModule_ = RegisterModule((host_.Path() + u"\\host.exe").View());
        pluginModule_ = RegisterModule((plugin_.Path() + u"\\KORAXAppLabel.dll").View());
    }

    TempFolder host_;
    TempFolder plugin_;
    HMODULE hostModule_ = nullptr;
    HMODULE pluginModule_ = nullptr;
};

TEST_F(SettingsFileLocatorTest, EachResolverKeepsTheFolderOfItsFirstUse) {
    // The first setting is read at load time with the host's resources current.
    AfxSetResourceHandle(hostModule_);
    EXPECT_FALSE(ReadShowMap());
    EXPECT_EQ(GetSettingsFilePath(), host_.File(u"Config.ini"));

    // Inside a plug-in dialog the plug-in's resources are current: the general file stays, but a
    // label style read for the first time now finds the plug-in's folder.
    AfxSetResourceHandle(pluginModule_);
    settings_test::SetFileValue(plugin_.File(u"Config.ini"), u"LabelParameter", u"lfWeight", u"700");
    EXPECT_EQ(ReadLabelStyleInt(kLfWeight), 700);
    EXPECT_EQ(GetLabelStyleFilePath(), plugin_.File(u"Config.ini"));
    EXPECT_EQ(ReadSweepTextHeight(), 24);
    EXPECT_EQ(FileValue(host_.File(u"Config.ini"), u"SweepLabelConfig", u"HeightPixel"), u"24");
    EXPECT_EQ(FileValue(plugin_.File(u"Config.ini"), u"SweepLabelConfig", u"HeightPixel"), u"<absent>");

    // Back under the host's resources nothing moves any more.
    AfxSetResourceHandle(hostModule_);
    EXPECT_EQ(ReadLabelStyleInt(kLfWeight), 700);
    EXPECT_EQ(GetHiddenLayerFilePath(), host_.File(u"config.ini"));
}

TEST_F(SettingsFileLocatorTest, UnknownModuleGivesDefaultsAndIsResolvedLater) {
    struct Module {
        const char* what;
        HMODULE module;
    } unknown[] = {
        {"unregistered handle",
         [] {
             HMODULE gone = RegisterModule(u"Z:\\nowhere\\gone.dll");
             UnregisterModule(gone);
             return gone;
         }()},
        {"name without a folder", RegisterModule(u"host.exe")},
    };
    for (const Module& m : unknown) {
        SCOPED_TRACE(m.what);
        AfxSetResourceHandle(m.module);
        EXPECT_EQ(GetSettingsFilePath(), CString());
        EXPECT_EQ(ReadSetting(u"Options", u"ShowMap", u"0"), CString(u"0"));
        EXPECT_EQ(ReadIntSetting(kViewportWidthPixels), 390);
        WriteSetting(u"Options", u"ShowMap", u"1");  // goes nowhere
        EXPECT_EQ(ReadLabelStyleInt(kLfHeight), -25);
        EXPECT_EQ(ReadHiddenLayerNames(), CString());
        EXPECT_EQ(GetHiddenLayerFilePath(), CString());
    }
    EXPECT_TRUE(host_.IsEmptyFolder());

    AfxSetResourceHandle(hostModule_);
    EXPECT_FALSE(ReadShowMap());
    EXPECT_EQ(FileValue(host_.File(u"Config.ini"), u"Options", u"ShowMap"), u"0");
    EXPECT_EQ(GetSettingsFilePath(), host_.File(u"Config.ini"));
}

// A host that made no module current: its executable's settings live in the host's settings
// folder, the one it chose or the default of its program name, never beside the executable.
class HostSettingsFolderTest : public SettingsFileLocatorTest {
  protected:
    void SetUp() override {
        SettingsFileLocatorTest::SetUp();
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    }

    void ExpectSettingsIn(const std::filesystem::path& folder) {
        EXPECT_FALSE(ReadShowMap());
        EXPECT_EQ(GetSettingsFilePath(), FromNativePath((folder / "Config.ini").string()));
        EXPECT_EQ(settings_test::FileValue(GetSettingsFilePath(), u"Options", u"ShowMap"), u"0");
        EXPECT_EQ(GetHostSettingsFolder(), folder.string());
    }

    TempFolder config_;
};

TEST_F(HostSettingsFolderTest, ByDefaultTheFolderOfTheProgramsName) {
    ExpectSettingsIn(config_.path() / ProgramName());
}

TEST_F(HostSettingsFolderTest, TheFolderTheHostChose) {
    SetHostSettingsFolder((host_.path() / "chosen" / "").string());
    ExpectSettingsIn(host_.path() / "chosen");
}

}  // namespace
}  // namespace KORAXAppLabel
