#include "tests/support/plugin_fixture.h"

using namespace KORAXAppLabel;

namespace {

class SwitchTest : public CoreTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Load());
        AddLabel(1, u"A", u"");
        AddLabel(1, u"B", u"");
        AddLabel(0, u"", u"fixed.node");
        host.AddNamedModel(u"fixed.node");
        ClearCalls();
    }
    void AddLabel(int32_t kind, const char16_t* group, const char16_t* node) {
        PlacedLabel label;
        label.kind = static_cast<LabelKind>(kind);
        label.objectId = NewGuid();
        label.groupName = group;
        label.nodeName = node;
        Registry().AppendPlacedLabel(label);
        ids.push_back(label.objectId);
    }
    bool Switch(const char16_t* text) {
        CString command(text);
        return Send(HostMessageCode::SwitchCommand, &command);
    }
    // The objects the last command hid or showed, in call order.
    std::vector<korax::test::HideCall> TakeHidden() {
        // Read first, mark after: the other way round, the calls to return would already lie
        // before the mark.
        auto calls = host.JournalSince(taken).Hides("p4.SetObjectHidden");
        taken = host.Mark();
        return calls;
    }
    size_t taken = 0;
    std::vector<GUID> ids;
};

std::vector<GUID> IdsOf(const std::vector<korax::test::HideCall>& calls, bool hidden) {
    std::vector<GUID> result;
    for (const korax::test::HideCall& call : calls) {
        EXPECT_EQ(call.hidden, hidden);
        result.push_back(call.id);
    }
    return result;
}

TEST_F(SwitchTest, PicLabelSwitchTogglesTheNamedGroupsUnderItsKey) {
    EXPECT_TRUE(Switch(u"PicLabelSwitch,k1,A"));
    EXPECT_FALSE(Listener().switchStates.at(u"k1"));  // a new key switches off
    EXPECT_EQ(IdsOf(TakeHidden(), true), std::vector<GUID>{ids[0]});
    EXPECT_TRUE(Switch(u"PicLabelSwitch,k1,A"));
    EXPECT_TRUE(Listener().switchStates.at(u"k1"));
    EXPECT_EQ(IdsOf(TakeHidden(), false), std::vector<GUID>{ids[0]});
    // Keys are case-sensitive.
    EXPECT_TRUE(Switch(u"PicLabelSwitch,K1,B,A"));
    EXPECT_FALSE(Listener().switchStates.at(u"K1"));
    // Calls follow the registry's order, not the command's: B,A still hides ids[0] before ids[1].
    EXPECT_EQ(IdsOf(TakeHidden(), true), (std::vector<GUID>{ids[0], ids[1]}));
    // The switch acts on the host's objects alone; the hidden flag of the label records stays as
    // it was.
    for (const PlacedLabelRecord& label : Registry().placedLabels.Records()) EXPECT_FALSE(label.hidden);
}

TEST_F(SwitchTest, PicLabelSwitchWithoutGroupsSwitchesEverythingAndEveryKey) {
    ASSERT_TRUE(Switch(u"PicLabelSwitch,k1,A"));
    ASSERT_TRUE(Switch(u"PicLabelSwitch,k2,B"));
    TakeHidden();
    // k3 is new, so everything goes off, and every key with it.
    EXPECT_TRUE(Switch(u"PicLabelSwitch,k3"));
    // No group given means no filter, so the fixed label ids[2] is hidden along with A and B.
    EXPECT_EQ(IdsOf(TakeHidden(), true), ids);
    for (const auto& [key, state] : Listener().switchStates) EXPECT_FALSE(state) << key.ToUtf8();
    EXPECT_EQ(Listener().switchStates.size(), 3u);
}

TEST_F(SwitchTest, AnEmptyPieceIsAGroupNameToo) {
    // "a,,b": the empty group matches the fixed label, whose group name is empty.
    EXPECT_TRUE(Switch(u"PicLabelSwitch,k,,B"));
    EXPECT_EQ(IdsOf(TakeHidden(), true), (std::vector<GUID>{ids[1], ids[2]}));
}

TEST_F(SwitchTest, MalformedCommands) {
    EXPECT_FALSE(Switch(u""));
    EXPECT_FALSE(Switch(u"PicLabelSwitch"));
    EXPECT_FALSE(Switch(u"PicLabelSwitch,"));  // the empty rest is no piece
    EXPECT_TRUE(Listener().switchStates.empty());
    // The first piece selects the command. An unknown one, or the empty one before a leading
    // comma, is answered with true and ignored, whereas a known command lacking its key fails.
    EXPECT_TRUE(Switch(u"SomethingElse,k"));
    EXPECT_TRUE(Switch(u",PicLabelSwitch,k"));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SwitchTest, FixLabelSwitchTogglesTheFixedLabelsAndTheirNodes) {
    EXPECT_TRUE(Switch(u"FixLabelSwitch"));
    EXPECT_FALSE(Registry().fixedLabelsShown);
    EXPECT_EQ(IdsOf(TakeHidden(), true), std::vector<GUID>{ids[2]});
    const auto models = Journal().ModelHides();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].name, u"fixed.node");
    EXPECT_TRUE(models[0].hidden);
    EXPECT_TRUE(host.ModelHidden(u"fixed.node"));
    EXPECT_TRUE(Switch(u"FixLabelSwitch,ignored"));
    EXPECT_TRUE(Registry().fixedLabelsShown);
    EXPECT_EQ(IdsOf(TakeHidden(), false), std::vector<GUID>{ids[2]});
}

TEST_F(SwitchTest, RestoreLayersShowsEverything) {
    ASSERT_TRUE(Switch(u"PicLabelSwitch,k1,A"));
    ASSERT_TRUE(Switch(u"FixLabelSwitch"));
    TakeHidden();
    EXPECT_TRUE(Switch(u"恢复图层"));
    EXPECT_TRUE(Registry().fixedLabelsShown);
    // k1 was off after the first command; restoring sets it on, so its next toggle switches off
    // again.
    EXPECT_TRUE(Listener().switchStates.at(u"k1"));
    // Fixed labels first, then every placed label.
    EXPECT_EQ(IdsOf(TakeHidden(), false), (std::vector<GUID>{ids[2], ids[0], ids[1], ids[2]}));
}

TEST_F(SwitchTest, WithoutScreenObjectsTheSwitchesFail) {
    table.screenObjects = nullptr;
    ASSERT_TRUE(Load());
    EXPECT_FALSE(Switch(u"PicLabelSwitch,k1,A"));
    EXPECT_FALSE(Switch(u"FixLabelSwitch"));
    EXPECT_TRUE(Registry().fixedLabelsShown);
    EXPECT_TRUE(Switch(u"恢复图层"));
    EXPECT_TRUE(Journal().Hides("p4.SetObjectHidden").empty());
}

}  // namespace
