// How the listener and the entry function drive the mini-map: the ShowMap option, clicks on the
// close button, the reset at the host's scene start-up and at unload.

#include <gtest/gtest.h>

#include "plugin/dispatch/listener.h"
#include "plugin/overlays/overlay_pictures.h"
#include "plugin/overlays/viewport_map.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "sdk/entry_point.h"
#include "tests/plugin/overlays/map_world.h"

namespace map_test {
namespace {

using namespace KORAXAppLabel;

class MapCallersTest : public MapWorld {
  protected:
    MapCallersTest() {
        // The option message reloads the labels unless they are hidden; that is another story.
        GetListener().otherLabelsHidden = true;
    }
    bool Send(uint32_t code) { return host.Send(code); }
    void ShowMapOption(const char16_t* value) {
        SetSetting(u"Options", u"ShowMap", value);
        ASSERT_TRUE(Send(0x60000028));
    }
    // A press and a release at the same client point of the view.
    void ClickView(int32_t x, int32_t y) {
        PointAtView(x, y);
        ASSERT_TRUE(Send(0x60000009));
        ASSERT_TRUE(Send(0x6000000a));
    }
    ViewportMapState& State() { return GetViewportMapState(); }
    bool Built() const { return host.LayerOf(GetViewportMapState().mapId) == u"ViewPortImage"; }
};

TEST_F(MapCallersTest, ShowMapOptionShowsForAnythingButZero) {
    ShowMapOption(u"0");
    EXPECT_FALSE(State().shown);
    EXPECT_TRUE(ScreenCalls().empty());

    ShowMapOption(u"2");
    EXPECT_TRUE(State().shown);
    EXPECT_TRUE(Built());
    EXPECT_EQ(Pictures().size(), 2u);

    ShowMapOption(u"1");  // already shown: nothing is added
    EXPECT_EQ(SceneViews().size(), 1u);

    ShowMapOption(u"0");
    EXPECT_FALSE(State().shown);
    EXPECT_FALSE(Built());
    EXPECT_EQ(DeletedLayers(), (std::vector<std::string>{"\"ViewPortImage\"", "\"ViewPortFrame\""}));
}

TEST_F(MapCallersTest, ShowingWhileBusyOnlyMarksTheMapShown) {
    State().busy = true;
    ShowMapOption(u"1");
    EXPECT_TRUE(State().shown);
    EXPECT_TRUE(ScreenCalls().empty());
}

TEST_F(MapCallersTest, ClickOnTheCloseButtonHidesTheMapUntilTheOptionTurnsAgain) {
    ShowMapOption(u"1");
    ASSERT_EQ(GetOverlayPictures().closeButton.width, 16u);

    ClickView(391, 640);  // one pixel right of the map
    EXPECT_TRUE(State().shown);
    ClickView(380, 639);  // one pixel above it
    EXPECT_TRUE(State().shown);
    EXPECT_EQ(Count("DeleteObject"), 0u);

    ClickView(390, 640);  // the hit rectangle's top-right corner (view client 1600 x 900)
    EXPECT_FALSE(State().shown);
    EXPECT_EQ(Deleted().size(), 3u);

    ShowMapOption(u"1");  // ShowMap was never changed: still 1, so the map comes back
    EXPECT_TRUE(State().shown);
    EXPECT_TRUE(Built());
}

TEST_F(MapCallersTest, DragIsNotAClick) {
    ShowMapOption(u"1");
    PointAtView(380, 645);
    ASSERT_TRUE(Send(0x60000009));
    PointAtView(385, 645);
    ASSERT_TRUE(Send(0x6000000a));
    EXPECT_TRUE(State().shown);
}

TEST_F(MapCallersTest, SceneStartupAndUnloadResetTheMapButKeepItShown) {
    ShowMapOption(u"1");
    ASSERT_TRUE(Send(0x6000001d));
    EXPECT_TRUE(State().shown);
    EXPECT_FALSE(Built());
    EXPECT_EQ(State().area.width, 0.0);

    RefreshViewportMap(State());
    EXPECT_TRUE(Built());
    ASSERT_TRUE(host.Unload());
    EXPECT_FALSE(Built());
    EXPECT_EQ(State().area.width, 0.0);
    EXPECT_TRUE(State().shown);
}

}  // namespace
}  // namespace map_test
