// The host's lookups on every call of the plug-in: the slot index against a map under crowded
// hashes, objects by id (addresses that stay, freed slots reused, the guess of the next object
// never answering for an object that is gone), named models by name in any order, the camera's
// projection made once and made again when the camera or the view changes, and the journal's
// counts when operation names come from texts that reuse one address.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/model/journal.h"
#include "host/model/model_tree.h"
#include "host/model/object_slots.h"
#include "host/model/slot_index.h"
#include "host/picking/view_projection.h"
#include "host/services/reference_host.h"
#include "tests/support/temp_folder.h"

namespace {

using korax::host::ObjectSlots;
using korax::host::SlotIndex;

// Keys are slots; a key's hash is taken from a small space, so that entries crowd into long runs
// that wrap around the table's end, where removing one must keep every other one reachable.
TEST(SlotIndexTest, InsertsAndErasesInAnyOrderAgreeWithAMap) {
    for (const uint32_t hashes : {1u, 3u, 64u, 1u << 31}) {
        SCOPED_TRACE("hash space " + std::to_string(hashes));
        std::mt19937 random(hashes);
        const auto hashOf = [&](uint32_t key) { return (key * 2654435761u) % hashes; };
        constexpr uint32_t kKeys = 300;
        SlotIndex index;
        std::map<uint32_t, bool> present;
        for (int step = 0; step < 6000; ++step) {
            const uint32_t key = random() % kKeys;
            if (present[key]) {
                index.Erase(hashOf(key), key);
                present[key] = false;
            } else {
                index.Insert(hashOf(key), key);
                present[key] = true;
            }
            if (step % 97 != 0) continue;
            size_t count = 0;
            for (uint32_t probe = 0; probe < kKeys; ++probe) {
                const uint32_t found =
                    index.Find(hashOf(probe), [&](uint32_t slot) { return slot == probe; });
                ASSERT_EQ(found, present[probe] ? probe : SlotIndex::kNone)
                    << "key " << probe << " at step " << step;
                count += present[probe];
            }
            ASSERT_EQ(index.Size(), count);
        }
        const size_t size = index.Size();
        index.Erase(hashOf(kKeys), kKeys);  // never inserted: nothing happens
        EXPECT_EQ(index.Size(), size);
    }
}

struct Thing {
    int value = 0;
};

std::vector<GUID> NewIds(size_t count) {
    std::vector<GUID> ids(count);
    for (GUID& id : ids) id = NewGuid();
    return ids;
}

TEST(ObjectSlotsTest, ObjectsStayWhereTheyAreAndGoneOnesAreNeverFound) {
    ObjectSlots<Thing> things;
    const std::vector<GUID> ids = NewIds(3000);  // across several chunks
    std::vector<Thing*> at;
    for (size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(things.Insert(ids[i], Thing{static_cast<int>(i)}));
        at.push_back(things.Find(ids[i]));
    }
    EXPECT_FALSE(things.Insert(ids[7], Thing{-1})) << "a taken id is refused";
    EXPECT_EQ(things.Find(ids[7])->value, 7);

    // Walked in the order added, then the other way round: every object where it was put.
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(things.Find(ids[i]), at[i]);
    for (size_t i = ids.size(); i-- > 0;) ASSERT_EQ(things.Find(ids[i]), at[i]);

    // Found just before it goes, the next object is still not found once it is gone.
    ASSERT_NE(things.Find(ids[10]), nullptr);
    ASSERT_TRUE(things.Erase(ids[11]));
    EXPECT_EQ(things.Find(ids[11]), nullptr);
    EXPECT_FALSE(things.Erase(ids[11]));
    things.EraseIf([](const Thing& thing) { return thing.value % 3 == 0; });
    EXPECT_EQ(things.Size(), ids.size() - 1000 - 1);

    // New objects take the freed slots; the old ids stay unknown, the others stay put.
    const std::vector<GUID> more = NewIds(1001);
    for (size_t i = 0; i < more.size(); ++i)
        ASSERT_TRUE(things.Insert(more[i], Thing{100000 + static_cast<int>(i)}));
    EXPECT_EQ(things.Size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool gone = i == 11 || i % 3 == 0;
        ASSERT_EQ(things.Find(ids[i]), gone ? nullptr : at[i]) << i;
    }
    for (size_t i = 0; i < more.size(); ++i)
        ASSERT_EQ(things.Find(more[i])->value, 100000 + static_cast<int>(i));
    size_t walked = 0;
    things.ForEach([&](const Thing&) { ++walked; });
    EXPECT_EQ(walked, ids.size());
}

TEST(ModelTreeNamesTest, NamedModelsAreFoundInEveryOrder) {
    korax::host::ModelTree tree;
    korax::host::Document document;
    document.scene.buildings.push_back(korax::host::Building{"主楼", {}, {}, "#b4b4b4"});
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        korax::host::DocumentNode node;
        node.name = "标注 " + std::to_string(i);
        if (i % 5 == 0) {
            korax::host::DocumentNode child;
            child.name = node.name + ".子";
            names.push_back(child.name);
            node.children.push_back(child);
        }
        names.push_back(node.name);
        document.nodes.push_back(node);
    }
    korax::host::DocumentNode unnamed;
    document.nodes.push_back(unnamed);
    tree.AddDocument("a", document);
    tree.AddDocument("b", document);  // the same names again: one model each
    names.push_back("主楼");
    ASSERT_EQ(tree.NamedModels().size(), names.size());

