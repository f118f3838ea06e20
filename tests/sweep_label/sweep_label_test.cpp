// The sweep label: the hover text shown once the pointer has rested on a signboard, and what makes
// it go away.

#include "plugin/overlays/sweep_label.h"

#include <gtest/gtest.h>

#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "sdk/scene_records.h"
#include "tests/sweep_label/sweep_world.h"

namespace sweep_test {
namespace {

using namespace KORAXAppLabel;

// Starts each test with the pointer inside one signboard: client (800, 450) of 1600 x 900 is (0.5,
// 0.5), within 0.4 to 0.6 both ways. No check has run yet, so the rest begins with the test's
// first forced check.
class SweepLabelTest : public SweepWorld {
  protected:
    SweepLabelTest() {
        AddSignboard(u"入口", 0.4, 0.4, 0.6, 0.6, 12.5);
        PointAt(800, 450);  // the view's centre: (0.5, 0.5)
    }
    // A forced check where the pointer now is (it has moved there), then rest for the given time and
    // let the unforced check run.
    void ArriveAndRest(uint32_t restMs) {
        // The forced check notes the arrival and leaves a check pending; the unforced one acts on
        // it only when the rest has been long enough.
        Check(true);
        clock += restMs;
        Check(false);
    }
    // Takes the text from the last logged AddText, so it holds only while the newest attempt is
    // the one on screen.
    std::u16string ShownText() const {
        return screen.Shown().empty() ? std::u16string() : screen.texts.back().item.text.Str();
    }
};

TEST_F(SweepLabelTest, TextAppearsOnlyAfterTheRestOf501Milliseconds) {
    screen.CreateLayer(u"Signboard", true, 20);  // the layer current before the label
    // Clears the traces of the set-up layer, so that createdLayers[0] below is the label's own
    // layer.
    screen.calls.clear();
    screen.createdLayers.clear();

    ArriveAndRest(400);
    EXPECT_TRUE(screen.texts.empty());
    EXPECT_TRUE(Listener().hoverCheckPending) << "the check waits for the rest";
    // 400 + 100 = 500 ms is still too short: the rest must exceed 500 ms, not just reach it.
    clock += 100;  // 500 ms
    Check(false);
    EXPECT_TRUE(screen.texts.empty());
    clock += 1;  // 501 ms
    Check(false);

    ASSERT_EQ(screen.texts.size(), 1u);
    const TextCall& shown = screen.texts[0];
    EXPECT_EQ(shown.item.text, u"入口");
    // Half the pointer height plus two is 32 / 2 + 2 = 18 pixels, and 18 / 900 = 0.02 of the view,
    // so y is 0.52. The depth 12.5 is the signboard's own z.
    EXPECT_EQ(shown.item.position, AcGePoint3d(0.5, 0.5 + 18.0 / 900, 12.5))
        << "two pixels below the middle of the 32-pixel pointer";
    EXPECT_EQ(shown.item.axis1, AcGeVector3d(1, 0, 0));
    EXPECT_EQ(shown.item.axis2, AcGeVector3d(0, 0, 1));
    EXPECT_EQ(shown.item.height, 24.0);
    EXPECT_EQ(shown.item.value0, 1.0);
    EXPECT_EQ(shown.item.value1, 0u);
    EXPECT_EQ(shown.item.value2, 0u);
    EXPECT_EQ(shown.item.mode, 0u);
    EXPECT_EQ(shown.item.color, PackRgba(255, 255, 255, 255));
    EXPECT_EQ(shown.background, PackRgba(55, 171, 240, 0));
    EXPECT_EQ(shown.layer, u"SignboardSweepContent");
    ASSERT_EQ(screen.createdLayers.size(), 1u);
    EXPECT_TRUE(screen.createdLayers[0].visible);
    EXPECT_EQ(screen.createdLayers[0].order, 30);
    EXPECT_EQ(screen.currentLayer, u"Signboard") << "the previous layer is current again";
    EXPECT_FALSE(Listener().hoverCheckPending);
}

TEST_F(SweepLabelTest, MoveOfSixPixelsRemovesTheLabelAndRestartsTheTimer) {
    ArriveAndRest(501);
    ASSERT_EQ(screen.Shown().size(), 1u);

    PointAt(805, 455);  // 5 pixels in both directions is still at rest
    ArriveAndRest(501);
    EXPECT_EQ(screen.Shown().size(), 1u);
    EXPECT_DOUBLE_EQ(screen.texts.back().item.position.x, 805.0 / 1600) << "follows the pointer";

    // Six pixels from (800, 450), where the rest began, but only one across and five up from the
    // last check at (805, 455). The label goes, so the distance counts from the start of the rest;
    // small steps cannot carry it along unnoticed.
    PointAt(806, 450);
    Check(true);
    EXPECT_TRUE(screen.Shown().empty());
    clock += 500;
    Check(false);
    EXPECT_TRUE(screen.Shown().empty()) << "the rest starts again at the move";
    clock += 1;
    Check(false);
    EXPECT_EQ(screen.Shown().size(), 1u);
}

TEST_F(SweepLabelTest, NearestVisibleSignboardUnderThePointerWins) {
    // Drops the fixture's signboard, which also covers the centre and would otherwise compete with
    // these two.
    GetLabelRegistry().hoverList.clear();
    struct {
        const char* name;
        bool nearHidden;
        bool farHidden;
        std::u16string shown;
    } const cases[] = {
        {"both visible", false, false, u"近"},
        {"nearer one hidden", true, false, u"远"},
        {"both hidden", true, true, u""},
    };
    // Both rectangles contain (0.5, 0.5), so only depth and the hidden flags decide. AddSignboard
    // takes the depth from the list size: the nearer one gets 0, the farther one 1.
    HoverEntry& nearer = AddSignboard(u"近", 0.45, 0.45, 0.55, 0.55, 1.0);
    HoverEntry& farther = AddSignboard(u"远", 0.3, 0.3, 0.7, 0.7, 2.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nearer.hidden = c.nearHidden;
        farther.hidden = c.farHidden;
        PointAt(0, 0);
        Check(true);  // away, so each case starts a fresh rest
        PointAt(800, 450);
        ArriveAndRest(501);
        EXPECT_EQ(ShownText(), c.shown);
    }
}

// At x 0.625 the pointer is past the right edge at 0.6, while y 0.5 is still within the rectangle.
// Finding nothing also completes the check, so it does not stay pending.
TEST_F(SweepLabelTest, PointerBesideEverySignboardShowsNothing) {
    PointAt(1000, 450);  // x 0.625
    ArriveAndRest(501);
    EXPECT_TRUE(screen.texts.empty());
    EXPECT_FALSE(Listener().hoverCheckPending) << "the check was carried out";
}

TEST_F(SweepLabelTest, UnchangedLabelIsLeftAloneAndChangedTextReplacesIt) {
    ArriveAndRest(501);
    ASSERT_EQ(screen.texts.size(), 1u);
    const GUID first = screen.texts[0].id;

    // Same pointer and same text: a second full round must neither add nor delete, or the label
    // would flicker on each check.
    clock += 501;
    ArriveAndRest(501);
    EXPECT_EQ(screen.texts.size(), 1u);
    EXPECT_TRUE(screen.deleted.empty());

    // Only the text changes, not the pointer, so the replacement below comes from the text alone.
    // The old object is deleted and the new one gets an id of its own.
    GetLabelRegistry().hoverList.front().hoverText = u"出口";
    ArriveAndRest(501);
    ASSERT_EQ(screen.texts.size(), 2u);
    EXPECT_EQ(screen.deleted, std::vector<GUID>{first});
    EXPECT_EQ(screen.texts[1].item.text, u"出口");
    EXPECT_EQ(screen.texts[1].item.position, screen.texts[0].item.position);
    EXPECT_NE(screen.texts[1].id, first);
}

TEST_F(SweepLabelTest, SweepHiddenRemovesTheLabelAndShowsNone) {
    ArriveAndRest(501);
    ASSERT_EQ(screen.Shown().size(), 1u);
    Listener().sweepHidden = true;
    ArriveAndRest(501);
    EXPECT_TRUE(screen.Shown().empty());
    // Still the one attempt from before: the label was not added again and then removed.
    EXPECT_EQ(screen.texts.size(), 1u);
}

// Each round ends with the button released and the label back, so the next button again has a
// label to remove.
TEST_F(SweepLabelTest, HeldMouseButtonRemovesTheLabel) {
    ArriveAndRest(501);
    for (const int button : {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON}) {
        SCOPED_TRACE(button);
        keysDown = {button};
        ArriveAndRest(501);
        EXPECT_TRUE(screen.Shown().empty());
        keysDown.clear();
        ArriveAndRest(501);
        EXPECT_EQ(screen.Shown().size(), 1u);
    }
}

TEST_F(SweepLabelTest, AfterACheckNothingHappensUntilTheNextIsAskedFor) {
    ArriveAndRest(501);
    // The number of logged calls is compared, which catches even a harmless query to the host. The
    // pointer has moved far and 2000 ms have passed, yet without a forced check nothing is
    // pending.
    const size_t calls = screen.calls.size();
    PointAt(100, 100);
    clock += 2000;
    Check(false);
    EXPECT_EQ(screen.calls.size(), calls);
    EXPECT_EQ(screen.Shown().size(), 1u) << "the label stays until a check finds the move";
}

TEST_F(SweepLabelTest, RestIsMeasuredAcrossTheClockWrapping) {
    // 256 ms before the 32-bit clock wraps to 0. The readings below are 256 + 100 = 356 and 256 +
    // 501 = 757 ms later, which comes out right only when the elapsed time is an unsigned
    // difference.
    clock = 0xFFFFFF00u;
    Check(true);
    clock = 0x00000064u;  // 356 ms later
    Check(false);
    EXPECT_TRUE(screen.texts.empty());
    clock = 0x000001F5u;  // 757 ms later
    Check(false);
    EXPECT_EQ(screen.texts.size(), 1u);
}

TEST_F(SweepLabelTest, TextPlacementFollowsThePointerHeight) {
    // Half the height is rounded down before two is added: 32 and 33 both give 16 + 2 = 18 pixels,
    // 48 gives 24 + 2 = 26.
    struct {
        int32_t height;
        double below;
    } const cases[] = {{32, 18.0 / 900}, {33, 18.0 / 900}, {48, 26.0 / 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        cursor = {32, c.height};
        // Brings the changed pointer size into the plug-in's host metrics before the label is
        // placed.
        CaptureHostWindowMetrics();
        PointAt(0, 0);
        Check(true);
        PointAt(800, 450);
        ArriveAndRest(501);
        ASSERT_FALSE(screen.texts.empty());
        EXPECT_DOUBLE_EQ(screen.texts.back().item.position.y, 0.5 + c.below);
    }
}

TEST_F(SweepLabelTest, TextStyleComesFromTheSettings) {
    // Each colour channel gets a different value, so a swapped channel or a mix-up of text and
    // background shows in the packed results.
    SetSetting(u"SweepLabelConfig", u"HeightPixel", u"0");
    SetSetting(u"TextColorConfig", u"Red", u"10");
    SetSetting(u"TextColorConfig", u"Green", u"20");
    SetSetting(u"TextColorConfig", u"Blue", u"30");
    SetSetting(u"TextColorConfig", u"Alpha", u"40");
    SetSetting(u"TextBackColorConfig", u"Red", u"1");
    SetSetting(u"TextBackColorConfig", u"Green", u"2");
    SetSetting(u"TextBackColorConfig", u"Blue", u"3");
    SetSetting(u"TextBackColorConfig", u"Alpha", u"4");
    ArriveAndRest(501);
    ASSERT_EQ(screen.texts.size(), 1u);
    EXPECT_EQ(screen.texts[0].item.height, 24.0) << "a height below 1 counts as 24";
    EXPECT_EQ(screen.texts[0].item.color, PackRgba(10, 20, 30, 40));
    EXPECT_EQ(screen.texts[0].background, PackRgba(1, 2, 3, 4));
}

TEST_F(SweepLabelTest, ExistingLayerIsMadeCurrentNotCreatedAgain) {
    ArriveAndRest(501);
    // 100 pixels on, at x 0.5625, is still over the signboard but ends the rest, so the label is
    // added anew and needs its layer a second time.
    PointAt(900, 450);
    ArriveAndRest(501);
    EXPECT_EQ(screen.createdLayers.size(), 1u);
    EXPECT_EQ(screen.texts.back().layer, u"SignboardSweepContent");
}

TEST_F(SweepLabelTest, MissingHostInterfacesShowNothing) {
    // The copy keeps the screen service, so the absent model tree alone has to stop the label
    // before any AddText.
    HostInterfaceTable noTree = table;
    noTree.p1 = nullptr;
    StoreHostInterfaceTable(&noTree);
    ArriveAndRest(501);
    EXPECT_TRUE(screen.texts.empty()) << "the text object needs the model tree as well";

    HostInterfaceTable none;
    // With neither interface, the check and both direct text calls must answer false.
    StoreHostInterfaceTable(&none);
    PointAt(0, 0);
    EXPECT_FALSE(Check(true));
    EXPECT_FALSE(ShowSweepText(u"x", AcGePoint3d()));
    EXPECT_FALSE(CreateSweepText(u"x", AcGePoint3d()));
}

// A check that fails for want of a window stays pending, so a later unforced check can finish it
// once the window is known.
TEST_F(SweepLabelTest, UnknownMainWindowFailsTheCheckAndKeepsItPending) {
    mainWindowKnown = false;
    EXPECT_FALSE(Check(true));
    EXPECT_TRUE(Listener().hoverCheckPending);
    mainWindowKnown = true;
    clock += 501;
    EXPECT_TRUE(Check(false));
}

// No Check call here: marking and running must come from the messages alone. 0x6000000b and
// 0x60000025 leave a check pending, and 0x60000005 carries it out.
TEST_F(SweepLabelTest, ListenerMarksChecksOnViewMessagesAndRunsThemOnTheIdleMessage) {
    Listener().lastClientWidth = 1600;  // no reload on the idle message: the view keeps its size
    Listener().lastClientHeight = 900;
    HostMessage message;
    message.code = 0x6000000b;
    ASSERT_TRUE(Listener().OnMessage(&message));
    EXPECT_TRUE(Listener().hoverCheckPending);

    clock += 501;
    message.code = 0x60000005;
    ASSERT_TRUE(Listener().OnMessage(&message));
    EXPECT_EQ(ShownText(), u"入口");
    EXPECT_FALSE(Listener().hoverCheckPending);

    message.code = 0x60000025;
    ASSERT_TRUE(Listener().OnMessage(&message));
    EXPECT_TRUE(Listener().hoverCheckPending);
}

}  // namespace
}  // namespace sweep_test
