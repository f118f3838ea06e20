// The hover text shown once the pointer has rested on a signboard, and what makes
// it go away.

#include "plugin/overlays/sweep_label.h"

#include <gtest/gtest.h>

#include <set>

#include "plugin/dispatch/listener.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "sdk/scene_records.h"
#include "tests/support/test_host.h"

namespace {

using namespace KORAXAppLabel;
using korax::host::ScreenObject;
using korax::host::ScreenObjectKind;

// The plug-in attached to a host whose main window's 1600 x 900 client area starts at screen
// (300, 200), with a 32-pixel pointer. Each test runs in its own process, so the listener, the
// registry and the hover text's record start fresh.
class SweepWorld : public ::testing::Test {
  protected:
    // Has to come before clock and keysDown, which are references into its environment and are
    // bound in declaration order.
    korax::test::TestHost host;

    SweepWorld() {
        // The 3D view fills the main window.
        Env().SetViewSize(1600, 900);
        // Both windows share one origin, so a client position means the same point in either.
        Env().mainClientOrigin = {300, 200};
        Env().viewClientOrigin = {300, 200};
        Env().cursorSize = {32, 32};
        Env().clock = 250000;
    }
    // Attaching waits until SetUp so that a derived fixture can still change the environment the
    // plug-in will meet.
    void SetUp() override { ASSERT_TRUE(host.Attach()); }

    korax::host::HostEnvironment& Env() { return host.Environment(); }
    // A reference to the host's own clock: adding to it is how a test lets time pass.
    uint32_t& clock = host.Environment().clock;
    std::set<int>& keysDown = host.Environment().keysDown;

    void SetSetting(const char16_t* section, const char16_t* key, const char16_t* value) {
        WriteSetting(section, key, value);
    }
    // Puts the pointer at a client position of the main window.
    void PointAt(int32_t x, int32_t y) { Env().pointerOnScreen = {300 + x, 200 + y}; }
    // Appends a signboard's hover rectangle (view fractions); the list is kept nearest first.
    HoverEntry& AddSignboard(const char16_t* text, double minX, double minY, double maxX, double maxY,
                             double z = 0.0) {
        // The depth is the number of entries already there, 0, 1, 2 and so on, so appending keeps
        // the list nearest first. The returned reference holds only until the next append.
        HoverEntry entry;
        entry.hoverText = text;
        entry.minX = minX;
        entry.minY = minY;
        entry.maxX = maxX;
        entry.maxY = maxY;
        entry.z = z;
        entry.depth = static_cast<double>(GetLabelRegistry().hoverList.size());
        GetLabelRegistry().hoverList.push_back(entry);
        return GetLabelRegistry().hoverList.back();
    }
    // The listener is one object per process, so a flag set through it is seen by the checks and
    // by the host's messages alike.
    CListener& Listener() { return GetListener(); }
    // One hover text update at the current clock.
    bool Check(bool force) { return UpdateSweepLabel(Listener(), force); }

    // Every text the host was given, in order, and the ones it holds now.
    std::vector<ScreenObject> Texts() const { return host.AddedScreenObjects(ScreenObjectKind::Text); }
    // Counts what the layer holds now; Texts also keeps those already removed. Tests need both to
    // tell a label that stayed from one that was replaced.
    size_t Shown() const { return host.ObjectsIn(u"SignboardSweepContent").size(); }
};

// One signboard covers the middle fifth of the view in each direction, with the pointer resting on
// its centre.
class SweepLabelTest : public SweepWorld {
  protected:
    SweepLabelTest() {
        AddSignboard(u"入口", 0.4, 0.4, 0.6, 0.6, 12.5);
        PointAt(800, 450);  // the view's centre: (0.5, 0.5)
    }
    // A forced check where the pointer now is (it has moved there), then rest for the given time and
    // let the unforced check run.
    void ArriveAndRest(uint32_t restMs) {
        // The forced check takes note of the pointer and leaves a check pending; the unforced one
        // carries it out if the rest has been long enough.
        Check(true);
        clock += restMs;
        Check(false);
    }
    // Looks at the layer first, because the last text ever given may have been removed since.
    std::u16string ShownText() const {
        return Shown() == 0 ? std::u16string() : Texts().back().text.text.Str();
    }
};

TEST_F(SweepLabelTest, TextAppearsOnlyAfterTheRestOf501Milliseconds) {
    // Made on the host directly, so it is not in the journal: the count of one CreateLayer further
    // down is the label's own layer.
    host.State().screen.CreateLayer(u"Signboard", true, 20);  // the layer current before the label

    // 400 ms, then 500, then 501: the rest must be longer than 500 ms, and reaching it exactly is
    // not enough.
    ArriveAndRest(400);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Listener().hoverCheckPending) << "the check waits for the rest";
    clock += 100;  // 500 ms
    Check(false);
    EXPECT_TRUE(Texts().empty());
    clock += 1;  // 501 ms
    Check(false);

