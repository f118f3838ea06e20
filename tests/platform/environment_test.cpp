/*
 * Tests the free functions that answer for the clock, cursor, keys, windows, modules and ANSI code
 * page. An EnvironmentProvider is a set of callables that SetEnvironmentProvider swaps in whole,
 * handing back the one it replaces; the fixture relies on that to undo a test's provider. A member
 * left empty falls back to a default answer. The resource handle, module registrations and code
 * page outlive a single call too, and the tests for them have no fixture to reset them, so the
 * order of steps inside those tests matters.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts back whatever provider was installed before the test.
class EnvironmentTest : public ::testing::Test {
  protected:
    void TearDown() override { SetEnvironmentProvider(std::move(saved_)); }
    void Install(EnvironmentProvider provider) {
        EnvironmentProvider previous = SetEnvironmentProvider(std::move(provider));
        // Only the first replaced provider is kept. On a second Install in one test, previous is
        // the test's own provider, and restoring that would leak it into later tests.
        if (!installed_) saved_ = std::move(previous);
        installed_ = true;
    }

  private:
    EnvironmentProvider saved_;
    bool installed_ = false;
};

TEST_F(EnvironmentTest, DefaultsAnswerHarmlesslyAndLeaveOutputsAlone) {
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(nullptr, rect));
    EXPECT_EQ(rect.right, 3);
    POINT point{7, 8};
    EXPECT_FALSE(ScreenToClient(nullptr, point));
    EXPECT_EQ(point.x, 7);
    SIZE size{32, 32};
    EXPECT_FALSE(GetCurrentCursorSize(size));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(GetHostMainWindow(), nullptr);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    // Unlike the calls above, the default cursor query succeeds and writes its output. The point
    // still holds 7 and 8 here, so the zeros show that it was overwritten.
    ASSERT_TRUE(GetCursorPos(point));
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);

    // The default clock is monotonic: it never runs backwards (modulo 2^32).
    const uint32_t first = GetTickCount();
    const uint32_t second = GetTickCount();
    // Unsigned subtraction gives the true gap even if the clock wraps between the readings, while
    // a step backwards would turn into a huge value and fail.
    EXPECT_LT(static_cast<uint32_t>(second - first), 1000u);
}

TEST_F(EnvironmentTest, InstalledProvidersAnswerAndEmptyMembersKeepDefaults) {
    uint32_t now = 0xFFFFFFF0u;
    // A made-up handle: the test compares it but never uses it as a pointer.
    auto* window = reinterpret_cast<HWND>(0x1234);
    // The lambdas hold references to now and window, so this provider must not be called once the
    // test body has returned.
    Install({.tickCount = [&] { return now; },
             .cursorPos =
                 [] {
                     return POINT{300, 200};
                 },
             .keyDown = [](int key) { return key == VK_LBUTTON; },
             .mainWindow = [&] { return window; },
             .clientRect =
                 [&](HWND w, RECT& r) {
                     if (w != window) return false;
                     r = RECT{0, 0, 800, 600};
                     return true;
                 },
             .screenToClient = {},
             .cursorSize = {}});

    const uint32_t before = GetTickCount();
    now += 0x20;  // crosses 2^32
    EXPECT_EQ(GetTickCount(), 0x10u);
    // 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32, so elapsed time computed in uint32_t survives the
    // wrap.
    EXPECT_EQ(static_cast<uint32_t>(GetTickCount() - before), 0x20u);

    POINT point{};
    ASSERT_TRUE(GetCursorPos(point));
    EXPECT_EQ(point.x, 300);
    // The cast compares the bit pattern: in a signed 16-bit result the high "down" bit makes the
    // value negative, which would not equal 0x8000u.
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_LBUTTON)), 0x8000u);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    EXPECT_EQ(GetHostMainWindow(), window);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(window, rect));
    EXPECT_EQ(rect.bottom, 600);
    EXPECT_FALSE(GetClientRect(nullptr, rect));
    SIZE size{32, 32};
    EXPECT_FALSE(GetCurrentCursorSize(size));  // not provided: the default answers

    // Installing returns the provider in force, which can be put back.
    EnvironmentProvider mine = SetEnvironmentProvider({});
    EXPECT_EQ(GetHostMainWindow(), nullptr);
    ASSERT_TRUE(mine.tickCount);
    // mine now owns the lambda, so it still works after being uninstalled and reads the wrapped
    // value of now.
    EXPECT_EQ(mine.tickCount(), 0x10u);
}

TEST(Modules, FileNamesAndResourceHandle) {
    // Holds only while nothing earlier in the process has set the handle, so it has to come before
    // the AfxSetResourceHandle calls below.
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);

    HMODULE host = RegisterModule(u"Z:\\opt\\host\\korax-host.exe");
    HMODULE plugin = RegisterModule(u"Z:\\opt\\host\\plugins\\KORAXAppLabel.dll");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(host, plugin);
    EXPECT_EQ(GetModuleFileName(plugin), u"Z:\\opt\\host\\plugins\\KORAXAppLabel.dll");

    char16_t buffer[512];
    // The result counts characters without the terminator: 12 for the folder part and 14 for the
    // file name.
    EXPECT_EQ(GetModuleFileName(host, buffer, 512), 26);
    EXPECT_EQ(std::u16string(buffer), u"Z:\\opt\\host\\korax-host.exe");
    EXPECT_EQ(GetModuleFileName(host, buffer, 7), 6);  // cut to size - 1, terminated
    EXPECT_EQ(std::u16string(buffer), u"Z:\\opt");
    EXPECT_EQ(GetModuleFileName(host, buffer, 0), 0);

    AfxSetResourceHandle(plugin);
    EXPECT_EQ(AfxGetResourceHandle(), plugin);
    AfxSetResourceHandle(host);
    EXPECT_EQ(AfxGetResourceHandle(), host);

    UnregisterModule(plugin);
    // Plants a character so that the check below can tell a terminator written on failure from a
    // buffer left alone.
    buffer[0] = u'x';
    EXPECT_EQ(GetModuleFileName(plugin, buffer, 512), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(GetModuleFileName(host), u"Z:\\opt\\host\\korax-host.exe");

    // The platform library itself, found by an address inside it; null names the executable.
    HMODULE platform = RegisterModuleContaining(reinterpret_cast<const void*>(&GetTickCount));
    ASSERT_NE(platform, nullptr);
    const std::string platformName = GetModuleFileName(platform).ToUtf8();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(platformName.rfind("Z:\\", 0), 0u) << platformName;
    EXPECT_NE(platformName.find("korax_platform"), std::string::npos) << platformName;
    const std::string executable = GetModuleFileName(nullptr).ToUtf8();
    EXPECT_NE(executable.find("test_platform"), std::string::npos) << executable;
    EXPECT_EQ(RegisterModuleContaining(nullptr), nullptr);
}

TEST(AnsiCodePage, ConvertsWithTheSettingAndRejectsInvalidBytes) {
    EXPECT_EQ(GetAnsiCodePage(), 936u);
    struct Case {
        unsigned codePage;
        std::string bytes;
        bool converts;
        std::u16string text;
    };
    const Case cases[] = {
        {936, "\x42\x41", true, u"BA"},
        {936, "\xD6\xD0", true, u"中"},
        {936, "\xB1\xEA\xD7\xA2 A", true, u"标注 A"},
        {936, "", true, u""},
        {936, "\xD6", false, u""},       // lead byte cut short
        {936, "\xFF\xFF", false, u""},   // no such character
        {936, "A\xD6\x0A", false, u""},  // lead byte without a trail byte
        {1252, "caf\xE9", true, u"café"},
        {65001, "\xE4\xB8\xAD", true, u"中"},
        {65001, "\xE4\xB8", false, u""},
        {4242, "AB", false, u""},  // no such code page
    };
    for (const Case& c : cases) {
        SetAnsiCodePage(c.codePage);
        // A failed conversion must leave the output as it was. The marker also tells the empty
        // input, which succeeds and clears the output, from a rejected one.
        std::u16string out = u"untouched";
        EXPECT_EQ(AnsiToUtf16(c.bytes, out), c.converts) << c.codePage << " " << c.bytes;
        EXPECT_EQ(out, c.converts ? c.text : u"untouched") << c.codePage << " " << c.bytes;
    }

    // The loop ends on a code page that does not exist, so the setting has to be put back before
    // converting the other way.
    SetAnsiCodePage(936);
    std::string bytes;
    ASSERT_TRUE(Utf16ToAnsi(u"标注AB", bytes));
    // The literal is split because a hex escape takes in all hex digits that follow: \xA2AB would
    // be read as one escape.
    EXPECT_EQ(bytes,
              "\xB1\xEA\xD7\xA2"
              "AB");
    EXPECT_FALSE(Utf16ToAnsi(u"\u0E01", bytes));  // Thai has no form in GBK
}

}  // namespace
