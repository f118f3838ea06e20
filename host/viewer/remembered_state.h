#pragma once
// What the viewer remembers from one start to the next: where its window stood and how large it
// was, the panel's width, the last camera of each document and the documents opened last. It is
// kept in "<state base>/korax-host/viewer.json" ($XDG_STATE_HOME, else ~/.local/state). A missing
// or unreadable file is an empty state: the viewer starts as it would the first time.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/screen_records.h"

namespace korax::host::viewer {

inline constexpr size_t kRecentDocuments = 10;

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

struct RememberedState {
    std::optional<WindowPlace> window;
    std::optional<int> panelWidth;
    std::map<std::string, ViewCamera> cameras;  // by the document's absolute path
    std::vector<std::string> recent;            // absolute paths, the latest first
};

// The file; empty when neither XDG_STATE_HOME nor HOME says where the user's state goes.
std::filesystem::path RememberedStateFile();
RememberedState LoadRememberedState(const std::filesystem::path& file);
// Written whole to a file beside it and renamed over it, so that two viewers closing at once leave
// one of their states, never a mixture. False when it could not be written.
bool SaveRememberedState(const RememberedState& state, const std::filesystem::path& file);

// Puts the document first in the list (once), keeping the latest kRecentDocuments.
void AddRecentDocument(std::vector<std::string>& recent, const std::string& file);
// The document's key in the state: its absolute, normal path.
std::string DocumentKey(const std::string& file);

}  // namespace korax::host::viewer
