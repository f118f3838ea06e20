// The plug-in's context: its objects made on first use and destroyed newest first with it, and all
// of them fresh again in the next context (what a module detach and attach do).

#include "plugin/base/plugin_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/north_arrow.h"
#include "plugin/overlays/view_position.h"
#include "plugin/signboards/manager_commands.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"

using namespace KORAXAppLabel;

namespace {

// The list lives outside every context, so a destructor can still add its name while its context
// is going away. It lasts as long as the process, so a test that reads it clears it first.
std::vector<std::string>& Destroyed() {
    static std::vector<std::string> names;
    return names;
}

struct Inner {
    ~Inner() { Destroyed().push_back("inner"); }
};
struct Outer {
    // Enters Get again while the Get that makes this Outer is still running. The Inner goes into
    // the current context, whichever context the Outer is made in.
    Outer() {
        CurrentPluginContext().Get<Inner>();
    }  // made while Outer is being made, so it is complete first
    ~Outer() { Destroyed().push_back("outer"); }
};
struct Later {
    ~Later() { Destroyed().push_back("later"); }
};

TEST(PluginContextTest, ObjectsGoNewestFirstAndComeBackFresh) {
    // Destroying comes before clearing: objects an earlier test left in the context may write
    // their names now, and those must not count below.
    DestroyPluginContext();
    Destroyed().clear();
    CreatePluginContext();
    PluginContext& context = CurrentPluginContext();
    Outer& outer = context.Get<Outer>();
    EXPECT_EQ(&context.Get<Outer>(), &outer);
    context.Get<Later>();
    DestroyPluginContext();
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"later", "outer", "inner"}));

    Destroyed().clear();
    // The context is asked for again because the `context` reference ended with the destroy.
    // CreatePluginContext is not called here, so the lookup alone has to give a usable context.
    CurrentPluginContext().Get<Later>();
    DestroyPluginContext();
    EXPECT_EQ(Destroyed(), std::vector<std::string>{"later"}) << "only what was made again goes again";
}

TEST(PluginContextTest, AContextDestroysOnlyItsOwnObjects) {
    Destroyed().clear();
    Later& current = CurrentPluginContext().Get<Later>();
    {
        PluginContext other;
        EXPECT_NE(&other.Get<Later>(), &current);
    }
    // Leaving the block destroyed `other`, so the one name is from its Later. The current
    // context's Later adds the second name at the destroy below.
    EXPECT_EQ(Destroyed(), std::vector<std::string>{"later"});
    EXPECT_EQ(&CurrentPluginContext().Get<Later>(), &current);
    DestroyPluginContext();
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"later", "later"}));
}

TEST(PluginContextTest, EveryProcessWideValueOfThePlugInIsInTheContext) {
    HostInterfaceTable table;
    // 2.5 and the settings that follow each differ from the value expected after the new context,
    // so one that outlived the old context would show.
    table.value = 2.5;
    StoreHostInterfaceTable(&table);
    GetLabelRegistry().AppendPlacedLabel(PlacedLabel{});
    GetLabelRegistry().fixedLabelsShown = false;
    GetDistanceState().active = true;
    GetViewPositionState().placing = true;
    LastAddDistance().maxDistance = 12.0;

    DestroyPluginContext();
    CreatePluginContext();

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