    std::vector<std::string> order = names;
    std::shuffle(order.begin(), order.end(), std::mt19937(14));
    for (const std::vector<std::string>* walk : {&names, &order}) {
        for (size_t i = 0; i < walk->size(); i += 1 + i % 3) {  // forward with gaps, or shuffled
            const std::string& name = (*walk)[i];
            const bool hidden = walk == &names;
            ASSERT_TRUE(tree.SetModelHidden(CString::FromUtf8(name), hidden)) << name;
            ASSERT_EQ(tree.NamedModels().at(CString::FromUtf8(name).Str()), hidden) << name;
        }
    }
    EXPECT_FALSE(tree.SetModelHidden(CString(u"标注 200"), true));
    EXPECT_FALSE(tree.SetModelHidden(CString(), true)) << "an empty name names no model";
    EXPECT_FALSE(tree.NamedModels().count(u""));
}

// What the view service and the projection answer follows the camera and the view size however
// they are changed, to the bit: the projection made once per camera gives Project's answers.
TEST(CameraProjectionTest, AnswersFollowTheCameraAndTheViewToTheBit) {
    korax::test::TempFolder home;
    korax::host::HostConfig config;
    config.home = home.path();
    korax::host::ReferenceHost host(config);
    const HostInterfaceTable table = host.Table();
    const AcGePoint3d points[] = {{0.0, 0.0, 0.0}, {12.5, -3.0, 40.0}, {-200.0, 900.0, 1.0}};

    ViewCamera tilted = korax::host::HostState::DefaultCamera();
    tilted.up.set(0.3, 0.0, 1.0);  // not square to the viewing direction
    ViewCamera signedZero = tilted;
    signedZero.eye.set(0.0, -250.0, 120.0);
    ViewCamera negativeZero = signedZero;
    negativeZero.eye.x = -0.0;
    ViewCamera parallel = signedZero;
    parallel.flag = 1;
    struct Case {
        ViewCamera camera;
        uint32_t width, height;
        const char* what;
    };
    const Case cases[] = {
        {tilted, 1024, 768, "a tilted up vector"},
        {tilted, 640, 480, "the same camera in a smaller view"},
        {signedZero, 640, 480, "an eye at x = 0"},
        {negativeZero, 640, 480, "an eye at x = -0"},
        {parallel, 640, 480, "a parallel camera"},
        {signedZero, 640, 480, "the first camera again"},  // made again after the others
    };
    for (const Case& c : cases) {
        host.State().camera = c.camera;  // as the session and the viewer change it: in place
        host.Environment().SetViewSize(c.width, c.height);
        for (const AcGePoint3d& point : points) {
            AcGePoint3d screen;
            double depth = 0.0;
            ASSERT_TRUE(table.screenObjects->ProjectPoint(point, screen, depth)) << c.what;
            const auto expected = korax::host::Project(c.camera, c.width, c.height, point);
            ASSERT_TRUE(expected) << c.what;
            EXPECT_EQ(std::memcmp(&screen, &expected->screen, sizeof screen), 0) << c.what;
            EXPECT_EQ(std::memcmp(&depth, &expected->depth, sizeof depth), 0) << c.what;
        }
        ViewCamera reported;
        ASSERT_TRUE(table.view->GetViewCamera(reported));
        EXPECT_EQ(reported.up, korax::host::AxesOf(c.camera)->up) << c.what;
    }
    host.State().camera.eye = host.State().camera.target;  // no viewing direction
    AcGePoint3d screen;
    double depth = 0.0;
    EXPECT_FALSE(table.screenObjects->ProjectPoint(points[1], screen, depth));
}

// Operation names made in one buffer, one after another, sit at one address.
TEST(JournalCountsTest, NamesAtOneAddressAreCountedApart) {
    korax::host::HostJournal journal;
    char name[16];
    const char* sequence[] = {"p5.First", "p5.Second", "p5.First", "p5.Third", "p5.Second", "p5.First"};
    for (const char* operation : sequence) {
        std::strcpy(name, operation);
        journal.Call(std::string_view(name), std::string(), [](std::string&) { return true; });
    }
    std::string made = "p5.Second";  // a short string: its text is inside it
    journal.Call(made, std::string(), [](std::string&) { return true; });
    made = "p5.Fourth";
    journal.Call(made, std::string(), [](std::string&) { return true; });
    journal.Call("p5.First", std::string(), [](std::string&) { return true; });

    const std::map<std::string, uint64_t, std::less<>> expected{
        {"p5.First", 4}, {"p5.Fourth", 1}, {"p5.Second", 3}, {"p5.Third", 1}};
    EXPECT_EQ(journal.Counts(), expected);
    EXPECT_EQ(journal.Count("p5.Second"), 3u);
    EXPECT_EQ(journal.CallCount(), 9u);
    EXPECT_TRUE(journal.Entries().empty()) << "counts only, unless entries are asked for";
}