    ASSERT_EQ(Texts().size(), 1u);
    const ScreenObject shown = Texts()[0];
    EXPECT_EQ(shown.text.text, u"入口");
    // Half the pointer's height plus two is 16 + 2 = 18 pixels, divided by the view's 900. The z
    // of 12.5 comes from the signboard's entry, not from the pointer.
    EXPECT_EQ(shown.text.position, AcGePoint3d(0.5, 0.5 + 18.0 / 900, 12.5))
        << "two pixels below the middle of the 32-pixel pointer";
    EXPECT_EQ(shown.text.axis1, AcGeVector3d(1, 0, 0));
    EXPECT_EQ(shown.text.axis2, AcGeVector3d(0, 0, 1));
    EXPECT_EQ(shown.text.height, 24.0);
    EXPECT_EQ(shown.text.value0, 1.0);
    EXPECT_EQ(shown.text.value1, 0u);
    EXPECT_EQ(shown.text.value2, 0u);
    EXPECT_EQ(shown.text.mode, 0u);
    EXPECT_EQ(shown.text.color, PackRgba(255, 255, 255, 255));
    EXPECT_EQ(shown.backgroundColor, PackRgba(55, 171, 240, 0));
    EXPECT_EQ(shown.layer, u"SignboardSweepContent");
    EXPECT_EQ(host.Journal().Count("p4.CreateLayer"), 1u);
    const auto* layer = host.Layer(u"SignboardSweepContent");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->visible);
    EXPECT_EQ(layer->order, 30);
    EXPECT_EQ(host.State().screen.CurrentLayer(), u"Signboard") << "the previous layer is current again";
    EXPECT_FALSE(Listener().hoverCheckPending);
}

TEST_F(SweepLabelTest, MoveOfSixPixelsRemovesTheLabelAndRestartsTheTimer) {
    ArriveAndRest(501);
    ASSERT_EQ(Shown(), 1u);

    // Inside the limit the label stays up, but the next check that is carried out places it at the
    // new pointer position.
    PointAt(805, 455);  // 5 pixels in both directions is still at rest
    ArriveAndRest(501);
    EXPECT_EQ(Shown(), 1u);
    EXPECT_DOUBLE_EQ(Texts().back().text.position.x, 805.0 / 1600) << "follows the pointer";

    // Six pixels from 800, where the rest began, though only one from 805: small moves do not
    // shift the point that later moves are measured from.
    PointAt(806, 450);
    Check(true);
    EXPECT_TRUE(Shown() == 0);
    // Timed from the forced check that found the move, so 500 ms is again one too few.
    clock += 500;
    Check(false);
    EXPECT_TRUE(Shown() == 0) << "the rest starts again at the move";
    clock += 1;
    Check(false);
    EXPECT_EQ(Shown(), 1u);
}

TEST_F(SweepLabelTest, NearestVisibleSignboardUnderThePointerWins) {
    // Drops the fixture's own signboard, which lies under the same point and would come first in
    // the list.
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
    // Both rectangles contain (0.5, 0.5), so only the order and the hidden flags decide which text
    // is shown.
    AddSignboard(u"近", 0.45, 0.45, 0.55, 0.55, 1.0);
    AddSignboard(u"远", 0.3, 0.3, 0.7, 0.7, 2.0);
    // Taken after both appends: an append may move the entries.
    HoverEntry& nearer = GetLabelRegistry().hoverList.Slot(0);
    HoverEntry& farther = GetLabelRegistry().hoverList.Slot(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nearer.hidden = c.nearHidden;
        farther.hidden = c.farHidden;
        // The corner lies outside both rectangles, and the move there removes the label of the
        // case before.
        PointAt(0, 0);
        Check(true);  // away, so each case starts a fresh rest
        PointAt(800, 450);
        ArriveAndRest(501);
        EXPECT_EQ(ShownText(), c.shown);
    }
}

