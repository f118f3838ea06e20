#pragma once
// The mini-map tests' world: the plug-in attached to the reference host, whose 3D view window of
// 1600 x 900 pixels sits in a main window of 1280 x 720, both client areas starting at screen
// (200, 100); a picture library in the host's folder whose packs folder holds a 32 x 32
// "Camera.png"; a clock and a pointer the test sets. Each test runs in its own process, so the map
// state, the overlay pictures and the settings caches start fresh.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/picture_library.h"
#include "tests/support/test_host.h"

namespace map_test {

class MapWorld : public ::testing::Test {
  protected:
    MapWorld();

    void SetSetting(const char16_t* section, const char16_t* key, const char16_t* value);
    void RemoveCameraPicture();
    // Puts the pointer at a client position of the view window.
    void PointAtView(int32_t x, int32_t y) { host.Environment().SetPointerInView({x, y}); }
    // Puts the camera's eye above (x, y), looking north and down.
    void PlaceCamera(double x, double y);

    // What the plug-in asked of the screen-object service since the mark, by name.
    std::vector<std::string> ScreenCalls() const { return host.JournalSince(mark).CallsOf("p4"); }
    uint64_t Count(const char* screenCall) const {
        return host.JournalSince(mark).Count(std::string("p4.") + screenCall);
    }
    void ClearCalls() { mark = host.Mark(); }
    // The scene-view pictures and pictures as added, and the ids turned since the mark.
    std::vector<korax::host::ScreenObject> SceneViews() const {
        return host.AddedScreenObjects(korax::host::ScreenObjectKind::SceneView);
    }
    std::vector<korax::host::ScreenObject> Pictures() const {
        return host.AddedScreenObjects(korax::host::ScreenObjectKind::Picture);
    }
    std::vector<GUID> Turned() const { return host.JournalSince(mark).Ids("p4.SetPictureTransform"); }
    std::vector<GUID> Deleted() const { return host.JournalSince(mark).Ids("p4.DeleteObject"); }
    std::vector<std::string> DeletedLayers() const;
    // The texture matrix the host holds for an object now.
    AcGeMatrix3d MatrixOf(const GUID& id) const;

    korax::test::TestHost host;
    korax::test::PictureLibrary library{host.Home()};
    ViewCamera& camera = host.State().camera;
    size_t mark = 0;
};

}  // namespace map_test
