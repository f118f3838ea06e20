// The viewer's keys as its command table writes them: which presses run a command, and that the
// table itself gives every key to one command only.

#include "host/viewer/shortcuts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/viewer/viewer.h"

namespace korax::test {
namespace {

using host::viewer::ParseShortcuts;
using host::viewer::ShortcutMatches;

SDL_Keysym Press(SDL_Keycode key, uint16_t mod = KMOD_NONE) {
    SDL_Keysym press{};
    press.sym = key;
    press.mod = mod;
    return press;
}

TEST(ViewerShortcuts, MatchOnlyTheKeysWrittenWithTheirModifiers) {
    struct Case {
        const char* shortcut;
        SDL_Keysym press;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"Ctrl+S", Press(SDLK_s, KMOD_LCTRL), true},
        {"Ctrl+S", Press(SDLK_s, KMOD_RCTRL), true},
        {"Ctrl+S", Press(SDLK_s, KMOD_LCTRL | KMOD_LSHIFT), false},  // that is Save As
        {"Ctrl+Shift+S", Press(SDLK_s, KMOD_LCTRL | KMOD_RSHIFT), true},
        {"Ctrl+Shift+S", Press(SDLK_s, KMOD_LCTRL), false},
        {"F", Press(SDLK_f), true},
        {"F", Press(SDLK_f, KMOD_LCTRL), false},
        {"F, Home", Press(SDLK_HOME), true},
        {"F2", Press(SDLK_F2, KMOD_NUM | KMOD_CAPS), true},  // the lock keys do not count
        {"Left", Press(SDLK_LEFT, KMOD_LSHIFT), false},
        {"Shift+Left", Press(SDLK_LEFT, KMOD_LSHIFT), true},
        {"Shift+Left", Press(SDLK_LEFT), false},
        // "+" is Shift with "=" on a US keyboard, and the keypad's.
        {"+", Press(SDLK_EQUALS, KMOD_LSHIFT), true},
        {"+", Press(SDLK_KP_PLUS), true},
        {"+", Press(SDLK_EQUALS), false},
        {"-", Press(SDLK_KP_MINUS), true},
        {"-", Press(SDLK_MINUS), true},
    };
    for (const Case& each : cases)
        EXPECT_EQ(ShortcutMatches(ParseShortcuts(each.shortcut), each.press), each.matches)
            << each.shortcut << " with key " << each.press.sym << " mod " << each.press.mod;
}

TEST(ViewerShortcuts, AKeySdlHasNoNameForIsRefused) {
    EXPECT_THROW(ParseShortcuts("Ctrl+Sprocket"), std::invalid_argument);
    EXPECT_TRUE(ParseShortcuts("").empty());
}

// The table is parsed as the help is made: a key given to two commands, or a key without a
// name, would throw here.
TEST(ViewerShortcuts, TheHelpListsEveryKeyOnceAndTheMouse) {
    const std::string help = host::viewer::KeysAndMenusMarkdown();
    for (const char* row :
         {"| Ctrl+Shift+S | 另存为... |", "| Ctrl+S | 保存 |", "| F1 | 键盘与鼠标... |",
          "| Shift+Left | 向左平移 |", "| F, Home | 适合场景 |", "| 右键拖动 | 环绕目标点 |"})
        EXPECT_NE(help.find(row), std::string::npos) << row << "\n" << help;
    EXPECT_NE(help.find("### 菜单: 文件"), std::string::npos) << help;
}

}  // namespace
}  // namespace korax::test
