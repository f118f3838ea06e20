// The set of process-wide objects: made on first use, destroyed newest first, and all of them
// fresh again after a reset (what a module detach does).

#include "plugin/state/singletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/base/singleton_set.h"
#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/north_arrow.h"
#include "plugin/overlays/view_position.h"
#include "plugin/signboards/manager_commands.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"

using namespace KORAXAppLabel;

namespace {

// A plain static and not a Singleton, so ResetSingletons leaves it alone and the destructors can
// write to it during the reset.
std::vector<std::string>& Destroyed() {
    static std::vector<std::string> names;
    return names;
}

struct Inner {
    ~Inner() { Destroyed().push_back("inner"); }
};
struct Outer {
    Outer() { Singleton<Inner>(); }  // made while Outer is being made, so it is complete first
    ~Outer() { Destroyed().push_back("outer"); }
};
struct Later {
    ~Later() { Destroyed().push_back("later"); }
};

TEST(SingletonSet, ObjectsGoNewestFirstAndComeBackFresh) {
    // The set is shared by all tests that run in this process, so it is emptied first; names
    // written by that reset are then cleared.
    ResetSingletons();
    Destroyed().clear();
    Outer& outer = Singleton<Outer>();
    EXPECT_EQ(&Singleton<Outer>(), &outer);
    Singleton<Later>();
    ResetSingletons();
    // Inner was finished inside Outer's constructor, then came Outer, then Later. The reset runs
    // backwards through that, so Outer goes while the Inner it asked for still exists.
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"later", "outer", "inner"}));

    Destroyed().clear();
    // Nothing has to be called between a reset and the next use: asking for a Later makes a new
    // one.
    Singleton<Later>();
    ResetSingletons();
    EXPECT_EQ(Destroyed(), std::vector<std::string>{"later"}) << "only what was made again goes again";
}

TEST(SingletonSet, EveryProcessWideValueOfThePlugInIsInTheSet) {
    HostInterfaceTable table;
    table.value = 2.5;
    StoreHostInterfaceTable(&table);
    GetLabelRegistry().AppendPlacedLabel(PlacedLabel{});
    GetLabelRegistry().fixedLabelsShown = false;
    GetDistanceState().active = true;
    GetViewPositionState().placing = true;
    LastAddDistance().maxDistance = 12.0;

    ResetSingletons();

    // Each getter is called again after the reset, since a reference taken before it would point
    // to a destroyed object.
    EXPECT_EQ(GetHostInterfaceTable().value, 0.0);
    EXPECT_EQ(GetHostWindowMetrics().clientWidth, 1024);
    EXPECT_TRUE(GetLabelRegistry().placedLabels.empty());
    EXPECT_TRUE(GetLabelRegistry().fixedLabelsShown);
    EXPECT_FALSE(GetDistanceState().active);
    EXPECT_FALSE(GetViewPositionState().placing);
    EXPECT_EQ(LastAddDistance().maxDistance, 300.0);
    EXPECT_TRUE(IsNullGuid(GetNorthArrowId()));
}

}  // namespace
