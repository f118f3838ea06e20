// Every test process, and every korax-host it starts, keeps its user folders (settings, picture
// library, remembered state) in the build tree, whatever the developer's own environment says: a
// test never reads or moves the real ~/.config, ~/.local/share or ~/.local/state. A test that needs
// other folders sets its own.

#include <cstdlib>

namespace {

const bool kUserFoldersInTheBuildTree = [] {
    setenv("XDG_CONFIG_HOME", KORAX_BINARY_DIR "/test-settings", 1);
    setenv("XDG_DATA_HOME", KORAX_BINARY_DIR "/test-data", 1);
    setenv("XDG_STATE_HOME", KORAX_BINARY_DIR "/test-state", 1);
    return true;
}();

}  // namespace
