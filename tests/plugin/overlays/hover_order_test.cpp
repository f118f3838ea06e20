// The hover list kept in depth order one moved entry at a time, through the index a refresh pass
// uses, against the stable sort of the whole list after every move.

#include "plugin/overlays/hover_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plugin/state/label_registry.h"

using KORAXAppLabel::HoverDepthBefore;
using KORAXAppLabel::HoverEntry;
using KORAXAppLabel::HoverIndex;
using KORAXAppLabel::LabelRegistry;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Item {
    uint32_t id;
    double depth;
};

GUID IdOf(uint32_t id) {
    GUID guid{};
    guid.Data1 = id;
    guid.Data4[7] = 0x5a;
    return guid;
}

bool SameDepth(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The hover list of a registry beside the list it must equal.
class Mirror {
  public:
    // Without NaN depths the expected order is the plain "<" of depths, with them the documented
    // NaN-last order.
    explicit Mirror(bool withNaN) : withNaN_(withNaN) {}

    enum class Start { AsGiven, Sorted, SortedByReload };

    // A new list of these depths; AsGiven is a list that is out of order when the pass starts.
    // The reload's sort compares with "<", which leaves NaNs wherever its merges put them.
    void Fill(const std::vector<double>& depths, Start start, uint32_t firstId = 1) {
        firstId_ = firstId;
        expected_.clear();
        registry.ClearHoverList();
        for (size_t i = 0; i < depths.size(); ++i) {
            HoverEntry entry;
            entry.objectId = IdOf(firstId + static_cast<uint32_t>(i));
            entry.depth = depths[i];
            registry.AppendHoverEntry(entry);
            expected_.push_back({firstId + static_cast<uint32_t>(i), depths[i]});
        }
        if (start == Start::Sorted) {
            Sort();
            registry.hoverList.sort(
                [&](const HoverEntry& a, const HoverEntry& b) { return Before(a.depth, b.depth); });
        } else if (start == Start::SortedByReload) {
            registry.SortHoverList();
            expected_.clear();
            for (const HoverEntry& entry : registry.hoverList)
                expected_.push_back({entry.objectId.Data1, entry.depth});
        }
    }

    // As the refresh pass does it: find the entry, give it its new depth, move it.
    void Move(uint32_t id, double depth) {
        const auto entry = index.Find(registry, IdOf(id));
        ASSERT_NE(entry, registry.hoverList.end()) << id;
        entry->depth = depth;
        index.MoveToDepthOrder(registry, entry);
        for (Item& item : expected_) {
            if (item.id == id) item.depth = depth;
        }
        Sort();
    }

    // As a refresh pass does it, through the entry's slot and without reading the order.
    void MoveBySlot(uint32_t id, double depth) {
        const uint32_t slot = id - firstId_;
        registry.hoverList.Slot(slot).depth = depth;
        registry.hoverList.MoveToDepthOrder(slot);
        for (Item& item : expected_) {
            if (item.id == id) item.depth = depth;
        }
        Sort();
    }

    ::testing::AssertionResult Matches() const {
        if (registry.hoverList.size() != expected_.size()) return ::testing::AssertionFailure() << "size";
        size_t at = 0;
        for (const HoverEntry& entry : registry.hoverList) {
            const Item& item = expected_[at];
            if (entry.objectId != IdOf(item.id) || !SameDepth(entry.depth, item.depth)) {
                return ::testing::AssertionFailure()
                       << "at " << at << ": id " << entry.objectId.Data1 << " depth " << entry.depth
                       << ", expected id " << item.id << " depth " << item.depth;
            }
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    uint32_t IdAt(size_t at) const { return expected_[at].id; }
    std::vector<uint32_t> ListedIds() const {
        std::vector<uint32_t> ids;
        for (const HoverEntry& entry : registry.hoverList) ids.push_back(entry.objectId.Data1);
        return ids;
    }
    size_t Size() const { return expected_.size(); }

    LabelRegistry registry;
    HoverIndex index;

  private:
    bool Before(double a, double b) const { return withNaN_ ? HoverDepthBefore(a, b) : a < b; }

    void Sort() {
        std::stable_sort(expected_.begin(), expected_.end(),
                         [&](const Item& a, const Item& b) { return Before(a.depth, b.depth); });
    }

    bool withNaN_;
    uint32_t firstId_ = 1;
    std::vector<Item> expected_;
};

using DepthSource = std::function<double(std::mt19937&)>;

double FewValues(std::mt19937& random) {  // many ties, now and then between them
    const int value = std::uniform_int_distribution<int>(0, 6)(random);
    return value + (std::uniform_int_distribution<int>(0, 3)(random) == 0 ? 0.5 : 0.0);
}

double Spread(std::mt19937& random) {
    return std::uniform_real_distribution<double>(0.0, 1000.0)(random);
}

double Extremes(std::mt19937& random) {
    static const double values[] = {-kInfinity, -1.0, -0.0, 0.0, 1.0, 2.0, kInfinity};
    return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)];
}

double WithNaN(std::mt19937& random) {
    static const double values[] = {kNaN, -kInfinity, 0.0, 1.0, 1.0, 2.0, kInfinity, kNaN};
    return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)];
}

