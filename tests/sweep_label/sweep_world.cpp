/*
 * Builds and takes down the surroundings in which the sweep label runs. The constructor installs
 * an environment provider whose lambdas read the fixture's members, so a test changes a member and
 * the next query sees it. The screen and model tree go into the interface table, and the
 * destructor undoes all of this.
 */
#include "tests/sweep_label/sweep_world.h"

#include <cstdlib>

#include "platform/paths.h"
#include "plugin/overlays/sweep_label.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"

namespace sweep_test {

namespace {

// The lambdas capture nothing and reach the fixture through this pointer, so it must be set while
// the provider is installed, and only one world can live at a time.
SweepWorld* world = nullptr;

}  // namespace

SweepWorld::SweepWorld() {
    world = this;
    std::string pattern = (std::filesystem::temp_directory_path() / "korax-sweep-XXXXXX").string();
    // mkdtemp writes the unique name into the string itself. ASSERT macros cannot be used in a
    // constructor, hence the abort.
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    hostModule_ = RegisterModule(FromNativePath((root_ / "host.exe").string()).View());
    savedResource_ = AfxGetResourceHandle();
    AfxSetResourceHandle(hostModule_);

    EnvironmentProvider provider;
    provider.tickCount = [] { return world->clock; };
    provider.cursorPos = [] { return world->pointer; };
    provider.keyDown = [](int key) { return world->keysDown.count(key) != 0; };
    provider.mainWindow = [] { return world->mainWindowKnown ? kMainWindow : nullptr; };
    provider.clientRect = [](HWND window, RECT& rect) {
        if (window != kMainWindow) return false;
        rect = world->client;
        return true;
    };
    // Undoes PointAt: client (800, 450) is screen (1100, 650), and taking off (300, 200) gives it
    // back.
    provider.screenToClient = [](HWND window, POINT& point) {
        if (window != kMainWindow) return false;
        point.x -= kClientOrigin.x;
        point.y -= kClientOrigin.y;
        return true;
    };
    provider.cursorSize = [](SIZE& size) {
        size = world->cursor;
        return true;
    };
    savedProvider_ = SetEnvironmentProvider(std::move(provider));

    table.p1 = &tree;
    table.p4 = &screen;
    KORAXAppLabel::StoreHostInterfaceTable(&table);
}

SweepWorld::~SweepWorld() {
    // The provider goes back before world is cleared, and the table is emptied because screen and
    // tree die with the fixture.
    SetEnvironmentProvider(std::move(savedProvider_));
    AfxSetResourceHandle(savedResource_);
    UnregisterModule(hostModule_);
    HostInterfaceTable none;
    KORAXAppLabel::StoreHostInterfaceTable(&none);
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    world = nullptr;
}

void SweepWorld::SetSetting(const char16_t* section, const char16_t* key, const char16_t* value) {
    KORAXAppLabel::WriteSetting(section, key, value);
}

KORAXAppLabel::HoverEntry& SweepWorld::AddSignboard(const char16_t* text, double minX, double minY,
                                                    double maxX, double maxY, double z) {
    KORAXAppLabel::HoverEntry entry;
    entry.hoverText = text;
    entry.minX = minX;
    entry.minY = minY;
    entry.maxX = maxX;
    entry.maxY = maxY;
    entry.z = z;
    // The position in the list serves as the depth (0, 1, 2 and so on), so signboards must be
    // added nearest first.
    entry.depth = static_cast<double>(KORAXAppLabel::GetLabelRegistry().hoverList.size());
    KORAXAppLabel::GetLabelRegistry().hoverList.push_back(entry);
    return KORAXAppLabel::GetLabelRegistry().hoverList.back();
}

KORAXAppLabel::CListener& SweepWorld::Listener() {
    return KORAXAppLabel::GetListener();
}

bool SweepWorld::Check(bool force) {
    return KORAXAppLabel::UpdateSweepLabel(Listener(), force);
}

}  // namespace sweep_test