// 1000 / 1600 = 0.625 lies beyond the rectangle's right edge at 0.6.
TEST_F(SweepLabelTest, PointerBesideEverySignboardShowsNothing) {
    PointAt(1000, 450);  // x 0.625
    ArriveAndRest(501);
    EXPECT_TRUE(Texts().empty());
    EXPECT_FALSE(Listener().hoverCheckPending) << "the check was carried out";
}

TEST_F(SweepLabelTest, UnchangedLabelIsLeftAloneAndChangedTextReplacesIt) {
    ArriveAndRest(501);
    ASSERT_EQ(Texts().size(), 1u);
    const GUID first = Texts()[0].id;

    // Time passing with the same text and pointer position must cause neither a delete nor a new
    // text, or the label would flicker at every check.
    clock += 501;
    ArriveAndRest(501);
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(host.Journal().Count("p4.DeleteObject"), 0u);

    // The text alone changes while the pointer stays put, so the comparison must cover the text as
    // well as the position.
    GetLabelRegistry().hoverList.front().hoverText = u"出口";
    ArriveAndRest(501);
    ASSERT_EQ(Texts().size(), 2u);
    // The old object is deleted by its id and a new one added; the host's text is not edited in
    // place.
    EXPECT_EQ(host.Journal().Ids("p4.DeleteObject"), std::vector<GUID>{first});
    EXPECT_EQ(Texts()[1].text.text, u"出口");
    EXPECT_EQ(Texts()[1].text.position, Texts()[0].text.position);
    EXPECT_NE(Texts()[1].id, first);
}

