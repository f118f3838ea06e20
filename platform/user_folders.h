#pragma once
// The user's own folders, as the XDG base directory rules name them, and the program's name that
// a host's folders are named after. Native paths.

#include <string>

#include "platform/cstring.h"

enum class UserFolder {
    Config,  // $XDG_CONFIG_HOME, else ~/.config
    Data,    // $XDG_DATA_HOME, else ~/.local/share
    State,   // $XDG_STATE_HOME, else ~/.local/state
};

// The base folder of `kind`. A variable that is not an absolute path is ignored, as the rules
// say. Empty when neither the variable nor HOME is set.
std::string UserBaseFolder(UserFolder kind);

// The file name of the process's executable without its folder ("korax-host").
std::string ProgramName();

// Where a host keeps its settings when it chose no folder: "<config base>/<program name>".
// Empty when there is no configuration base.
std::string DefaultHostSettingsFolder();

// The folder a host keeps its settings in, and so the plug-in's: the one given here (an empty
// folder returns to the default), else DefaultHostSettingsFolder(). A host calls this before it
// loads the plug-in, which fixes its settings folder at its first read.
void SetHostSettingsFolder(const std::string& nativeFolder);
std::string GetHostSettingsFolder();

// The executable's module file name as its settings see it, in Windows form:
// "<host settings folder>\<program name>", the folder created when missing; the program name
// alone when there is no folder.
CString GetHostSettingsModuleFileName();