// A call that is only counted (no entry kept, streamed or observed, no fault rule) is counted and
// numbered as one whose entry is made, answers what its body answers (false when it throws), and
// counts towards a fault rule set later; names too long for the counter cache are counted too.
TEST(JournalCountsTest, CallsOnlyCountedAreCountedAsKeptOnesAre) {
    const std::string longName = "p5." + std::string(60, 'x');
    const auto play = [&](korax::host::HostJournal& journal) {
        std::vector<bool> results;
        for (int i = 0; i < 5; ++i) {
            results.push_back(
                journal.Call("p4.ProjectPoint", std::string(), [&](std::string&) { return i % 2 == 0; }));
            results.push_back(journal.Call(longName, std::string(), [](std::string&) { return true; }));
        }
        results.push_back(journal.Call("p2.GetViewCamera", std::string(),
                                       [](std::string&) -> bool { throw std::runtime_error("no view"); }));
        journal.RefuseCall("p4.ProjectPoint", 7);  // the 7th: two calls from now
        for (int i = 0; i < 3; ++i)
            results.push_back(
                journal.Call("p4.ProjectPoint", std::string(), [](std::string&) { return true; }));
        return results;
    };
    korax::host::HostJournal counted;
    const std::vector<bool> countedResults = play(counted);
    const std::vector<bool> expected{true, true, false, true,  true, true,  false,
                                     true, true, true,  false, true, false, true};
    EXPECT_EQ(countedResults, expected);
    EXPECT_TRUE(counted.Entries().empty());
    EXPECT_EQ(counted.RefusedCount(), 1u);

    korax::host::HostJournal kept;
    kept.KeepEntries(true);
    EXPECT_EQ(play(kept), countedResults);
    EXPECT_EQ(kept.Counts(), counted.Counts());
    EXPECT_EQ(kept.Count(longName), 5u);
    EXPECT_EQ(kept.Sequence(), counted.Sequence());
    EXPECT_EQ(kept.CallCount(), counted.CallCount());
    EXPECT_EQ(kept.RefusedCount(), counted.RefusedCount());
    ASSERT_EQ(kept.Entries().size(), 14u);
    EXPECT_TRUE(kept.Entries()[12].refused);
    EXPECT_EQ(kept.Entries()[10].outputs, "failed: no view");
}

// Streamed without being kept, entries reach the sink as they end and none is held afterwards;
// kept as well, they are both.
TEST(JournalStreamTest, EntriesGoToTheSinkAsTheyEndAndAreLetGo) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept too" : "streamed only");
        korax::host::HostJournal journal;
        journal.KeepEntries(keep);
        std::vector<korax::host::JournalEntry> streamed;
        journal.StreamEntries([&](const korax::host::JournalEntry& entry) { streamed.push_back(entry); });
        const size_t delivery =
            journal.BeginEvent(korax::host::JournalKind::Message, "message", "0x60000008");
        journal.Call(
            "p4.ProjectPoint", [] { return std::string("(1, 2, 3)"); },
            [](std::string& out) {
                out = "(0.5, 0.5, 0) depth 10";
                return true;
            });
        journal.RefuseCall("p5.SetNodeTransform", 1);
        EXPECT_FALSE(
            journal.Call("p5.SetNodeTransform", std::string("{…}"), [](std::string&) { return true; }));
        journal.EndEvent(delivery, true);

        ASSERT_EQ(streamed.size(), 3u);
        EXPECT_EQ(streamed[0].operation, "p4.ProjectPoint");
        EXPECT_EQ(streamed[0].sequence, 2u);
        EXPECT_EQ(streamed[0].arguments, "(1, 2, 3)");
        EXPECT_EQ(streamed[0].outputs, "(0.5, 0.5, 0) depth 10");
        EXPECT_TRUE(streamed[1].refused);
        EXPECT_EQ(streamed[2].operation, "message") << "a delivery ends after the calls it caused";
        EXPECT_EQ(streamed[2].sequence, 1u);
        EXPECT_TRUE(streamed[2].result);
        EXPECT_EQ(journal.Entries().size(), keep ? 3u : 0u);
        EXPECT_EQ(journal.Count("p5.SetNodeTransform"), 1u);
    }
}

}  // namespace
