#pragma once
// Where the plug-in keeps its settings for a host: the files "Config.ini" (the settings the host
// and the plug-in share) and "config.ini" (hidden layers).
//
// The plug-in reads them from the folder of the module whose resources are current when it
// reads its first setting, during load (entry command 3). While the host has made no module
// current, that is the host's executable, and an executable's settings live in its settings
// folder:
//
//   - the folder given to SetHostSettingsFolder, called before the plug-in is loaded;
//   - else $XDG_CONFIG_HOME/<program>, else ~/.config/<program>, <program> being the file name
//     of the host's executable (created when the plug-in first needs it).
//
// Never the executable's own folder. The plug-in fixes the folder at its first read, for the
// life of the process.
//
//   SetHostSettingsFolder("/srv/my-host/settings");  // before dlopen of the module
//
// Likewise the picture library defaults to $XDG_DATA_HOME/<program>/SignboardLibrary (else
// ~/.local/share/<program>/SignboardLibrary) unless KORAX_LIBRARY_DIR names a folder.

#include "platform/user_folders.h"
