/*
 * Reads and writes the plug-in's INI settings through two file locations that are resolved
 * independently. General reads hand the platform a marker as the default, so that a missing key is
 * noticed and its own default written back; the typed reads convert the text this gives. Label
 * style reads use their own locator, write nothing, and keep the last batch in memory with the
 * file version it came from.
 */
#include "plugin/settings/settings_store.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/profile.h"
#include "plugin/base/singleton_set.h"
#include "plugin/settings/setting_text.h"
#include "plugin/settings/settings_file_locator.h"

namespace KORAXAppLabel {
namespace {

// Passed as the platform's default so that an absent key can be told from an empty one.
constexpr const char16_t* kAbsentMarker = u"<UnexistFlag!>";
constexpr int kValueBufferSize = 1024;
constexpr int kLabelStyleBufferSize = 30;

// Two independent resolvers: the general one fixes its folder at the first setting read, the
// label text style's at the first style read.
struct GeneralSettingsFile {
    SettingsFileLocator file{kSettingsFileName};
};
// A separate type, although its content is the same, because the singleton is chosen by type:
// sharing one type would tie both resolvers to one folder.
struct LabelStyleSettingsFile {
    SettingsFileLocator file{kSettingsFileName};
};

// The values of the last label style read, kept while the file is the same version (one check of
// the file per read, as before, but no lookups when it has not changed).
struct LastLabelStyleRead {
    CString path;
    // Compared by address, not by text, so a caller gets the kept values only for the same
    // SettingKey objects in the same order.
    std::vector<const SettingKey*> keys;
    std::vector<int> values;
    // 0 means that no read has been recorded, which sends the next call to the file.
    uint64_t version = 0;
};

SettingsFileLocator& GeneralFile() {
    return Singleton<GeneralSettingsFile>().file;
}

SettingsFileLocator& LabelStyleFile() {
    return Singleton<LabelStyleSettingsFile>().file;
}

// Reads with the platform's cut at bufferSize - 1 characters (bufferSize at most 1024).
CString ReadRaw(const CString& path, const char16_t* section, const char16_t* key, const char16_t* fallback,
                int bufferSize) {
    char16_t buffer[kValueBufferSize];
    if (bufferSize > kValueBufferSize) bufferSize = kValueBufferSize;
    const int length = GetPrivateProfileString(section, key, fallback, buffer, bufferSize, path);
    if (length <= 0) return CString();
    return CString(buffer, length < bufferSize ? length : bufferSize - 1);
}

}  // namespace

const CString& GetSettingsFilePath() {
    return GeneralFile().Path();
}
const CString& GetLabelStyleFilePath() {
    return LabelStyleFile().Path();
}
CString GetHiddenLayerFilePath() {
    return GeneralFile().Sibling(kHiddenLayerFileName);
}

// Example: with no ShowMap line the marker comes back, so "0" is written to the file and returned;
// with the line "ShowMap=" the text is empty, differs from the marker, and is returned without a
// write.
CString ReadSetting(const CString& section, const CString& key, const CString& defaultValue) {
    const CString& path = GetSettingsFilePath();
    if (path.IsEmpty()) return defaultValue;
    CString value = ReadRaw(path, section, key, kAbsentMarker, kValueBufferSize);
    if (value != kAbsentMarker) return value;
    WriteSetting(section, key, defaultValue);
    return defaultValue;
}

void WriteSetting(const CString& section, const CString& key, const CString& value) {
    const CString& path = GetSettingsFilePath();
    if (path.IsEmpty()) return;
    WritePrivateProfileString(section, key, value, path);
    WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
}

// The default stands in for a missing key or an unknown file, not for bad text: "abc" gives 0 and
// "12px" gives 12, whatever the default is.
int ReadIntSetting(const CString& section, const CString& key, const CString& defaultValue) {
    return SettingTextToInt(ReadSetting(section, key, defaultValue).View());
}

double ReadDoubleSetting(const CString& section, const CString& key, const CString& defaultValue) {
    return SettingTextToDouble(ReadSetting(section, key, defaultValue).View());
}

bool ReadBoolSetting(const CString& section, const CString& key, const CString& defaultValue) {
    return SettingTextToBool(ReadSetting(section, key, defaultValue).View());
}

CString ReadSetting(const SettingKey& key) {
    return ReadSetting(key.section, key.key, key.defaultValue);
}
int ReadIntSetting(const SettingKey& key) {
    return ReadIntSetting(key.section, key.key, key.defaultValue);
}
double ReadDoubleSetting(const SettingKey& key) {
    return ReadDoubleSetting(key.section, key.key, key.defaultValue);
}
bool ReadBoolSetting(const SettingKey& key) {
    return ReadBoolSetting(key.section, key.key, key.defaultValue);
}

// The key's default goes to the platform as its fallback, so no marker is needed. A key present
// with no value converts to 0, not to its default: "lfHeight=" gives 0, not -25.
int ReadLabelStyleInt(const SettingKey& key) {
    const CString& path = GetLabelStyleFilePath();
    if (path.IsEmpty()) return SettingTextToInt(key.defaultValue);
    return SettingTextToInt(
        ReadRaw(path, key.section, key.key, key.defaultValue, kLabelStyleBufferSize).View());
}

void ReadLabelStyleInts(const SettingKey* const* keys, size_t count, int* out) {
    const CString& path = GetLabelStyleFilePath();
    if (path.IsEmpty()) {
        for (size_t i = 0; i < count; ++i) out[i] = SettingTextToInt(keys[i]->defaultValue);
        return;
    }
    LastLabelStyleRead& last = Singleton<LastLabelStyleRead>();
    // Only one batch is kept: another path or key list replaces it, with version 0 so that the
    // blank values are not taken for read ones.
    if (last.path != path || last.keys.size() != count ||
        !std::equal(keys, keys + count, last.keys.begin())) {
        last = LastLabelStyleRead{path, std::vector<const SettingKey*>(keys, keys + count),
                                  std::vector<int>(count), 0};
    } else if (last.version != 0 && IsProfileVersion(path.View(), last.version)) {
        std::copy(last.values.begin(), last.values.end(), out);
        return;
    }
    constexpr size_t kMostKeys = 32;
    char16_t text[kMostKeys][kLabelStyleBufferSize];
    ProfileValueRead reads[kMostKeys];
    if (count <= kMostKeys) {
        for (size_t i = 0; i < count; ++i) {
            const SettingKey& key = *keys[i];
            reads[i] =
                ProfileValueRead{key.section, key.key, key.defaultValue, text[i], kLabelStyleBufferSize, 0};
        }
        if (GetPrivateProfileStrings(reads, count, path, &last.version)) {
            for (size_t i = 0; i < count; ++i) {
                const int length = std::max(reads[i].length, 0);
                last.values[i] = SettingTextToInt(std::u16string_view(text[i], static_cast<size_t>(length)));
            }
        }
        std::copy(last.values.begin(), last.values.end(), out);
        return;
    }
    // More than 32 keys: each is read on its own and the version stays 0, so such a list is never
    // served from the kept values.
    for (size_t i = 0; i < count; ++i) out[i] = ReadLabelStyleInt(*keys[i]);
}

CString ReadHiddenLayerNames() {
    const CString path = GetHiddenLayerFilePath();
    if (path.IsEmpty()) return CString();
    return ReadRaw(path, kHideLayerName.section, kHideLayerName.key, kHideLayerName.defaultValue,
                   kValueBufferSize);
}

}  // namespace KORAXAppLabel