TEST(HoverOrder, MovingOneEntryAtATimeMatchesTheStableSort) {
    const struct {
        const char* what;
        DepthSource depth;
        bool withNaN;
        int rounds;
        size_t largest;
        int steps;
        Mirror::Start start;
    } cases[] = {
        {"small lists, many ties", FewValues, false, 300, 17, 40, Mirror::Start::SortedByReload},
        {"large lists, many ties", FewValues, false, 4, 4000, 300, Mirror::Start::SortedByReload},
        {"large lists, spread depths", Spread, false, 4, 4000, 300, Mirror::Start::SortedByReload},
        {"infinities and signed zeros", Extremes, false, 100, 40, 60, Mirror::Start::SortedByReload},
        {"NaN among the depths", WithNaN, true, 150, 40, 60, Mirror::Start::Sorted},
        {"NaN, sorted by the reload", WithNaN, true, 150, 40, 20, Mirror::Start::SortedByReload},
        {"out of order at the start", FewValues, false, 100, 30, 20, Mirror::Start::AsGiven},
        {"NaN, out of order at the start", WithNaN, true, 100, 30, 20, Mirror::Start::AsGiven},
    };
    std::mt19937 random(20140905);
    for (const auto& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            Mirror mirror(c.withNaN);
            const size_t count = 1 + std::uniform_int_distribution<size_t>(0, c.largest - 1)(random);
            std::vector<double> depths(count);
            for (double& depth : depths) depth = c.depth(random);
            mirror.Fill(depths, c.start);
            ASSERT_TRUE(mirror.Matches()) << c.what;
            for (int step = 0; step < c.steps; ++step) {
                const size_t at = std::uniform_int_distribution<size_t>(0, count - 1)(random);
                // Now and then far to the front or far to the back, else anywhere.
                const int jump = std::uniform_int_distribution<int>(0, 9)(random);
                const double depth = jump == 0 ? -2.0 : jump == 1 ? 2000.0 : c.depth(random);
                mirror.Move(mirror.IdAt(at), depth);
                ASSERT_TRUE(mirror.Matches()) << c.what << ", round " << round << ", step " << step;
            }
        }
    }
}

// A refresh pass moves many entries before anyone reads the order, often the same entry more
// than once, and the order is worked out only when it is read: what is read must still be the
// stable sort after every single move.
TEST(HoverOrder, ManyMovesBeforeAReadGiveTheStableSortOfEveryMove) {
    const struct {
        const char* what;
        DepthSource depth;
        bool withNaN;
        size_t largest;
        int movesBetweenReads;
    } cases[] = {
        {"many ties, a few moves per read", FewValues, false, 60, 5},
        {"many ties, a pass per read", FewValues, false, 400, 900},
        {"spread depths, a pass per read", Spread, false, 400, 900},
        {"infinities and signed zeros", Extremes, false, 50, 120},
        {"NaN among the depths", WithNaN, true, 50, 120},
        {"beyond the moves kept before working them in", FewValues, false, 20, 3000},
    };
    std::mt19937 random(19);
    for (const auto& c : cases) {
        for (int round = 0; round < 20; ++round) {
            Mirror mirror(c.withNaN);
            const size_t count = 1 + std::uniform_int_distribution<size_t>(0, c.largest - 1)(random);
            std::vector<double> depths(count);
            for (double& depth : depths) depth = c.depth(random);
            mirror.Fill(depths, Mirror::Start::Sorted);
            for (int read = 0; read < 4; ++read) {
                for (int step = 0; step < c.movesBetweenReads; ++step) {
                    const uint32_t id = 1 + std::uniform_int_distribution<uint32_t>(
                                                0, static_cast<uint32_t>(count) - 1)(random);
                    mirror.MoveBySlot(id, c.depth(random));
                }
                ASSERT_TRUE(mirror.Matches()) << c.what << ", round " << round << ", read " << read;
            }
        }
    }
}

