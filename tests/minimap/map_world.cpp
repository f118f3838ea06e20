/*
 * Builds a disposable host for a mini-map test and takes it down again. The constructor makes a
 * temporary folder with the library and its picture, points the resource handle and the clock,
 * pointer and window queries at the fixture, then publishes the recording services. Tests steer it
 * by changing fixture members, which the provider reads afresh on each query. The destructor puts
 * back the saved provider and resource handle and publishes an empty table.
 */
#include "tests/minimap/map_world.h"

#include <cstdlib>

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "resource-manager/library_folder.h"

namespace map_test {

namespace {

// The provider's lambdas capture nothing and reach the fixture through this pointer, so only one
// world can be in use at a time.
MapWorld* world = nullptr;

CString Windows(const std::filesystem::path& native) {
    return FromNativePath(native.string());
}

void SaveCameraPicture(const std::filesystem::path& file) {
    CImage picture;
    // A failed assertion leaves this helper only; the constructor that called it carries on.
    ASSERT_TRUE(picture.Create(32, 32, 24, 0));
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            auto* bytes = static_cast<uint8_t*>(picture.GetPixelAddress(column, row));
            bytes[0] = 10;
            bytes[1] = 20;
            bytes[2] = 30;
        }
    }
    ASSERT_EQ(picture.Save(Windows(file).View()), S_OK);
}

}  // namespace

MapWorld::MapWorld() {
    world = this;
    std::string pattern = (std::filesystem::temp_directory_path() / "korax-minimap-XXXXXX").string();
    // mkdtemp writes the unique name into the pattern's own buffer, which is why the string is not
    // const.
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "library" / "packs");
    std::filesystem::create_directories(root_ / "library" / "Label" / "Pictures");
    KORAXResourceManager::SetLibraryFolder(Windows(root_ / "library"));
    SaveCameraPicture(root_ / "library" / "packs" / "Camera.png");

    hostModule_ = RegisterModule(Windows(root_ / "host.exe").View());
    savedResource_ = AfxGetResourceHandle();
    AfxSetResourceHandle(hostModule_);

    EnvironmentProvider provider;
    provider.tickCount = [] { return world->clock; };
    provider.cursorPos = [] { return world->pointer; };
    provider.mainWindow = [] { return kMainWindow; };
    provider.clientRect = [](HWND window, RECT& rect) {
        if (window == kViewWindow)
            rect = world->viewClient;
        else if (window == kMainWindow)
            rect = world->mainClient;
        else
            return false;
        return true;
    };
    // Both windows share one origin: screen (300, 250) is client (100, 150) in either.
    provider.screenToClient = [](HWND window, POINT& point) {
        if (window != kViewWindow && window != kMainWindow) return false;
        point.x -= kViewOrigin.x;
        point.y -= kViewOrigin.y;
        return true;
    };
    savedProvider_ = SetEnvironmentProvider(std::move(provider));
    KORAXAppLabel::UpdateClientSize();

    viewport.window = kViewWindow;
    PlaceCamera(0.0, 0.0);
    table.p2 = &view;
    table.p4 = &screen;
    table.p7 = &viewport;
    KORAXAppLabel::StoreHostInterfaceTable(&table);
}

MapWorld::~MapWorld() {
    // Goes first, because the lambdas dereference world, which is null by the end.
    SetEnvironmentProvider(std::move(savedProvider_));
    AfxSetResourceHandle(savedResource_);
    UnregisterModule(hostModule_);
    KORAXResourceManager::SetLibraryFolder(u"");
    HostInterfaceTable none;
    KORAXAppLabel::StoreHostInterfaceTable(&none);
    std::error_code ignored;
    // The error code keeps a failed clean-up from throwing out of the destructor.
    std::filesystem::remove_all(root_, ignored);
    world = nullptr;
}

void MapWorld::SetSetting(const char16_t* section, const char16_t* key, const char16_t* value) {
    KORAXAppLabel::WriteSetting(section, key, value);
}

void MapWorld::RemoveCameraPicture() {
    std::filesystem::remove(root_ / "library" / "packs" / "Camera.png");
}

void MapWorld::PlaceCamera(double x, double y) {
    view.camera.eye.set(x, y, 50.0);
    view.camera.target.set(x, y + 100.0, 0.0);
    view.camera.up.set(0.0, 0.7, 0.7);
}

}  // namespace map_test
