#pragma once
// Shared helpers of the settings tests: a temporary folder in Windows form, a clock the test
// drives, and direct access to the profile file to see what the store wrote.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/cstring.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tests/support/temp_folder.h"

namespace settings_test {

// A folder of the test's own; Path() gives its Windows form ("Z:\tmp\…", drive Z: being the
// native root).
class TempFolder : public korax::test::TempFolder {
  public:
    TempFolder() : korax::test::TempFolder("settings"), path_(FromNativePath(path().string())) {}

    bool Valid() const { return !path().empty(); }
    const CString& Path() const { return path_; }
    CString File(const char16_t* name) const { return path_ + u"\\" + name; }
    std::filesystem::path Native(const char* name) const { return path() / name; }
    bool IsEmptyFolder() const { return std::filesystem::is_empty(path()); }

  private:
    CString path_;
};

// The clock the store sees. Tests set it; the provider reads it.
inline uint32_t& Clock() {
    static uint32_t now = 0;
    return now;
}

inline void InstallClock() {
    EnvironmentProvider provider;
    provider.tickCount = [] { return Clock(); };
    SetEnvironmentProvider(provider);
}

// A key as the file holds it, or "<absent>" when the file lacks it.
inline std::u16string FileValue(const CString& file, const char16_t* section, const char16_t* key) {
    char16_t buffer[4096];
    const int length = GetPrivateProfileString(section, key, u"<absent>", buffer, 4096, file);
    return std::u16string(buffer, static_cast<size_t>(length));
}

// What the host or the user would do: edit the file behind the plug-in's back.
inline void SetFileValue(const CString& file, const char16_t* section, const char16_t* key,
                         const char16_t* value) {
    WritePrivateProfileString(section, key, value, file);
    WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
}

// The store fixes its folders once per process. Tests of that resolution need a process whose
// store has not been used yet; ctest runs every test in its own process, so they always get one.
// Run as one binary, the tests after the first store user skip instead of failing.
inline bool& StoreUsedInThisProcess() {
    static bool used = false;
    return used;
}

// The folder every store test of one process shares, with a host module registered in it and
// made the current resource module.
inline const TempFolder& HostFolder() {
    static TempFolder folder;
    static const bool registered = [] {
        AfxSetResourceHandle(RegisterModule((folder.Path() + u"\\host.exe").View()));
        return true;
    }();
    (void)registered;
    return folder;
}

// Each test starts with an empty folder and a clock far from every earlier read, so each cached
// group is due on its first read whatever ran before in the process.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StoreUsedInThisProcess() = true;
        ASSERT_TRUE(HostFolder().Valid());
        InstallClock();
        Clock() += 100'000'000u;
        HostFolder().Clear();
    }

    CString SettingsFile() const { return HostFolder().File(u"Config.ini"); }
    std::u16string InFile(const char16_t* section, const char16_t* key) const {
        return FileValue(SettingsFile(), section, key);
    }
    void Edit(const char16_t* section, const char16_t* key, const char16_t* value) const {
        SetFileValue(SettingsFile(), section, key, value);
    }
};

}  // namespace settings_test
