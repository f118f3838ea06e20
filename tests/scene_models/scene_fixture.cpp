/*
 * Sets up and takes down the surroundings in which the label code runs: folders, resource module,
 * main window and host table. The constructor empties the shared folder, points the global
 * settings at it, measures the window, installs the table of the recording host and clears the
 * registry. The destructor takes out the table, the environment and the library folder again, so
 * that nothing global refers to a finished test. One process-wide object holds the folder and the
 * client rectangle, and the window callback reads the rectangle from there.
 */
#include "tests/scene_models/scene_fixture.h"

#include <stdlib.h>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/picture/image.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "resource-manager/library_folder.h"

namespace scene_test {

namespace {

// An invented handle with no window behind it; the callbacks here only return it and compare it.
HWND const kMainWindow = reinterpret_cast<HWND>(0x4242);

struct ProcessWorld {
    ProcessWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korax-scene-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer.
        // Without a folder no test could run, hence the abort.
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        // No host.exe is written here; only its path is registered.
        hostModule = RegisterModule(FromNativePath((root / "host.exe").string()).View());
    }
    ~ProcessWorld() {
        // The overload with an error code does not report failures by throwing, which would end
        // the process from within a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
    HMODULE hostModule = nullptr;
    RECT clientRect{0, 0, 1000, 800};
};

ProcessWorld& World() {
    static ProcessWorld world;
    return world;
}

}  // namespace

SceneModelTest::SceneModelTest() {
    ProcessWorld& world = World();
    std::error_code ignored;
    // Deletes the contents but keeps the root itself, whose path stays in use for the whole
    // process.
    for (const auto& entry : std::filesystem::directory_iterator(world.root)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    std::filesystem::create_directories(Pictures());
    KORAXResourceManager::SetLibraryFolder(Windows(world.root / "library"));
    AfxSetResourceHandle(world.hostModule);

    // An earlier test may have changed the size. The reset has to come before UpdateClientSize,
    // which measures through the provider installed below.
    world.clientRect = RECT{0, 0, 1000, 800};
    EnvironmentProvider provider;
    provider.mainWindow = [] { return kMainWindow; };
    provider.clientRect = [](HWND window, RECT& rect) {
        if (window != kMainWindow) return false;
        // The rectangle is read at each call, so SetClientSize can change it without installing a
        // new provider.
        rect = World().clientRect;
        return true;
    };
    SetEnvironmentProvider(std::move(provider));
    KORAXAppLabel::UpdateClientSize();

    const HostInterfaceTable table = host.Table();
    KORAXAppLabel::StoreHostInterfaceTable(&table);

    KORAXAppLabel::LabelRegistry& registry = Registry();
    registry.ClearRegistry();
    registry.ClearLabelModels();
    registry.ClearTextRecords();
}

SceneModelTest::~SceneModelTest() {
    // This body runs before the member host is destroyed, so the empty table replaces the pointers
    // to its services while they still exist.
    const HostInterfaceTable none;
    KORAXAppLabel::StoreHostInterfaceTable(&none);
    SetEnvironmentProvider(EnvironmentProvider());
    KORAXResourceManager::SetLibraryFolder(u"");
}

void SceneModelTest::SetStyle(const char16_t* key, const char16_t* value) {
    const CString& file = KORAXAppLabel::GetLabelStyleFilePath();
    // A failed ASSERT leaves only this helper, not the calling test, which goes on and is marked
    // as failed.
    ASSERT_FALSE(file.IsEmpty());
    WritePrivateProfileString(KORAXAppLabel::kLabelParameterSection, key, value, file);
    // On Windows, four nulls flush the cached profile, so the next read sees the new key.
    WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
}

void SceneModelTest::SavePicture(const char* name, int width, int height, const PixelAt& pixel) {
    SavePictureAt(Pictures() / name, width, height, pixel);
}

void SceneModelTest::SavePictureAt(const std::filesystem::path& file, int width, int height,
                                   const PixelAt& pixel) {
    CImage picture;
    ASSERT_TRUE(picture.Create(width, height, 32, CImage::createAlphaChannel));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // The value holds red in its lowest byte and alpha in its highest. Opaque red,
            // 0xFF0000FF, is therefore written as the bytes 0, 0, 255, 255.
            const uint32_t rgba = pixel(column, row);
            auto* bytes = static_cast<uint8_t*>(picture.GetPixelAddress(column, row));
            bytes[0] = static_cast<uint8_t>(rgba >> 16);  // blue, green, red, alpha in memory
            bytes[1] = static_cast<uint8_t>(rgba >> 8);
            bytes[2] = static_cast<uint8_t>(rgba);
            bytes[3] = static_cast<uint8_t>(rgba >> 24);
        }
    }
    ASSERT_EQ(picture.Save(Windows(file).View()), S_OK) << file;
}

std::filesystem::path SceneModelTest::Pictures() const {
    return World().root / "library" / "Label" / "Pictures";
}

std::filesystem::path SceneModelTest::Root() const {
    return World().root;
}

CString SceneModelTest::Windows(const std::filesystem::path& native) const {
    return FromNativePath(native.string());
}

void SceneModelTest::SetClientSize(int width, int height) {
    World().clientRect = RECT{0, 0, width, height};
    KORAXAppLabel::UpdateClientSize();
}

void SceneModelTest::DropInterface(int slot) {
    // Starts from the full table, so a second call brings back the interface dropped by the first.
    // A slot number not listed here leaves the table complete.
    HostInterfaceTable table = host.Table();
    if (slot == 1) table.p1 = nullptr;
    if (slot == 4) table.p4 = nullptr;
    if (slot == 5) table.p5 = nullptr;
    if (slot == 7) table.p7 = nullptr;
    KORAXAppLabel::StoreHostInterfaceTable(&table);
}

KORAXAppLabel::LabelRegistry& SceneModelTest::Registry() {
    return KORAXAppLabel::GetLabelRegistry();
}

KORAXAppLabel::CLabelProc::FixedLabel MakeFixedLabel() {
    KORAXAppLabel::CLabelProc::FixedLabel record;
    record.x = 10.0;
    record.y = 20.0;
    record.z = 30.0;
    record.text = u"标注";
    // 32 is not a multiple of ten, so the rounding down to 3 m is visible in the tests.
    record.heightPixels = 32;
    record.limitDistance = true;
    record.maxDistance = 300.0;
    return record;
}

KORAXAppLabel::CLabelProc::PicLabel MakeSignboard() {
    KORAXAppLabel::CLabelProc::PicLabel record;
    record.name = u"入口";
    // Only the name is set here; the picture file itself is not created.
    record.picture = u"door.png";
    record.hintText = u"东门";
    record.x = 10.0;
    record.y = 20.0;
    record.z = 30.0;
    record.width = 3.0;
    record.height = 4.0;
    record.limitDistance = true;
    record.maxDistance = 300.0;
    return record;
}

}  // namespace scene_test
