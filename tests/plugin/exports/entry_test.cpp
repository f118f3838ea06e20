#include <cstring>

#include "plugin/state/app.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/resource_switch.h"
#include "tests/support/plugin_fixture.h"

using namespace KORAXAppLabel;

namespace {

TEST_F(CoreTest, ProbeAndVersionCommands) {
    EXPECT_TRUE(Command(1, nullptr));
    uint32_t version = 0xdeadbeef;
    EXPECT_TRUE(Command(4, &version));
    EXPECT_EQ(version, 116u);
    EXPECT_FALSE(Command(4, nullptr));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CoreTest, UnknownCommandsAnswerFalseAndTouchNothing) {
    uint32_t value = 7;
    for (int32_t code : {0, 5, -1, 1000}) {
        EXPECT_FALSE(Command(code, &value)) << code;
    }
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(KORAXAPPEntryPoint(nullptr));
    EXPECT_EQ(GetHostInterfaceTable().messageBus, nullptr);
}

TEST_F(CoreTest, MetricsStartAt1024By768AndCursor32) {
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    EXPECT_EQ(metrics.clientWidth, 1024);
    EXPECT_EQ(metrics.clientHeight, 768);
    EXPECT_EQ(metrics.cursorWidth, 32);
    EXPECT_EQ(metrics.cursorHeight, 32);
    EXPECT_EQ(metrics.mainWindow, nullptr);
}

TEST_F(CoreTest, LoadWithNullArgumentFailsButRefreshesMetrics) {
    Env().hasMainWindow = true;
    Env().SetMainWindowSize(640, 480);
    Env().cursorKnown = true;
    Env().cursorSize = {24, 30};
    EXPECT_FALSE(Command(3, nullptr));
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    EXPECT_EQ(metrics.clientWidth, 640);
    EXPECT_EQ(metrics.clientHeight, 480);
    EXPECT_EQ(metrics.cursorWidth, 24);
    EXPECT_EQ(metrics.cursorHeight, 30);
    EXPECT_EQ(GetHostInterfaceTable().messageBus, nullptr);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CoreTest, MetricsKeepTheirValuesWhenNothingCanBeRead) {
    // No window yet: nothing is read, and the window is looked for again next time.
    CaptureHostWindowMetrics();
    EXPECT_EQ(GetHostWindowMetrics().clientWidth, 1024);
    Env().hasMainWindow = true;
    Env().cursorKnown = true;
    Env().cursorSize = {16, 0};  // a zero-height mask keeps the cursor size
    CaptureHostWindowMetrics();
    EXPECT_EQ(GetHostWindowMetrics().mainWindow, Env().MainWindow());
    EXPECT_EQ(GetHostWindowMetrics().clientWidth, 800);
    EXPECT_EQ(GetHostWindowMetrics().cursorHeight, 32);
    // The window is kept once found; UpdateClientSize reads only the client size.
    const HWND found = Env().MainWindow();
    Env().hasMainWindow = false;
    Env().cursorSize = {20, 20};
    UpdateClientSize();
    EXPECT_EQ(GetHostWindowMetrics().mainWindow, found);
    EXPECT_EQ(GetHostWindowMetrics().cursorHeight, 32);
}

TEST_F(CoreTest, LoadCopiesTheWholeTableAndSubscribesTheRegistration) {
    ASSERT_TRUE(Load());
    const HostInterfaceTable stored = GetHostInterfaceTable();
    EXPECT_EQ(std::memcmp(&stored, &table, sizeof table), 0);
    EXPECT_EQ(Subscribed(), std::vector<ListenerRegistration*>{&Listener().registration});
    EXPECT_EQ(Calls(), std::vector<std::string>{"p6.AddListener"});

    // A second load registers the same record again; unload removes it; the listener stays.
    ASSERT_TRUE(Load());
    EXPECT_EQ(Journal().Count("p6.AddListener"), 2u);
    EXPECT_EQ(Subscribed(), std::vector<ListenerRegistration*>{&Listener().registration});
    ASSERT_TRUE(Command(2, nullptr));
    EXPECT_EQ(Journal().Count("p6.RemoveListener"), 1u);
    EXPECT_TRUE(Subscribed().empty());
    EXPECT_EQ(Listener().registration.listener, &Listener());
}

TEST_F(CoreTest, LoadWithoutMessageBusStillSucceeds) {
    table.messageBus = nullptr;
    EXPECT_TRUE(Load());
    EXPECT_TRUE(Subscribed().empty());
    EXPECT_TRUE(Calls().empty());
    // Unload still clears the overlays through the other services; only the bus is left alone.
    EXPECT_TRUE(Command(2, nullptr));
    EXPECT_EQ(Journal().Count("p6.RemoveListener"), 0u);
}

TEST_F(CoreTest, UnloadBeforeLoadIsHarmless) {
    EXPECT_TRUE(Command(2, nullptr));
    EXPECT_TRUE(Calls().empty());
    // The listener exists now, with its registration.
    EXPECT_EQ(Listener().registration.listener, &Listener());
}

TEST(ApplicationObject, RecordsThisModuleAsThePluginResources) {
    const HINSTANCE plugin = GetPluginResourceHandle();
    ASSERT_NE(plugin, nullptr);
    // The archive is linked into this test program, so the module is the program itself.
    EXPECT_EQ(GetModuleFileName(plugin), GetModuleFileName(nullptr));
    EXPECT_EQ(AfxGetModuleState()->m_pCurrentWinApp, nullptr);  // the process state is in force again
}

TEST(ResourceSwitch, InstallsThePluginHandleForItsScope) {
    const HMODULE hostModule = RegisterModule(u"Z:\\opt\\host\\host.exe");
    AfxSetResourceHandle(hostModule);
    {
        CResourceSwitch outer;
        EXPECT_EQ(AfxGetResourceHandle(), GetPluginResourceHandle());
        {
            CResourceSwitch inner;
            EXPECT_EQ(AfxGetResourceHandle(), GetPluginResourceHandle());
        }
        EXPECT_EQ(AfxGetResourceHandle(), GetPluginResourceHandle());
    }
    EXPECT_EQ(AfxGetResourceHandle(), hostModule);
}

}  // namespace
