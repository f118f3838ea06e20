#pragma once
// The settings store: keys of the plug-in's INI files read as text, integers, doubles and flags.
//
// The general settings file is "Config.ini" in the folder of the module whose resources are
// current when the first setting is read (normally the host application, whose file the host and
// the plug-in share). A second resolver with the same rule serves the label text style; it fixes
// its folder at its own first use. Each folder is kept for the life of the process.
//
// When the module's file name cannot be determined, no folder is kept: reads give the defaults,
// writes go nowhere, and the next use tries again.
//
// Only the host's user-interface thread reads settings; nothing here is locked.

#include "platform/cstring.h"
#include "plugin/settings/setting_keys.h"

namespace KORAXAppLabel {

// The value of section/key in the general file; a missing key yields defaultValue and writes it
// to the file, so the file lists every key the plug-in has asked for. An empty value stays empty.
// Values longer than 1023 characters are cut to 1023.
CString ReadSetting(const CString& section, const CString& key, const CString& defaultValue);
// Writes the value into the general file and flushes the platform's profile cache to disk.
void WriteSetting(const CString& section, const CString& key, const CString& value);

// Typed reads: ReadSetting, then the conversions of setting_text.h. The default is text.
int ReadIntSetting(const CString& section, const CString& key, const CString& defaultValue);
double ReadDoubleSetting(const CString& section, const CString& key, const CString& defaultValue);
bool ReadBoolSetting(const CString& section, const CString& key, const CString& defaultValue);

// The same reads for a catalogue entry with its own default.
CString ReadSetting(const SettingKey& key);
int ReadIntSetting(const SettingKey& key);
double ReadDoubleSetting(const SettingKey& key);
bool ReadBoolSetting(const SettingKey& key);

// A label text style key (section LabelParameter) from the style resolver's file, read with a
// 30-character buffer (at most 29 characters count), converted as ReadIntSetting does. A missing
// file or key gives the key's default, which is not written back.
int ReadLabelStyleInt(const SettingKey& key);
// The same for several keys at once, from one read of the file: out[i] is the value of keys[i].
void ReadLabelStyleInts(const SettingKey* const* keys, size_t count, int* out);

// The ";"-separated list of label model name parts to hide (HideLayer/LayerName in "config.ini"
// beside the general file), at most 1023 characters; empty when absent. Nothing is written back.
CString ReadHiddenLayerNames();

// Full Windows file names the store uses; empty while the folder cannot be determined.
// Calling one of them resolves its folder if that has not happened yet.
const CString& GetSettingsFilePath();
const CString& GetLabelStyleFilePath();
CString GetHiddenLayerFilePath();

}  // namespace KORAXAppLabel
