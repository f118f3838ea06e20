// Hover texts in 3D mode, measuring on the scene through the host's scene point service (and the
// plane rule without it), halos, and three mends: the other-labels option in 3D mode, hover tests
// in view fractions when the main window is not the view, and a refused distance line.

#include <gtest/gtest.h>

#include "tests/host/reports/readability_fixture.h"

namespace korax::test {
namespace {

constexpr const char16_t* kSweepLayer = u"SignboardSweepContent";

host::Document OneSignboard() {
    host::Document document;
    document.nodes.push_back(SignNode("牌 sign", 0.0, 0.0, 0.0, "停车 Parking"));
    return document;
}

// Rests the pointer at the view pixel: moves it there, then lets the clock run.
void RestAt(host::ReferenceHost& host, POINT pixel, uint32_t milliseconds) {
    host.MovePointer(pixel);
    host.AdvanceClock(milliseconds);
    host.Idle();
}

TEST_F(ReadabilityHost, HoverTextAndSignboardUnderThePointerWorkInThreeDimensionalMode) {
    Start("", true);
    Open(OneSignboard());
    // The signboard is 40 x 30 pixels with its bottom centre at the middle of the view.
    RestAt(*host, POINT{400, 285}, 400);
    EXPECT_TRUE(Texts(kSweepLayer).empty()) << "not yet at rest for 501 ms";
    host->AdvanceClock(200);
    host->Idle();
    EXPECT_EQ(Texts(kSweepLayer), std::vector<std::string>{"停车 Parking"});
    EXPECT_EQ(SignboardUnderPointer(), "牌 sign");

    RestAt(*host, POINT{600, 100}, 600);
    host->AdvanceClock(600);
    host->Idle();
    EXPECT_TRUE(Texts(kSweepLayer).empty());
    EXPECT_EQ(SignboardUnderPointer(), "");
}

TEST_F(ReadabilityHost, HoverTestsUseViewFractionsWhenTheMainWindowIsNotTheView) {
    Start("", false);
    host->Environment().SetMainWindowSize(1600, 1200);
    Open(OneSignboard());
    // Far from the signboard in the view, but at its fractions of the main window.
    RestAt(*host, POINT{790, 590}, 600);
    host->AdvanceClock(600);
    host->Idle();
    EXPECT_TRUE(Texts(kSweepLayer).empty());
    EXPECT_EQ(SignboardUnderPointer(), "");

    RestAt(*host, POINT{400, 295}, 600);
    host->AdvanceClock(600);
    host->Idle();
    EXPECT_EQ(Texts(kSweepLayer), std::vector<std::string>{"停车 Parking"});
    EXPECT_EQ(SignboardUnderPointer(), "牌 sign");
}

// A 60 m tower seen from the south, above, looking at its middle.
host::Document Tower() {
    host::Document document;
    host::Building tower;
    tower.name = "钟楼 Clock Tower";
    tower.min = {-5.0, -5.0, 0.0};
    tower.max = {5.0, 5.0, 60.0};
    document.scene.buildings.push_back(tower);
    return document;
}

void LookAtTower(host::ReferenceHost& host) {
    host.SetCamera(LookingAt({0.0, -150.0, 100.0}, {0.0, 0.0, 30.0}));
}

TEST_F(ReadabilityHost, AClickOnARoofMarksTheRoofThroughTheScenePointService) {
    struct Case {
        bool service;
        const char* height;
    };
    // Without the service the tool keeps its plane through the camera's target (z 30).
    for (const Case c : {Case{true, "Z:60.000"}, Case{false, "Z:30.000"}}) {
        Start("", true, c.service);
        Open(Tower());
        LookAtTower(*host);
        ASSERT_TRUE(host->Deliver(0xaf000002).Answer());  // the view-position tool
        const POINT roof = PixelOf({0.0, 0.0, 60.0});
        host->Click(roof, roof);
        const std::vector<std::string> texts = Texts(u"ViewPosition");
        ASSERT_EQ(texts.size(), 1u) << c.service;
        EXPECT_NE(texts[0].find(c.height), std::string::npos) << texts[0];
        TearDown();
    }
}

TEST_F(ReadabilityHost, TheHeightToolMeasuresTheTowerFromRoofToGround) {
    Start("", true);
    Open(Tower());
    LookAtTower(*host);
    ASSERT_TRUE(host->Deliver(0xaf000004).Answer());  // the height tool
    const POINT roof = PixelOf({0.0, 0.0, 60.0});
    const POINT ground = PixelOf({0.0, -30.0, 0.0});
    host->Click(roof, roof);
    host->MovePointer(ground);  // the rubber band follows: its marker must not be picked
    host->Click(ground, ground);
    EXPECT_EQ(Texts(u"DistPosition"), std::vector<std::string>{"高度:60.000"});
}

TEST_F(ReadabilityHost, ARefusedDistanceLineReportsNoValue) {
    Start("", true);
    Open(Tower());
    LookAtTower(*host);
    ASSERT_TRUE(host->Deliver(0xaf000003).Answer());  // the distance tool
    host->Journal().RefuseCall("p5.AddPolyline", 1, 0);
    const POINT first = PixelOf({-20.0, -30.0, 0.0});
    const POINT second = PixelOf({20.0, -30.0, 0.0});
    host->Click(first, first);
    host->Click(second, second);
    // The text stands at the second point, without a value for a line that was not drawn.
    EXPECT_EQ(Texts(u"DistPosition"), std::vector<std::string>{""});
}

TEST_F(ReadabilityHost, TheOtherLabelsOptionHidesThreeDimensionalLabels) {
    Start("ShowOtherLabel=0\r\n", true);
    host::Document document;
    document.nodes.push_back(FixedNode("北门", 0.0, 0.0, 0.0));
    document.nodes.push_back(SignNode("牌 sign", 10.0, 0.0, 0.0, ""));
    Open(std::move(document));
    for (const auto& [name, showing] : Showing())
        EXPECT_EQ(showing, host::LabelShowing::HiddenBySwitch) << name;
    host->Environment().SetPointerInView(PixelOf({10.0, 0.0, 1.5}));
    EXPECT_EQ(SignboardUnderPointer(), "") << "a hidden signboard is no hover target";

    ASSERT_TRUE(host->SetOption("Options", "ShowOtherLabel", "1", {0x6000002a}));
    for (const auto& [name, showing] : Showing()) EXPECT_EQ(showing, host::LabelShowing::Placed) << name;
    EXPECT_EQ(SignboardUnderPointer(), "牌 sign");
    ASSERT_TRUE(host->SetOption("Options", "ShowOtherLabel", "0", {0x6000002a}));
    for (const auto& [name, showing] : Showing())
        EXPECT_EQ(showing, host::LabelShowing::HiddenBySwitch) << name;
}

TEST_F(ReadabilityHost, AHaloOutlinesFixedLabelTextsAndHoverTexts) {
    Start("[LabelHalo]\r\nWidthPixels=2\r\nRed=10\r\nGreen=20\r\nBlue=30\r\nAlpha=200\r\n", false);
    host::Document document = OneSignboard();
    document.nodes.push_back(FixedNode("北门", 0.0, 100.0, 30.0));
    Open(std::move(document));

    GUID command{};
    GuidFromString(u"{C65F127B-0E67-4500-9882-41986E82CC0D}", command);
    HostVector<LabelTextRecord> records;
    ASSERT_TRUE(host->Deliver(0xb00003ea, &records, command).Answer());
    ASSERT_EQ(records.size(), 2u);
    const RgbaImage plain = RenderLabelText(*host, "北门");
    const RgbaImage& haloed = records[0].picture;
    EXPECT_EQ(haloed.width, plain.width + 4);
    EXPECT_EQ(haloed.height, plain.height + 4);
    // The corner pixel of the outline's reach: covered by the halo where the glyphs reach the
    // edge of their picture, else clear; the outline's colour is the setting's.
    bool haloSeen = false;
    for (const uint32_t pixel : haloed.pixels) haloSeen = haloSeen || (pixel & 0x00FFFFFF) == 0x1E140A;
    EXPECT_TRUE(haloSeen);

    RestAt(*host, POINT{400, 295}, 600);
    host->AdvanceClock(600);
    host->Idle();
    for (const host::ScreenLayer* layer : host->State().screen.LayersInOrder()) {
        if (layer->name != CString(kSweepLayer)) continue;
        ASSERT_EQ(layer->objects.size(), 1u);
        const host::ScreenObject* text = host->State().screen.Find(layer->objects[0]);
        EXPECT_EQ(text->outlineWidth, 2.0);
        EXPECT_EQ(text->outlineColor, 0xC81E140Au);
    }
}

}  // namespace
}  // namespace korax::test
