/*
 * Builds the mini-map tests' starting state: a camera picture on disk, fixed window geometry and
 * clock, a camera at the origin, then the attached plug-in. Tests change that state through the
 * helpers and read back what the host recorded.
 */
#include "tests/plugin/overlays/map_world.h"

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "plugin/settings/settings_store.h"

namespace map_test {

namespace {

void SaveCameraPicture(const std::filesystem::path& file) {
    CImage picture;
    ASSERT_TRUE(picture.Create(32, 32, 24, 0));
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            auto* bytes = static_cast<uint8_t*>(picture.GetPixelAddress(column, row));
            // A 24-bit CImage pixel is stored blue, green, red, so each one is RGB (30, 20, 10).
            bytes[0] = 10;
            bytes[1] = 20;
            bytes[2] = 30;
        }
    }
    ASSERT_EQ(picture.Save(FromNativePath(file.string()).View()), S_OK);
}

}  // namespace

MapWorld::MapWorld() {
    SaveCameraPicture(library.Packs() / "Camera.png");
    korax::host::HostEnvironment& environment = host.Environment();
    environment.clock = 500000;
    environment.SetViewSize(1600, 900);
    environment.SetMainWindowSize(1280, 720);
    environment.mainClientOrigin = {200, 100};
    environment.viewClientOrigin = {200, 100};
    PlaceCamera(0.0, 0.0);
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // attach is only recorded. The mark comes after it, which keeps the calls made while attaching
    // out of the journal queries.
    EXPECT_TRUE(host.Attach());
    mark = host.Mark();
}

void MapWorld::SetSetting(const char16_t* section, const char16_t* key, const char16_t* value) {
    KORAXAppLabel::WriteSetting(section, key, value);
}

void MapWorld::RemoveCameraPicture() {
    std::filesystem::remove(library.Packs() / "Camera.png");
}

void MapWorld::PlaceCamera(double x, double y) {
    camera.eye.set(x, y, 50.0);
    // The target lies 100 along +y and 50 below the eye, so the heading is the same wherever the
    // camera is placed.
    camera.target.set(x, y + 100.0, 0.0);
    camera.up.set(0.0, 0.7, 0.7);
}

std::vector<std::string> MapWorld::DeletedLayers() const {
    std::vector<std::string> names;
    for (const auto* entry : host.JournalSince(mark).Entries("p4.DeleteLayer"))
        names.push_back(entry->arguments);
    return names;
}

AcGeMatrix3d MapWorld::MatrixOf(const GUID& id) const {
    return host.HeldScreenObject(id).textureMatrix;
}

}  // namespace map_test
