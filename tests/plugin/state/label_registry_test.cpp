/*
 * Checks how records go into the label registry and come back, how the hover list is sorted, how
 * pictures and signboard entries are found by key, and what the different clears leave behind.
 * Most tests build a LabelRegistry of their own and share nothing; the first reads the one that
 * GetLabelRegistry() hands out and expects it still in its starting state. The RemoveModelsTest
 * cases at the end work on Registry() instead, because removing models calls out to the host:
 * their setup fills it, a host interface table decides whether the removal can run, and a journal
 * of host calls shows what was deleted.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plugin/state/host_table.h"
#include "tests/support/plugin_fixture.h"

using namespace KORAXAppLabel;

namespace {

HoverEntry Hover(const char16_t* name, double depth) {
    HoverEntry entry;
    entry.name = name;
    entry.depth = depth;
    return entry;
}

std::vector<std::u16string> HoverNames(const LabelRegistry& registry) {
    std::vector<std::u16string> names;
    for (const HoverEntry& entry : registry.hoverList) names.push_back(entry.name.Str());
    return names;
}

TEST(LabelRegistry, FreshRegistryIsEmptyWithFixedLabelsShown) {
    // This object outlives the test, so the checks below hold only while nothing earlier in the
    // process has changed it.
    const LabelRegistry& registry = GetLabelRegistry();
    EXPECT_TRUE(registry.fixedLabelsShown);
    EXPECT_FALSE(registry.sceneChanged);
    EXPECT_TRUE(registry.fixedLabelNodes.empty() && registry.signboardNodes.empty());
    EXPECT_TRUE(registry.pictureCache.empty() && registry.hoverList.empty());
    EXPECT_TRUE(registry.placedLabels.empty() && registry.labelModels.empty());
    EXPECT_TRUE(registry.textRecords.empty() && registry.signboardModels.empty());
    EXPECT_EQ(&GetLabelRegistry(), &registry);
}

TEST(LabelRegistry, FreshRecordsHaveTheDocumentedValues) {
    const PlacedLabel label;
    EXPECT_EQ(label.kind, LabelKind::None);
    EXPECT_TRUE(IsNullGuid(label.objectId));
    EXPECT_TRUE(label.nodeName.IsEmpty());
    EXPECT_FALSE(label.hidden);
    EXPECT_EQ(label.mode, 7);
}

// Every field set apart from its default, so a field the tables did not keep shows as a
// difference.
PlacedLabel EveryFieldOfAPlacedLabel() {
    PlacedLabel label;
    label.kind = LabelKind::Signboard;
    // A fresh label has mode 7, so 3 shows whether the field was carried over.
    label.mode = 3;
    label.objectId = GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    label.position = AcGePoint3d(1.0, 2.0, 3.0);
    label.maxDistance = 4.0;
    label.width = 0.25;
    label.height = 0.125;
    label.hoverSlot = 9;
    label.limitDistance = true;
    label.hasNode = true;
    label.hidden = true;
    label.nodeName = u"node";
    label.groupName = u"group";
    label.text = u"文字";
    return label;
}

// The coordinates and sizes run from 1 to 12 without repeating, so swapped corners or a mixed-up
// width and height would fail the comparison.
LabelModel EveryFieldOfALabelModel() {
    LabelModel model;
    model.objectId = GUID{7, 6, 5, {4, 3, 2, 1, 0, 1, 2, 3}};
    model.position = AcGePoint3d(1.0, 2.0, 3.0);
    model.topLeft = AcGePoint3d(4.0, 5.0, 6.0);
    model.bottomLeft = AcGePoint3d(7.0, 8.0, 9.0);
    model.pictureWidth = 10.0;
    model.pictureHeight = 11.0;
    model.maxDistance = 12.0;
    model.edge = AcGeVector3d(0.0, 1.0, 0.0);
    model.kind = LabelKind::Signboard;
    model.hidden = true;
    model.limitDistance = true;
    model.groupName = u"{key}";
    model.name = u"name";
    model.text = u"text";
    model.nodeName = u"node";
    return model;
}

TEST(LabelRegistry, EveryFieldOfALabelComesBackFromTheSplitTables) {
    LabelRegistry registry;
    const PlacedLabel label = EveryFieldOfAPlacedLabel();
    registry.AppendPlacedLabel(label);
    // The second label is built from what the table gives back for the first, so id 1 has been
    // through the split and rejoin twice and must still equal the original.
    registry.AppendPlacedLabel(registry.placedLabels.Label(0));  // appended from the table itself
    for (size_t id : {0u, 1u}) {
        const PlacedLabel back = registry.placedLabels.Label(id);
        // The casts select the comparison of one base part at a time, so a failure tells whether
        // the plain fields or the strings were lost.
        EXPECT_EQ(static_cast<const PlacedLabelRecord&>(back), static_cast<const PlacedLabelRecord&>(label));
        EXPECT_EQ(static_cast<const PlacedLabelStrings&>(back),
                  static_cast<const PlacedLabelStrings&>(label));
    }

    const LabelModel model = EveryFieldOfALabelModel();
    registry.AppendLabelModel(model);
    const LabelModel modelBack = registry.labelModels.Model(0);
    EXPECT_EQ(static_cast<const LabelModelFields&>(modelBack), static_cast<const LabelModelFields&>(model));
    EXPECT_EQ(static_cast<const LabelModelStrings&>(modelBack), static_cast<const LabelModelStrings&>(model));
    EXPECT_EQ(registry.labelModels[0].signboardEntry, kUnresolvedSignboardEntry)
        << "the list's own field starts unresolved";

    LabelTextRecord record;
    record.objectName = u"object";
    record.corner1 = AcGePoint3d(1.0, 2.0, 3.0);
    record.corner2 = AcGePoint3d(4.0, 5.0, 6.0);
    record.limitDistance = true;
    record.maxDistance = 7.0;
    record.pixelWidth = 8.0;
    record.pixelHeight = 9.0;
    record.position = AcGePoint3d(10.0, 11.0, 12.0);
    // One pixel for a 1 x 1 picture keeps the size and the pixel data consistent.
    record.picture.width = 1;
    record.picture.height = 1;
    record.picture.pixels.push_back(0x7f7f7f7fu);
    registry.AppendTextRecord(record);
    EXPECT_EQ(registry.textRecords[0], record);
}

TEST(LabelRegistry, ClearRegistryKeepsModelsAndTextRecords) {
    LabelRegistry registry;
    registry.AppendNode(registry.fixedLabelNodes, SceneModelNode{});
    registry.AppendNode(registry.signboardNodes, SceneModelNode{});
    // Looking a picture up inserts it when absent, so this line is what fills the cache that the
    // clear must empty.
    registry.GetCachedPicture(u"a.png").width = 3;
    registry.AppendHoverEntry(Hover(u"h", 1.0));
    registry.AppendPlacedLabel(PlacedLabel{});
    // The fresh value is true; lowering it here shows that the clear sets it back rather than
    // leaving it alone.
    registry.fixedLabelsShown = false;
    registry.AppendLabelModel(LabelModel{});
    registry.AppendTextRecord(LabelTextRecord{});
    registry.PutSignboardModel(u"k", SignboardModelEntry{});
    // The fresh value is false, so finding it still true after the clear proves that ClearRegistry
    // does not touch it.
    registry.sceneChanged = true;

    registry.ClearRegistry();
    EXPECT_TRUE(registry.fixedLabelNodes.empty() && registry.signboardNodes.empty());
    EXPECT_TRUE(registry.pictureCache.empty() && registry.hoverList.empty() && registry.placedLabels.empty());
    EXPECT_TRUE(registry.fixedLabelsShown);
    EXPECT_EQ(registry.labelModels.size(), 1u);
    EXPECT_EQ(registry.textRecords.size(), 1u);
    EXPECT_EQ(registry.signboardModels.size(), 1u);
    EXPECT_TRUE(registry.sceneChanged);
}

TEST(LabelRegistry, SortHoverListIsStableByDepth) {
    LabelRegistry registry;
    registry.SortHoverList();  // empty: nothing to do
    for (auto [name, depth] :
         {std::pair{u"a", 3.0}, {u"b", 1.0}, {u"c", 3.0}, {u"d", 1.0}, {u"e", -2.0}, {u"f", 3.0}}) {
        registry.AppendHoverEntry(Hover(name, depth));
    }
    registry.SortHoverList();
    // Smallest depth first: e at -2, then b and d at 1, then a, c and f at 3, with ties in the
    // order they were appended.
    EXPECT_EQ(HoverNames(registry), (std::vector<std::u16string>{u"e", u"b", u"d", u"a", u"c", u"f"}));

    // Out of append order: equal depths keep the order the list has, not the append order.
    registry.ClearHoverList();
    for (auto [name, depth] : {std::pair{u"a", 1.0}, {u"b", 1.0}, {u"c", 0.0}, {u"d", 1.0}}) {
        registry.AppendHoverEntry(Hover(name, depth));
    }
    // Sorting by descending name turns the list into d, c, b, a. The depth sort must then give c
    // (0) followed by d, b, a; falling back on append order would give c, a, b, d.
    registry.hoverList.sort(
        [](const HoverEntry& x, const HoverEntry& y) { return y.name.View() < x.name.View(); });
    registry.SortHoverList();
    EXPECT_EQ(HoverNames(registry), (std::vector<std::u16string>{u"c", u"d", u"b", u"a"}));

    // A depth that is not a number goes last, as a move would place it; -0 and +0 are one depth.
    registry.ClearHoverList();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (auto [name, depth] : {std::pair{u"a", nan}, {u"b", 0.0}, {u"c", 2.0}, {u"d", nan}, {u"e", -0.0}}) {
        registry.AppendHoverEntry(Hover(name, depth));
    }
    registry.SortHoverList();
    // b (+0) stays ahead of e (-0) because they tie and b came first. The two NaN entries, a and
    // d, also count as a tie and keep their order at the end.
    EXPECT_EQ(HoverNames(registry), (std::vector<std::u16string>{u"b", u"e", u"c", u"a", u"d"}));
}

// The reload's sort of a whole list is the stable sort by HoverDepthBefore, for lists whose depths
// differ in any of their bytes: signs, magnitudes far apart, ties, signed zeros, infinities, NaN.
TEST(LabelRegistry, SortHoverListIsTheStableSortForAnyDepths) {
    // The fixed seed gives the same sequence on every run, so a failing list can be reproduced.
    std::mt19937_64 random(7);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Kind 0 gives widely spread values, kind 1 gives ties, and anything else picks one of the
    // special values.
    const auto depthAt = [&](int kind) {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        switch (kind) {
            case 0:
                // The exponent runs from -40 to 39, and the factor lies between -1 and 1, so both
                // signs and very different magnitudes turn up in one list.
                return std::ldexp(unit(random), static_cast<int>(random() % 80) - 40);  // spread
            case 1:
                // Only the five values 0 to 4 occur, so long lists are full of equal depths and a
                // sort that is not stable would be noticed.
                return static_cast<double>(random() % 5);  // ties
            default: {
                const double extremes[] = {nan, inf,  -inf,
                                           0.0, -0.0, std::numeric_limits<double>::denorm_min()};
                return extremes[random() % std::size(extremes)];
            }
        }
    };
    for (const size_t count : {size_t{2}, size_t{33}, size_t{700}, size_t{5000}}) {
        for (int round = 0; round < 4; ++round) {
            LabelRegistry registry;
            std::vector<std::pair<uint32_t, double>> expected;
            for (uint32_t i = 0; i < count; ++i) {
                HoverEntry entry;
                // The append index travels in the id, which tells entries of equal depth apart
                // after the sort.
                entry.objectId.Data1 = i;
                // Rounds 0 to 2 draw only kinds 0 and 1; round 3 draws from all three, so
                // infinities, NaN and the smallest subnormal appear only there.
                entry.depth = depthAt(static_cast<int>(random() % (round == 3 ? 3 : 2)));
                // The depth has to be read before the entry is moved into the registry on the next
                // line.
                expected.emplace_back(i, entry.depth);
                registry.AppendHoverEntry(std::move(entry));
            }
            registry.SortHoverList();
            // std::stable_sort needs a strict weak ordering. A plain < does not give one when NaN
            // is among the values, so HoverDepthBefore must give NaN a fixed place.
            std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
                return HoverDepthBefore(a.second, b.second);
            });
            // Ids are compared instead of depths: NaN is unequal to itself, and swapped ties would
            // not show in the depths.
            std::vector<uint32_t> got;
            for (const HoverEntry& entry : registry.hoverList) got.push_back(entry.objectId.Data1);
            std::vector<uint32_t> want;
            for (const auto& [id, depth] : expected) want.push_back(id);
            EXPECT_EQ(got, want) << count << " entries, round " << round;
        }
    }
}

// The object names share one block: each record still gives its own name back exactly, also a
// record appended from a copy of one of the list's own, and a cleared list starts afresh.
TEST(LabelRegistry, TextRecordsKeepEachObjectName) {
    LabelRegistry registry;
    // The empty name sits between two others, so a zero-length name must neither shift its
    // neighbours nor pick up their text.
    for (const char16_t* name : {u"北门", u"", u"East Gate 东门 with a name longer than a short string"}) {
        LabelTextRecord record;
        record.objectName = name;
        // The size before the append serves as the distance, giving 0, 1 and 2 for the three
        // records.
        record.maxDistance = registry.textRecords.size();
        registry.AppendTextRecord(record);
    }
    registry.AppendTextRecord(registry.textRecords[0]);
    const std::vector<std::u16string> expected{
        u"北门", u"", u"East Gate 东门 with a name longer than a short string", u"北门"};
    ASSERT_EQ(registry.textRecords.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(registry.textRecords[i].objectName.Str(), expected[i]) << i;
        // Record 3 is a copy of record 0, so it carries distance 0 and not its own index.
        EXPECT_EQ(registry.textRecords[i].maxDistance, i == 3 ? 0.0 : static_cast<double>(i)) << i;
    }
    registry.ClearTextRecords();
    LabelTextRecord record;
    record.objectName = u"x";
    registry.AppendTextRecord(record);
    ASSERT_EQ(registry.textRecords.size(), 1u);
    EXPECT_EQ(registry.textRecords[0].objectName, u"x");
}

TEST(LabelRegistry, PutSignboardModelKeepsTheFirstEntryOfAKey) {
    LabelRegistry registry;
    SignboardModelEntry first;
    first.objectName = u"first";
    SignboardModelEntry second;
    second.objectName = u"second";
    registry.PutSignboardModel(u"Key", first);
    registry.PutSignboardModel(u"Key", second);
    registry.PutSignboardModel(u"key", second);  // keys are case-sensitive
    ASSERT_NE(registry.FindSignboardModel(u"Key"), nullptr);
    EXPECT_EQ(registry.FindSignboardModel(u"Key")->objectName, CString(u"first"));
    EXPECT_EQ(registry.FindSignboardModel(u"key")->objectName, CString(u"second"));
    EXPECT_EQ(registry.FindSignboardModel(u"KEY"), nullptr);
    // The second put under "Key" added nothing; only "Key" and "key" are counted.
    EXPECT_EQ(registry.signboardModels.size(), 2u);
}

// Entries keep their addresses while many more are put (past several storage blocks and index
// growths); every key is found again, iteration gives put order, and clear empties the table so
// that the same keys can be put afresh, fewer or more of them than before.
TEST(LabelRegistry, SignboardEntriesStayWhereTheyArePutAndIterateInPutOrder) {
    LabelRegistry registry;
    // The letter encodes i % 26 and the number of trailing x's encodes i / 26, so different
    // indexes give different keys: 0 is "{na}" and 27 is "{nb}x".
    const auto keyOf = [](size_t i) {
        return CString(std::u16string(u"{n") + char16_t(u'a' + i % 26) + u"}" + std::u16string(i / 26, u'x'));
    };
    std::vector<const SignboardModelEntry*> addresses;
    for (const size_t count : {size_t{1000}, size_t{300}, size_t{1000}}) {
        addresses.clear();
        // Puts run from the highest index down to 0, so put order differs from index order.
        // Testing before decrementing ends the loop at 0 without the unsigned index wrapping into
        // the body.
        for (size_t i = count; i-- > 0;) {
            SignboardModelEntry entry;
            entry.objectName = keyOf(i);
            registry.PutSignboardModel(keyOf(i), entry);
            // The address is taken right after the put and compared once all the others are in, so
            // an entry that moved as the table grew would be caught.
            addresses.push_back(registry.FindSignboardModel(keyOf(i)));
            ASSERT_NE(addresses.back(), nullptr);
        }
        ASSERT_EQ(registry.signboardModels.size(), count);
        size_t put = 0;
        for (const auto& [key, entry] : registry.signboardModels) {
            // Undoes the downward count: with 300 entries, the first one iterated has index 299
            // and the last has index 0.
            const size_t i = count - 1 - put;
            EXPECT_EQ(key, keyOf(i));
            EXPECT_EQ(&entry, addresses[put]);
            EXPECT_EQ(registry.FindSignboardModel(keyOf(i)), addresses[put]);
            EXPECT_EQ(entry.objectName, keyOf(i));
            ++put;
        }
        EXPECT_EQ(put, count);
        // This is key 0 without its closing brace; a mere prefix of a stored key must not match.
        EXPECT_EQ(registry.FindSignboardModel(u"{na"), nullptr);
        // Clearing the models drops the signboard entries too. The collected addresses are not
        // used after this point, and the next round empties the list before filling it.
        registry.ClearLabelModels();
        EXPECT_TRUE(registry.signboardModels.empty());
        EXPECT_EQ(registry.FindSignboardModel(keyOf(0)), nullptr);
    }
}

// Each model finds the entry of its own key however models and entries came in: models before
// and after their entries, an entry put straight into the map, models appended after the last
// lookup, and a cleared list filled again.
TEST(LabelRegistry, SignboardModelOfFindsTheEntryOfTheModelsKey) {
    LabelRegistry registry;
    const auto add = [&](const char16_t* key) {
        LabelModel model;
        model.groupName = key;
        registry.AppendLabelModel(model);
    };
    // put() names an entry after its key, so the returned text shows whose entry was found; "-"
    // stands for none.
    const auto entryOf = [&](size_t id) -> std::u16string {
        const SignboardModelEntry* entry = registry.SignboardModelOf(id);
        return entry ? entry->objectName.Str() : u"-";
    };
    const auto put = [&](const char16_t* key) {
        SignboardModelEntry entry;
        entry.objectName = key;
        registry.PutSignboardModel(key, entry);
    };
    // Models and entries are added in different orders, so model 0 belongs to the second entry and
    // model 1 to the first. A lookup that matched by position would fail.
    add(u"b");
    put(u"a");
    put(u"b");
    add(u"a");
    add(u"none");
    EXPECT_EQ(entryOf(0), u"b");
    EXPECT_EQ(entryOf(1), u"a");
    EXPECT_EQ(entryOf(2), u"-");
    EXPECT_EQ(entryOf(3), u"-");  // past the end

    // This entry bypasses PutSignboardModel, and model 2 has already been looked up in vain. The
    // earlier miss must not be remembered as final.
    registry.signboardModels[u"none"].objectName = u"none";
    add(u"b");
    EXPECT_EQ(entryOf(2), u"none");
    EXPECT_EQ(entryOf(3), u"b");
    EXPECT_EQ(entryOf(0), u"b");

    // Only the models go; the entries stay. Id 0 previously resolved to "b" and now belongs to a
    // model with key "a", so nothing resolved for the old id may be reused.
    registry.labelModels.clear();
    add(u"a");
    add(u"c");
    EXPECT_EQ(entryOf(0), u"a");
    EXPECT_EQ(entryOf(1), u"-");
    put(u"c");
    EXPECT_EQ(entryOf(1), u"c");

    // Here the entries go as well, so the same key "a" that resolved a moment ago must now find
    // nothing.
    registry.ClearLabelModels();
    add(u"a");
    EXPECT_EQ(entryOf(0), u"-");
}

TEST(LabelRegistry, GetCachedPictureInsertsAnEmptyPictureOnce) {
    LabelRegistry registry;
    RgbaImage& picture = registry.GetCachedPicture(u"Z:\\lib\\a.png");
    EXPECT_EQ(picture.width, 0u);
    EXPECT_TRUE(picture.pixels.empty());
    // Written through the returned reference, so the next lookup sees 8 only if it yields the
    // stored picture and not a new one.
    picture.width = 8;
    EXPECT_EQ(registry.GetCachedPicture(u"Z:\\lib\\a.png").width, 8u);
    // Differs only in case, so it gets an empty picture of its own, which makes the cache size 2.
    EXPECT_EQ(registry.GetCachedPicture(u"Z:\\lib\\A.png").width, 0u);
    EXPECT_EQ(registry.pictureCache.size(), 2u);
}

TEST(LabelRegistry, AppendingAnElementOfTheSameContainerWhileItGrows) {
    LabelRegistry registry;
    SceneModelNode node;
    node.name = u"节点";
    node.data.text2 = u"固定名标注";
    node.data.buffers.push_back(HostVector<uint8_t>(300, 0x5a));
    registry.AppendNode(registry.fixedLabelNodes, node);
    for (int i = 0; i < 40; ++i) {
        registry.fixedLabelNodes.shrink_to_fit();  // every append has to grow
        // The argument refers to an element of the container being appended to. Growing moves the
        // elements to new storage, so the node must be copied before the old storage is released.
        registry.AppendNode(registry.fixedLabelNodes, registry.fixedLabelNodes.front());
    }
    ASSERT_EQ(registry.fixedLabelNodes.size(), 41u);
    for (const SceneModelNode& copy : registry.fixedLabelNodes) EXPECT_EQ(copy, node);

    PlacedLabel label;
    label.groupName = u"组";
    registry.AppendPlacedLabel(label);
    // Each label is appended from the current last one, so one damaged copy would be passed on to
    // those after it.
    for (int i = 0; i < 20; ++i) registry.AppendPlacedLabel(registry.placedLabels.back());
    ASSERT_EQ(registry.placedLabels.size(), 21u);
    for (size_t id = 0; id < registry.placedLabels.size(); ++id) {
        EXPECT_EQ(registry.placedLabels.Strings(id).groupName, CString(u"组"));
    }
}

class RemoveModelsTest : public CoreTest {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            LabelModel model;
            model.objectId = NewGuid();
            Registry().AppendLabelModel(model);
            // Kept in append order, which the deletion test compares with the order of the host
            // calls.
            ids.push_back(model.objectId);
        }
        Registry().PutSignboardModel(u"k", SignboardModelEntry{});
    }
    std::vector<GUID> ids;
};

TEST_F(RemoveModelsTest, DeletesEverySceneObjectThenEmptiesTheModels) {
    ASSERT_TRUE(Load());
    Registry().RemoveLabelModels();
    EXPECT_EQ(Journal().Ids("p5.DeleteObject"), ids);
    EXPECT_TRUE(Registry().labelModels.empty());
    EXPECT_TRUE(Registry().signboardModels.empty());
}

TEST_F(RemoveModelsTest, KeepsTheModelsWhenAnInterfaceIsMissing) {
    // The first pass has no screen object interface; the second has that one but lacks the scene
    // object interface. The model tree is taken away separately below.
    for (IScreenObjectService* screen : {static_cast<IScreenObjectService*>(nullptr), table.screenObjects}) {
        HostInterfaceTable partial = table;
        partial.screenObjects = screen;
        if (screen) partial.sceneObjects = nullptr;
        StoreHostInterfaceTable(&partial);
        Registry().RemoveLabelModels();
        EXPECT_EQ(Registry().labelModels.size(), 3u);
        EXPECT_EQ(Registry().signboardModels.size(), 1u);
    }
    HostInterfaceTable partial = table;
    partial.modelTree = nullptr;
    StoreHostInterfaceTable(&partial);
    Registry().RemoveLabelModels();
    EXPECT_EQ(Registry().labelModels.size(), 3u);
    // Covers all three attempts: the interfaces must be checked before the first deletion,
    // otherwise some objects would be gone while their models stayed listed.
    EXPECT_EQ(Journal().Count("p5.DeleteObject"), 0u);
}

TEST_F(RemoveModelsTest, AHostThatReportsMoreModelsDuringTheRemovalStillEndsEmpty) {
    ASSERT_TRUE(Load());
    host.DuringCalls([this](const korax::host::JournalEntry& call) {
        // Appends to the list while RemoveLabelModels is working through it, so the removal cannot
        // rely on a size or element reference taken at the start. The bound ends the growth: the
        // first deletion raises the size from 3 to 4, the second to 5, and later ones add nothing.
        if (call.operation == "p5.DeleteObject" && Registry().labelModels.size() < 5) {
            LabelModel late;
            late.objectId = NewGuid();
            Registry().AppendLabelModel(late);
        }
    });
    Registry().RemoveLabelModels();
    // The hook is taken off once the removal is over, so later host calls cannot add models.
    host.DuringCalls(nullptr);
    // Three models from the setup plus the two late ones, each deleted once.
    EXPECT_EQ(Journal().Count("p5.DeleteObject"), 5u);
    EXPECT_TRUE(Registry().labelModels.empty());
}

}  // namespace
