#pragma once
// The keys of the viewer's commands, written as people read them ("Ctrl+Shift+S", "F2",
// "Shift+Left"; several keys of one command joined by ", ": "F, Home"), and the key presses that
// match them. The text is the one place a command's keys are said: the menu shows it, the tool
// tips and the help page show it, the key handler matches it.

#include <SDL.h>

#include <string>
#include <vector>

namespace korax::host::viewer {

struct Shortcut {
    SDL_Keycode key = SDLK_UNKNOWN;
    bool ctrl = false;
    bool shift = false;
};

// The keys of the text; throws std::invalid_argument for a key SDL has no name for.
std::vector<Shortcut> ParseShortcuts(const std::string& text);
// Whether the press is one of the keys. Ctrl and Shift must be as written (Ctrl+S is not
// Ctrl+Shift+S); Alt and the lock keys do not count. "+" and "-" are also the keypad's, and "+"
// is Shift with the key that bears it on a US keyboard.
bool ShortcutMatches(const std::vector<Shortcut>& keys, const SDL_Keysym& press);

}  // namespace korax::host::viewer
