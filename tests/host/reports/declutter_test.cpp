// Decluttering, the distance window and fading, with the real plug-in in the reference host: what
// the census counts and how strongly the host draws each label, in both display modes.

#include <gtest/gtest.h>

#include "tests/host/reports/readability_fixture.h"

namespace korax::test {
namespace {

using host::LabelShowing;

class DeclutterInEveryMode : public ReadabilityHost, public ::testing::WithParamInterface<bool> {
  protected:
    bool ThreeD() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Modes, DeclutterInEveryMode, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "3d" : "screen"; });

// Labels whose anchors all project to the middle of the view, so their rectangles overlap, and
// one well apart from them.
host::Document Crowd() {
    host::Document document;
    document.nodes.push_back(FixedNode("远 far", 0.0, 100.0, 0.0));          // depth 200
    document.nodes.push_back(FixedNode("近 near", 0.0, 0.0, 0.0));           // depth 100
    document.nodes.push_back(FixedNode("同 twin", 0.0, 0.0, 0.0));           // the same place, later
    document.nodes.push_back(FixedNode("旁 apart", -40.0, 0.0, 0.0));        // 290 pixels to the left
    document.nodes.push_back(SignNode("牌 sign", 0.0, 150.0, 0.0, "停车"));  // farthest, but a signboard
    // Its bottom centre just under the north arrow in the top-right corner.
    document.nodes.push_back(FixedNode("角 corner", 52.0, 0.0, 34.0));
    return document;
}

TEST_P(DeclutterInEveryMode, OverlappingLabelsKeepTheOneOfHigherPriority) {
    Start("DeclutterLabels=1\r\n", ThreeD());
    Open(Crowd());
    const std::map<std::string, LabelShowing> expected{
        {"牌 sign", LabelShowing::Placed},             // signboards first, whatever their depth
        {"近 near", LabelShowing::HiddenByDeclutter},  // under the signboard
        {"远 far", LabelShowing::HiddenByDeclutter},
        {"同 twin", LabelShowing::HiddenByDeclutter},
        {"旁 apart", LabelShowing::Placed},
        {"角 corner", LabelShowing::HiddenByDeclutter},  // the north arrow takes that space
    };
    EXPECT_EQ(Showing(), expected);
    EXPECT_EQ(Opacity("近 near"), 0.0);
    EXPECT_EQ(Opacity("旁 apart"), 1.0);

    // Switched off, the next pass shows every label fully again.
    ASSERT_TRUE(host->SetOption("Options", "DeclutterLabels", "0", {}));
    host->AdvanceClock(2000);
    host->SetCamera(LookingAt({0.0, -100.0, 0.0}, {0.0, 0.0, 0.0}));
    for (const auto& [name, showing] : Showing()) EXPECT_EQ(showing, LabelShowing::Placed) << name;
    EXPECT_EQ(Opacity("近 near"), 1.0);
}

TEST_P(DeclutterInEveryMode, AmongFixedLabelsTheNearerAndThenTheEarlierWins) {
    Start("DeclutterLabels=1\r\n", ThreeD());
    host::Document document = Crowd();
    document.nodes.erase(document.nodes.begin() + 4);  // no signboard
    Open(std::move(document));
    const auto showing = Showing();
    EXPECT_EQ(showing.at("近 near"), LabelShowing::Placed);
    EXPECT_EQ(showing.at("同 twin"), LabelShowing::HiddenByDeclutter) << "same depth: document order";
    EXPECT_EQ(showing.at("远 far"), LabelShowing::HiddenByDeclutter);
}

// Two labels on one spot that come into view together: the one that won the spot fades in from
// nothing, and counts as placed while it does; the other stays out.
TEST_P(DeclutterInEveryMode, TheWinnerCountsAsPlacedWhileItFadesIn) {
    Start("DeclutterLabels=1\r\n", ThreeD());
    host::Document document;
    document.nodes.push_back(FixedNode("甲 first", 0.0, 0.0, 0.0));
    document.nodes.push_back(FixedNode("乙 second", 0.0, 0.0, 0.0));
    host->SetCamera(LookingAt({0.0, 100.0, 0.0}, {0.0, 200.0, 0.0}));  // away from them
    Open(std::move(document));
    host->SetCamera(LookingAt({0.0, -100.0, 0.0}, {0.0, 0.0, 0.0}));
    host->AdvanceClock(50);
    host->Idle();
    const auto showing = Showing();
    EXPECT_EQ(showing.at("甲 first"), LabelShowing::Placed) << "earlier in the document, it wins";
    EXPECT_EQ(showing.at("乙 second"), LabelShowing::HiddenByDeclutter);
    EXPECT_GT(Opacity("甲 first").value_or(1.0), 0.0);
    EXPECT_LT(Opacity("甲 first").value_or(1.0), 0.5) << "still fading in";
}

TEST_P(DeclutterInEveryMode, WithoutTheSettingEveryLabelShowsAsPlaced) {
    Start("", ThreeD());
    Open(Crowd());
    for (const auto& [name, showing] : Showing()) EXPECT_EQ(showing, LabelShowing::Placed) << name;
    EXPECT_EQ(Opacity("远 far"), 1.0);
}

TEST_P(DeclutterInEveryMode, AOnePixelCameraMoveChangesNoLabelsShownState) {
    Start("DeclutterLabels=1\r\n", ThreeD());
    // Pairs of a near label and one twice as far standing just above it on screen, their
    // rectangles from 1.25 pixels apart to 1.25 pixels overlapping: whatever the rounding, some
    // pair sits on the edge, where a camera move of a pixel shifts the far label by half a pixel
    // against the near one.
    const double height = RenderLabelText(*host, "甲").height;
    const double focal = 300.0 / std::tan(std::acos(-1.0) / 8.0);  // pixels at depth 1
    host::Document document;
    for (int i = 0; i < 11; ++i) {
        const double gap = -1.25 + 0.25 * i;
        const double x = (i - 5) * 62.0 * 100.0 / focal;
        document.nodes.push_back(FixedNode("甲" + std::to_string(i), x, 0.0, 0.0));
        const double rise = (height + gap) * 200.0 / focal;
        document.nodes.push_back(FixedNode("乙" + std::to_string(i), 2.0 * x, 100.0, rise));
    }
    Open(std::move(document));
    const auto before = Showing();
    size_t hidden = 0;
    for (const auto& [name, showing] : before) hidden += showing == LabelShowing::HiddenByDeclutter;
    ASSERT_GT(hidden, 0u) << "the overlapping pairs lose a label";
    ASSERT_LT(hidden, 11u) << "the pairs apart keep both";

    const double pixel = 100.0 / focal;  // a pixel of the view at the near labels' depth
    const AcGeVector3d moves[] = {{0, 0, pixel}, {0, 0, -pixel}, {pixel, 0, 0}, {-pixel, 0, 0}};
    for (const AcGeVector3d& move : moves) {
        host->SetCamera(LookingAt(AcGePoint3d(0.0, -100.0, 0.0) + move, AcGePoint3d(0.0, 0.0, 0.0) + move));
        host->AdvanceClock(300);
        host->Idle();
        EXPECT_EQ(Showing(), before) << "camera moved by " << move.x << ", " << move.y << ", " << move.z;
    }
}

TEST_P(DeclutterInEveryMode, ALabelLosingItsPlaceFadesOutOverTwoHundredMilliseconds) {
    Start("DeclutterLabels=1\r\n", ThreeD());
    host::Document document;
    document.nodes.push_back(FixedNode("前 front", 0.0, 0.0, 0.0));
    document.nodes.push_back(FixedNode("后 back", 40.0, 100.0, 0.0));
    Open(std::move(document));
    ASSERT_EQ(Opacity("后 back"), 1.0);

    // From here the two stand on one line of sight.
    host->SetCamera(LookingAt({-40.0, -100.0, 0.0}, {0.0, 0.0, 0.0}));
    EXPECT_EQ(Opacity("后 back"), 1.0) << "no time has passed";
    host->AdvanceClock(100);
    host->Idle();
    EXPECT_NEAR(*Opacity("后 back"), 0.5, 0.01);
    EXPECT_EQ(Showing().at("后 back"), LabelShowing::Placed) << "half faded is still shown";
    host->AdvanceClock(100);
    host->Idle();
    EXPECT_EQ(Opacity("后 back"), 0.0);
    EXPECT_EQ(Showing().at("后 back"), LabelShowing::HiddenByDeclutter);
    EXPECT_EQ(Opacity("前 front"), 1.0);

    // Back apart: it fades in again.
    host->SetCamera(LookingAt({0.0, -100.0, 0.0}, {0.0, 0.0, 0.0}));
    host->AdvanceClock(50);
    host->Idle();
    EXPECT_NEAR(*Opacity("后 back"), 0.25, 0.01);
    host->AdvanceClock(500);
    host->Idle();
    EXPECT_EQ(Opacity("后 back"), 1.0);
}

TEST_P(DeclutterInEveryMode, ALabelFadesAcrossTheBandBeforeItsMaximumDistance) {
    Start("[LabelDistance]\r\nFadeDistance=100\r\n", ThreeD());
    host::Document document;
    struct Case {
        const char* name;
        double depth;
        double opacity;
    };
    const Case cases[] = {{"近", 150.0, 1.0}, {"始", 200.0, 1.0}, {"半", 250.0, 0.5}, {"淡", 290.0, 0.1}};
    double x = -45.0;
    for (const Case& c : cases) document.nodes.push_back(FixedNode(c.name, x += 18.0, c.depth - 100.0, 0.0));
    document.nodes.push_back(FixedNode("远", 0.0, 210.0, 0.0));                                 // depth 310
    document.nodes.push_back(FixedNode("不限", 30.0, 190.0, 0.0, {{"limitDistance", false}}));  // depth 290
    Open(std::move(document));
    for (const Case& c : cases) EXPECT_NEAR(*Opacity(c.name), c.opacity, 1e-6) << c.name;
    EXPECT_EQ(Opacity("不限"), 1.0) << "a label without a maximum distance does not fade";
    const auto showing = Showing();
    EXPECT_EQ(showing.at("远"), LabelShowing::HiddenByDistance);
    EXPECT_EQ(showing.at("淡"), LabelShowing::Placed) << "faint in the band, not decluttered";
}

TEST_P(DeclutterInEveryMode, TheNearDistanceHidesLabels) {
    Start("[LabelDistance]\r\nNearDistance=50\r\n", ThreeD());
    host::Document document;
    document.nodes.push_back(FixedNode("里 inside", 0.0, -70.0, 0.0));   // depth 30
    document.nodes.push_back(FixedNode("外 outside", 8.0, -20.0, 0.0));  // depth 80
    Open(std::move(document));
    const auto showing = Showing();
    EXPECT_EQ(showing.at("里 inside"), LabelShowing::HiddenByDistance);
    EXPECT_EQ(showing.at("外 outside"), LabelShowing::Placed);
    EXPECT_EQ(Opacity("里 inside"), 0.0);
    EXPECT_EQ(Opacity("外 outside"), 1.0);
}

TEST_F(ReadabilityHost, WithoutTheAppearanceServiceADeclutteredLabelIsHiddenTheModesWay) {
    for (const bool threeD : {true, false}) {
        Start("DeclutterLabels=1\r\n", threeD, false);
        host::Document document;
        document.nodes.push_back(FixedNode("近 near", 0.0, 0.0, 0.0));
        document.nodes.push_back(FixedNode("远 far", 0.0, 100.0, 0.0));
        Open(std::move(document));
        const auto showing = Showing();
        EXPECT_EQ(showing.at("近 near"), LabelShowing::Placed) << threeD;
        // Without opacities the host sees a hidden (3D) or moved-away (screen) object.
        EXPECT_EQ(showing.at("远 far"), LabelShowing::HiddenBySwitch) << threeD;
        TearDown();
    }
}

}  // namespace
}  // namespace korax::test
