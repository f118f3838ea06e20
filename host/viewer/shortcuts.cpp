/*
 * Parses the text of a command's keys into key and modifier combinations, and compares a key press
 * with them after mapping keypad signs and Shift with "=" onto plain "+" and "-".
 */
#include "host/viewer/shortcuts.h"

#include <stdexcept>

namespace korax::host::viewer {

std::vector<Shortcut> ParseShortcuts(const std::string& text) {
    std::vector<Shortcut> keys;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(", ", start);
        if (end == std::string::npos) end = text.size();
        std::string rest = text.substr(start, end - start);
        Shortcut shortcut;
        for (;;) {
            // The size test leaves a bare "Ctrl+" unstripped, so it fails as a key name.
            // "Ctrl+Shift+S" loses both prefixes and leaves "S".
            if (rest.rfind("Ctrl+", 0) == 0 && rest.size() > 5) {
                shortcut.ctrl = true, rest.erase(0, 5);
            } else if (rest.rfind("Shift+", 0) == 0 && rest.size() > 6) {
                shortcut.shift = true, rest.erase(0, 6);
            } else {
                break;
            }
        }
        shortcut.key = SDL_GetKeyFromName(rest.c_str());
        if (shortcut.key == SDLK_UNKNOWN) throw std::invalid_argument("no key is named '" + rest + "'");
        keys.push_back(shortcut);
        // For the last entry `end` is the text's size, so this step passes it and ends the loop.
        start = end + 2;
    }
    return keys;
}

bool ShortcutMatches(const std::vector<Shortcut>& keys, const SDL_Keysym& press) {
    SDL_Keycode key = press.sym;
    bool shift = (press.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (press.mod & KMOD_CTRL) != 0;
    if (key == SDLK_KP_PLUS) key = SDLK_PLUS;
    if (key == SDLK_KP_MINUS) key = SDLK_MINUS;
    // Shift is used up in making the "+", so it must not count as a modifier.
    if (key == SDLK_EQUALS && shift) key = SDLK_PLUS, shift = false;
    for (const Shortcut& each : keys)
        if (each.key == key && each.ctrl == ctrl && each.shift == shift) return true;
    return false;
}

}  // namespace korax::host::viewer