TEST_F(SweepLabelTest, SweepHiddenRemovesTheLabelAndShowsNone) {
    ArriveAndRest(501);
    ASSERT_EQ(Shown(), 1u);
    Listener().sweepHidden = true;
    // The flag works through the ordinary check, so a label already up goes away and the full rest
    // brings no other.
    ArriveAndRest(501);
    EXPECT_TRUE(Shown() == 0);
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(SweepLabelTest, HeldMouseButtonRemovesTheLabel) {
    ArriveAndRest(501);
    for (const int button : {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON}) {
        SCOPED_TRACE(button);
        // Replaces the whole set, so exactly one button is down in each round.
        keysDown = {button};
        ArriveAndRest(501);
        EXPECT_TRUE(Shown() == 0);
        keysDown.clear();
        // After the release a new rest brings the label back, which also gives the next button
        // something to remove.
        ArriveAndRest(501);
        EXPECT_EQ(Shown(), 1u);
    }
}

TEST_F(SweepLabelTest, AfterACheckNothingHappensUntilTheNextIsAskedFor) {
    ArriveAndRest(501);
    // The finished check cleared the pending flag, so an unforced check leaves the screen service
    // untouched even though the pointer moved and two seconds passed.
    const size_t calls = host.Journal().CallsOf("p4").size();
    PointAt(100, 100);
    clock += 2000;
    Check(false);
    EXPECT_EQ(host.Journal().CallsOf("p4").size(), calls);
    EXPECT_EQ(Shown(), 1u) << "the label stays until a check finds the move";
}

TEST_F(SweepLabelTest, RestIsMeasuredAcrossTheClockWrapping) {
    // The elapsed time comes out right with unsigned 32-bit subtraction: 0x64 - 0xFFFFFF00 is
    // 0x164, or 356, still too short, and 0x1F5 gives 0x2F5, or 757, past the limit.
    clock = 0xFFFFFF00u;
    Check(true);
    clock = 0x00000064u;  // 356 ms later
    Check(false);
    EXPECT_TRUE(Texts().empty());
    clock = 0x000001F5u;  // 757 ms later
    Check(false);
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(SweepLabelTest, TextPlacementFollowsThePointerHeight) {
    struct {
        // Half the height is a whole-number division: 33 / 2 is 16, plus 2 gives the same 18 as
        // for 32, while 48 gives 24 + 2 = 26.
        int32_t height;
        double below;
    } const cases[] = {{32, 18.0 / 900}, {33, 18.0 / 900}, {48, 26.0 / 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Env().cursorSize = {32, c.height};
        // The plug-in works from stored metrics, so a new pointer size counts only once they are
        // captured again.
        CaptureHostWindowMetrics();
        PointAt(0, 0);
        Check(true);
        PointAt(800, 450);
        ArriveAndRest(501);
        ASSERT_FALSE(Texts().empty());
        EXPECT_DOUBLE_EQ(Texts().back().text.position.y, 0.5 + c.below);
    }
}

TEST_F(SweepLabelTest, TextStyleComesFromTheSettings) {
    // Written before the first label is made. The colour values all differ, so swapped channels or
    // swapped colours would show.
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
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].text.height, 24.0) << "a height below 1 counts as 24";
    EXPECT_EQ(Texts()[0].text.color, PackRgba(10, 20, 30, 40));
    EXPECT_EQ(Texts()[0].backgroundColor, PackRgba(1, 2, 3, 4));
}

TEST_F(SweepLabelTest, ExistingLayerIsMadeCurrentNotCreatedAgain) {
    ArriveAndRest(501);
    // 900 / 1600 = 0.5625 is still on the signboard, but the 100-pixel move replaces the text. The
    // layer outlives the deleted text and is selected again.
    PointAt(900, 450);
    ArriveAndRest(501);
    EXPECT_EQ(host.Journal().Count("p4.CreateLayer"), 1u);
    EXPECT_EQ(Texts().back().layer, u"SignboardSweepContent");
}

TEST_F(SweepLabelTest, MissingHostInterfacesShowNothing) {
    HostInterfaceTable noTree = host.Host().Table();
    // Only the model tree is taken away; the screen service is still there, so its absence cannot
    // explain the missing text.
    noTree.modelTree = nullptr;
    StoreHostInterfaceTable(&noTree);
    ArriveAndRest(501);
    EXPECT_TRUE(Texts().empty()) << "the text object needs the model tree as well";

    // A table with no services at all. The two lower steps are called directly as well, because
    // each must fail by itself and not lean on the check before it.
    HostInterfaceTable none;
    StoreHostInterfaceTable(&none);
    PointAt(0, 0);
    EXPECT_FALSE(Check(true));
    EXPECT_FALSE(ShowSweepText(u"x", AcGePoint3d()));
    EXPECT_FALSE(CreateSweepText(u"x", AcGePoint3d()));
}

// A host that loads the plug-in before its main window exists.
class SweepLabelWithoutMainWindowTest : public SweepLabelTest {
  protected:
    void SetUp() override {
        // Must be cleared before the base attaches the plug-in, so that attaching finds no window.
        Env().hasMainWindow = false;
        SweepLabelTest::SetUp();
    }
};

TEST_F(SweepLabelWithoutMainWindowTest, UnknownMainWindowFailsTheCheckAndKeepsItPending) {
    EXPECT_FALSE(Check(true));
    // A check that could not be made stays pending, so the unforced one below succeeds once the
    // window exists, without being asked for again.
    EXPECT_TRUE(Listener().hoverCheckPending);
    Env().hasMainWindow = true;
    clock += 501;
    EXPECT_TRUE(Check(false));
}

TEST_F(SweepLabelTest, ListenerMarksChecksOnViewMessagesAndRunsThemOnTheIdleMessage) {
    // Both values match the view's 1600 x 900, so the idle message finds no change of size.
    Listener().lastClientWidth = 1600;  // no reload on the idle message: the view keeps its size
    Listener().lastClientHeight = 900;
    // From here on nothing calls the check directly: one message marks it and another runs it, so
    // this covers the path from the host through the listener to the label.
    ASSERT_TRUE(host.Send(0x6000000b));
    EXPECT_TRUE(Listener().hoverCheckPending);

    // The rest applies on this path too; an idle message sent sooner would leave the check
    // waiting.
    clock += 501;
    ASSERT_TRUE(host.Send(0x60000005));
    EXPECT_EQ(ShownText(), u"入口");
    EXPECT_FALSE(Listener().hoverCheckPending);

    // A second kind of message marks a check as well, after the idle message has cleared the flag.
    ASSERT_TRUE(host.Send(0x60000025));
    EXPECT_TRUE(Listener().hoverCheckPending);
}

}  // namespace
