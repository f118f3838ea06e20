// The three-dimensional hover list kept from frame to frame: entries followed in place must read
// exactly as the list built afresh from the same frame.

#include "plugin/overlays/model_hover.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "plugin/state/label_registry.h"

using KORAXAppLabel::HoverEntry;
using KORAXAppLabel::LabelKind;
using KORAXAppLabel::LabelModel;
using KORAXAppLabel::LabelOnScreen;
using KORAXAppLabel::LabelRegistry;
using KORAXAppLabel::RebuildModelHoverList;

namespace {

GUID IdOf(uint32_t id) {
    GUID guid{};
    guid.Data1 = id;
    guid.Data4[7] = 0x3c;
    return guid;
}

// Label models alternating fixed label and signboard; signboard 1 has a hover text.
void AddModels(LabelRegistry& registry, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        LabelModel model;
        model.kind = i % 2 ? LabelKind::Signboard : LabelKind::FixedLabel;
        model.objectId = IdOf(i);
        model.name = CString(u"board") + CString(std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        model.groupName = model.name;
        registry.labelModels.push_back(model);
    }
    registry.signboardModels[registry.labelModels.Strings(1).groupName].hoverText = u"门";
}

// A frame with depths drawn from a few values (many ties), some labels not shown.
std::vector<LabelOnScreen> Frame(const LabelRegistry& registry, std::mt19937& random) {
    std::uniform_int_distribution<int> depth(0, 5);
    std::uniform_int_distribution<int> across(0, 9);
    std::vector<LabelOnScreen> frame;
    for (size_t i = 0; i < registry.labelModels.size(); ++i) {
        LabelOnScreen label;
        label.objectId = registry.labelModels[i].objectId;
        label.kind = registry.labelModels[i].kind;
        label.modelIndex = i;
        label.depth = 10.0 * depth(random);
        label.anchor = AcGePoint3d(0.1 * across(random), 0.5, 0.2);
        label.width = 0.05;
        label.height = 0.1;
        label.shown = across(random) != 0;
        frame.push_back(label);
    }
    return frame;
}

struct Seen {
    GUID objectId;
    double depth;
    double minX;
    bool hidden;
    std::u16string hoverText;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Read(const LabelRegistry& registry) {
    std::vector<Seen> seen;
    for (const HoverEntry& entry : registry.hoverList) {
        seen.push_back(Seen{entry.objectId, entry.depth, entry.minX, entry.hidden,
                            std::u16string(entry.hoverText.View())});
    }
    return seen;
}

}  // namespace

TEST(ModelHover, ListFollowedFromFrameToFrameReadsAsOneBuiltAfresh) {
    std::mt19937 random(11);
    LabelRegistry kept;
    AddModels(kept, 40);
    for (int round = 0; round < 60; ++round) {
        std::vector<LabelOnScreen> frame = Frame(kept, random);
        std::vector<uint8_t> hidden(frame.size(), 0);
        hidden[round % frame.size()] = 1;
        // Some rounds repeat the frame before: nothing moved.
        const int repeats = round % 3 == 0 ? 2 : 1;
        for (int r = 0; r < repeats; ++r) RebuildModelHoverList(kept, frame, hidden);

        LabelRegistry fresh;
        AddModels(fresh, 40);
        RebuildModelHoverList(fresh, frame, hidden);
        ASSERT_EQ(Read(kept), Read(fresh)) << "round " << round;
        ASSERT_EQ(kept.hoverList.size(), 20u);
    }
}

TEST(ModelHover, AChangedSetOfSignboardsIsBuiltAgain) {
    std::mt19937 random(5);
    LabelRegistry registry;
    AddModels(registry, 10);
    std::vector<LabelOnScreen> frame = Frame(registry, random);
    RebuildModelHoverList(registry, frame, {});
    ASSERT_EQ(registry.hoverList.size(), 5u);

    // One signboard fewer in the frame, then one of another object in its place.
    std::vector<LabelOnScreen> fewer(frame.begin(), frame.end() - 1);
    RebuildModelHoverList(registry, fewer, {});
    EXPECT_EQ(registry.hoverList.size(), 4u);

    registry.labelModels[9].objectId = IdOf(99);
    frame.back().objectId = IdOf(99);
    RebuildModelHoverList(registry, frame, {});
    LabelRegistry fresh;
    AddModels(fresh, 10);
    fresh.labelModels[9].objectId = IdOf(99);
    RebuildModelHoverList(fresh, frame, {});
    EXPECT_EQ(Read(registry), Read(fresh));

    // A new hover text is taken up as well.
    registry.signboardModels[registry.labelModels.Strings(1).groupName].hoverText = u"出口";
    RebuildModelHoverList(registry, frame, {});
    bool found = false;
    for (const HoverEntry& entry : registry.hoverList) {
        if (entry.objectId == IdOf(1)) found = entry.hoverText == CString(u"出口");
    }
    EXPECT_TRUE(found);
}