// Signboards standing at one point all move to one new depth in each pass, nearer or farther,
// some of them among entries that are already there.
TEST(HoverOrder, EntriesAtOnePointMovingTogetherKeepTheStableSort) {
    std::mt19937 random(3);
    for (const bool withStill : {false, true}) {
        Mirror mirror(false);
        std::vector<double> depths(300, 10.0);
        if (withStill) depths.insert(depths.end(), 50, 12.0);
        mirror.Fill(depths, Mirror::Start::Sorted);
        std::vector<uint32_t> ids(300);
        for (uint32_t i = 0; i < 300; ++i) ids[i] = 1 + i;
        for (const double depth : {12.0, 11.0, 11.0, 9.0, 12.0}) {
            std::shuffle(ids.begin(), ids.end(), random);
            for (uint32_t id : ids) mirror.MoveBySlot(id, depth);
            ASSERT_TRUE(mirror.Matches()) << "to depth " << depth << (withStill ? ", among others" : "");
        }
    }
}

// Moves that land again and again in one gap of the order labels, so that they run out and are
// spread anew, at the front, at the back and inside the list, coming from either side.
TEST(HoverOrder, ManyMovesIntoOneGapKeepTheOrder) {
    constexpr size_t kCount = 600;
    std::vector<double> depths(kCount);
    for (size_t i = 0; i < kCount; ++i) depths[i] = static_cast<double>(i);

    const struct {
        const char* what;
        std::function<void(Mirror&, int step)> move;
    } cases[] = {
        {"ever nearer, to the front", [](Mirror& m, int step) { m.Move(m.IdAt(m.Size() - 1), -1.0 - step); }},
        {"ever farther, to the back", [](Mirror& m, int step) { m.Move(m.IdAt(0), 1000.0 + step); }},
        {"one depth, from behind", [](Mirror& m, int) { m.Move(m.IdAt(m.Size() - 1), 299.5); }},
        {"one depth, from ahead", [](Mirror& m, int) { m.Move(m.IdAt(0), 299.5); }},
        {"one depth, from both sides",
         [](Mirror& m, int step) { m.Move(m.IdAt(step % 2 ? 0 : m.Size() - 1), 299.5); }},
        {"between two entries, ever closer to the nearer",
         [](Mirror& m, int step) {
             // The entries at depths 0 and 1 stay; the farthest falls in between, each time
             // nearer to the first, so each lands in the gap the one before it left.
             m.Move(m.IdAt(m.Size() - 1), std::ldexp(1.0, -1 - step));
         }},
    };
    for (const auto& c : cases) {
        Mirror mirror(false);
        mirror.Fill(depths, Mirror::Start::Sorted);
        for (int step = 0; step < 550; ++step) {
            c.move(mirror, step);
            ASSERT_TRUE(mirror.Matches()) << c.what << ", step " << step;
        }
    }
}

TEST(HoverOrder, NaNDepthsComeLastAndKeepTheirOrder) {
    Mirror mirror(true);
    mirror.Fill({1.0, 2.0, kInfinity}, Mirror::Start::Sorted);
    mirror.Move(1, kNaN);  // behind +infinity
    EXPECT_EQ(mirror.ListedIds(), (std::vector<uint32_t>{2, 3, 1}));
    mirror.Move(2, kNaN);  // among the NaNs where it stood: before the other one
    EXPECT_EQ(mirror.ListedIds(), (std::vector<uint32_t>{3, 2, 1}));
    mirror.Move(1, 0.5);  // back among the numbers
    EXPECT_EQ(mirror.ListedIds(), (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_TRUE(mirror.Matches());
}

// The reload clears and refills the list in the middle of a pass (a host call delivered it): the
// same index goes on with the new entries, never with the old ones.
TEST(HoverOrder, AListRebuiltDuringThePassIsIndexedAgain) {
    std::mt19937 random(7);
    Mirror mirror(false);
    std::vector<double> depths(50);
    for (double& depth : depths) depth = FewValues(random);
    mirror.Fill(depths, Mirror::Start::Sorted);
    for (int step = 0; step < 20; ++step) mirror.Move(mirror.IdAt(step), FewValues(random));
    ASSERT_TRUE(mirror.Matches());

    // As many entries again, of other objects, not yet sorted.
    for (double& depth : depths) depth = FewValues(random);
    mirror.Fill(depths, Mirror::Start::AsGiven, 1000);
    EXPECT_EQ(mirror.index.Find(mirror.registry, IdOf(1)), mirror.registry.hoverList.end());
    for (int step = 0; step < 40; ++step) {
        mirror.Move(1000 + static_cast<uint32_t>(step % 50), FewValues(random));
        ASSERT_TRUE(mirror.Matches()) << step;
    }

    // Emptied by the scene start-up: nothing is found.
    mirror.registry.ClearRegistry();
    EXPECT_EQ(mirror.index.Find(mirror.registry, IdOf(1000)), mirror.registry.hoverList.end());
}

}  // namespace
