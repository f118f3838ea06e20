// When the viewer draws: nothing while nothing changes, a frame for every change, single-sampled
// frames while the view moves on a software renderer and one multisampled frame once it rests.

#include "host/viewer/draw_demand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korax::test {
namespace {

using host::viewer::DrawDemand;

// Steps at a time (ms): what happened, then whether a frame is drawn and how.
struct Step {
    uint32_t at;
    enum { Nothing, Move, Change, Pointer, Click } what;
    bool drawn;
    bool fast;  // when drawn
};

// Plays the steps, drawing when a frame is due, as the viewer's loop does.
std::string Play(DrawDemand demand, const std::vector<Step>& steps) {
    std::string failures;
    for (const Step& step : steps) {
        if (step.what == Step::Move) demand.Changed(step.at, true);
        if (step.what == Step::Change) demand.Changed(step.at, false);
        if (step.what == Step::Pointer || step.what == Step::Click)
            demand.Input(step.at, step.what == Step::Click);
        const bool due = demand.Due(step.at);
        const bool fast = due && demand.Fast(step.at);
        if (due) demand.Drawn(fast);
        if (due != step.drawn || (due && fast != step.fast))
            failures += "at " + std::to_string(step.at) + ": drawn " + std::to_string(due) + " fast " +
                        std::to_string(fast) + "\n";
    }
    return failures;
}

TEST(DrawDemand, DrawsWhatChangedAndSharpensTheViewOnceItRests) {
    const std::vector<Step> software = {
        {0, Step::Nothing, true, false},     // the first frame, multisampled as `render` draws it
        {100, Step::Nothing, false, false},  // nothing changed: nothing drawn
        {5000, Step::Nothing, false, false},
        {5010, Step::Move, true, true},  // a drag: fast frames
        {5030, Step::Move, true, true},
        {5040, Step::Nothing, false, false},
        {5200, Step::Change, true, true},  // the plug-in's answer to the move, still moving
        {5320, Step::Nothing, false, false},
        {5340, Step::Nothing, true, false},  // at rest: drawn again, finely, once
        {5500, Step::Nothing, false, false},
        {6000, Step::Change, true, false},  // a fade at rest is drawn finely
        {6010, Step::Click, true, false},   // a click: this frame and the next
        {6020, Step::Nothing, true, false},
        {6030, Step::Nothing, false, false},
        {6040, Step::Pointer, true, false},  // a pointer's move: one frame
        {6050, Step::Nothing, false, false},
    };
    EXPECT_EQ(Play(DrawDemand(true), software), "");
    // Elsewhere every frame is multisampled, and a moving view needs no second frame.
    const std::vector<Step> hardware = {
        {0, Step::Nothing, true, false},
        {10, Step::Move, true, false},
        {20, Step::Nothing, false, false},
        {400, Step::Nothing, false, false},
    };
    EXPECT_EQ(Play(DrawDemand(false), hardware), "");
}

TEST(DrawDemand, WaitsForInputNoLongerThanTheIdleWorkAllows) {
    DrawDemand demand(true);
    EXPECT_EQ(demand.WaitMs(0), 0u);  // the first frame is due
    demand.Drawn(false);
    EXPECT_EQ(demand.WaitMs(50), DrawDemand::kRestTickMs);
    demand.Changed(1000, false);  // something fades: the next tick comes soon
    demand.Drawn(false);
    EXPECT_EQ(demand.WaitMs(1001), DrawDemand::kBusyTickMs);
    EXPECT_EQ(demand.WaitMs(1000 + DrawDemand::kSettleMs), DrawDemand::kRestTickMs);
    demand.Changed(2000, true);  // the view moved: woken when it has settled at the latest
    demand.Drawn(true);
    EXPECT_EQ(demand.WaitMs(2000 + DrawDemand::kSettleMs - 5), 5u);
    EXPECT_EQ(demand.WaitMs(2000 + DrawDemand::kSettleMs), 0u);
}

TEST(DrawDemand, SoftwareRenderersAreKnownByName) {
    struct Case {
        const char* name;
        bool software;
    };
    for (const Case& each : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                             Case{"Google SwiftShader", true}, Case{"Mesa Intel(R) UHD Graphics 620", false},
                             Case{"", false}, Case{nullptr, false}})
        EXPECT_EQ(host::viewer::IsSoftwareRenderer(each.name), each.software)
            << (each.name ? each.name : "null");
}

}  // namespace
}  // namespace korax::test
