/*
 * Drives the refresh of picture labels against a scripted host and checks its effect on three
 * things: the picture on the screen, the signboard's hover entry and the label's model. Most tests
 * build a label by hand with Place, fix the projected point and call RefreshLabelPlacement
 * directly. Two tests instead report scene nodes, send the reload message and then message
 * 0x60000008, so that the whole pass runs over the registry's tables and the hover order. Host
 * calls are judged through a journal read from a mark onwards, so a mark must be taken after the
 * set-up whose calls should not count.
 */
#include <algorithm>
#include <set>
#include <string>

#include "plugin/placement/hover_order.h"
#include "plugin/placement/label_screen_refresh.h"
#include "plugin/placement/reload.h"
#include "sdk/entry_point.h"
#include "tests/support/label_scene.h"

using KORAXAppLabel::HoverEntry;
using KORAXAppLabel::LabelKind;
using KORAXAppLabel::PlacedLabel;
using KORAXAppLabel::RefreshLabelPlacement;

namespace {

using namespace korax::test;

class ScreenRefreshTest : public LabelSceneTest {
  protected:
    void SetUp() override {
        Start();
        host.State().screen.CreateLayer(u"Signboard", true, 20);
        host.AddNamedModel(u"模型");
        // Taken last, so that the journal since the mark leaves out the calls made by the start-up
        // and by adding the layer and the model.
        mark = host.Mark();
    }
    size_t mark = 0;

    // A placed label with its picture object and, for a signboard, its hover entry 0.2 x 0.1.
    PlacedLabel Place(int32_t kind, bool hasNode = false) {
        PlacedLabel label;
        label.kind = static_cast<LabelKind>(kind);
        label.objectId = NewGuid();
        label.limitDistance = true;
        label.maxDistance = 300.0;
        label.width = 0.05;
        label.height = 0.04;
        label.hasNode = hasNode;
        label.nodeName = u"模型";
        korax::host::ScreenObject picture;
        picture.id = label.objectId;
        // The picture goes to the host's screen, and the label keeps just its id. Item finds the
        // picture again through that id.
        host.State().screen.Add(std::move(picture));
        if (kind == 1) {
            HoverEntry entry;
            entry.objectId = label.objectId;
            // The entry starts with values that no projection in these tests produces. A test can
            // therefore tell an untouched entry (maxX 0.2, depth 1.0) from one that the refresh
            // has rewritten.
            entry.maxX = 0.2;
            entry.maxY = 0.1;
            entry.depth = 1.0;
            Registry().AppendHoverEntry(entry);
        }
        return label;
    }

    // The anchor projects to this point and depth.
    void ProjectTo(double x, double y, double depth) {
        // The lambda copies the three numbers, since it outlives this call, and it ignores the
        // anchor it is given. The z of 7.0 is what the tests expect to find again in the picture's
        // position.
        host.State().projection = [=](const AcGePoint3d&) {
            korax::host::ProjectedPoint projected;
            projected.screen.set(x, y, 7.0);
            projected.depth = depth;
            return std::optional<korax::host::ProjectedPoint>(projected);
        };
    }

    const PictureItem& Item(const PlacedLabel& label) { return host.ScreenObject(label.objectId)->picture; }
    // Dereferences the search result directly, so the label must have an entry in the hover list:
    // kind 1, with no clearing of the list since Place.
    HoverEntry& Entry(const PlacedLabel& label) {
        return *std::find_if(Registry().hoverList.begin(), Registry().hoverList.end(),
                             [&](const HoverEntry& e) { return e.objectId == label.objectId; });
    }
};

TEST_F(ScreenRefreshTest, MovesOutOfViewBeyondTheLimitBehindTheCameraOrWhenSwitchedOff) {
    // The limit is 300.0 from Place. A depth equal to it is still shown, 300.5 is not, and with
    // the limit off even 1e6 is shown. Depth -0.5 lies behind the camera and hides the label
    // without a limit; the last row would be visible but for the switch.
    const struct {
        bool limit;
        double depth;
        bool labelsHidden;
        bool hidden;
    } cases[] = {
        {true, 300.0, false, false}, {true, 300.5, false, true}, {false, 1e6, false, false},
        {false, -0.5, false, true},  {true, 10.0, true, true},
    };
    for (const auto& c : cases) {
        for (int32_t kind : {0, 1}) {
            Registry().ClearHoverList();
            PlacedLabel label = Place(kind);
            label.limitDistance = c.limit;
            // The point is well inside the view, so a label hidden here is hidden by depth or by
            // the switch and not by where it lies.
            ProjectTo(0.25, 0.75, c.depth);
            const std::string what = "kind " + std::to_string(kind) + " depth " + std::to_string(c.depth);
            // Moving a label out of view is also a successful refresh, hence true for the hidden
            // cases too.
            EXPECT_TRUE(RefreshLabelPlacement(label, c.labelsHidden)) << what;
            const PictureItem& item = Item(label);
            // A hidden picture is parked at (-2, -2), outside the 0 to 1 range of the view, and
            // keeps the z of the projection.
            EXPECT_EQ(item.position, c.hidden ? AcGePoint3d(-2.0, -2.0, 7.0) : AcGePoint3d(0.25, 0.75, 7.0))
                << what;
            EXPECT_DOUBLE_EQ(item.width, 0.05);
            EXPECT_DOUBLE_EQ(item.height, 0.04);
            EXPECT_EQ(item.mode, 7u);
            // Fixed labels have no hover entry, so Entry would find nothing to return.
            if (kind == 0) continue;
            const HoverEntry& entry = Entry(label);
            EXPECT_EQ(entry.hidden, c.hidden) << what;
            if (c.hidden) {
                EXPECT_DOUBLE_EQ(entry.maxX, 0.2) << what;  // the last visible rectangle stays
                EXPECT_DOUBLE_EQ(entry.depth, 1.0) << what;
            } else {
                // The same size, the anchor at its bottom centre.
                EXPECT_NEAR(entry.minX, 0.15, 1e-12);
                // The rectangle is rebuilt around the projected point (0.25, 0.75): x runs from
                // 0.25 - 0.2 / 2 = 0.15 to 0.35, y from 0.75 - 0.1 = 0.65 down to 0.75, as y grows
                // downwards. The tolerance covers rounding in these sums.
                EXPECT_NEAR(entry.maxX, 0.35, 1e-12);
                EXPECT_NEAR(entry.minY, 0.65, 1e-12);
                EXPECT_NEAR(entry.maxY, 0.75, 1e-12);
                EXPECT_DOUBLE_EQ(entry.z, 7.0);
                EXPECT_DOUBLE_EQ(entry.depth, c.depth);
            }
        }
    }
}

TEST_F(ScreenRefreshTest, ALabelOffTheViewsEdgeIsMovedThereAndHidesItsModel) {
    const PlacedLabel board = Place(1, true);
    // x = 1.2 is past the right edge at 1.0. Unlike a label beyond the limit, this one goes to its
    // true projected point and not to (-2, -2).
    ProjectTo(1.2, 0.5, 50.0);
    EXPECT_TRUE(RefreshLabelPlacement(board, false));
    EXPECT_EQ(Item(board).position, AcGePoint3d(1.2, 0.5, 7.0));
    EXPECT_TRUE(host.ModelHidden(u"模型"));
    // Being off the edge hides the model but not the hover entry, whose hidden flag follows depth
    // and the switch.
    EXPECT_FALSE(Entry(board).hidden);

    ProjectTo(1.0, 0.0, 50.0);  // the edges count as inside
    EXPECT_TRUE(RefreshLabelPlacement(board, false));
    EXPECT_FALSE(host.ModelHidden(u"模型"));
    // One model call for each refresh: the first hid the model, the second showed it. ModelHides
    // lists both directions.
    EXPECT_EQ(host.JournalSince(mark).ModelHides().size(), 2u);
}

TEST_F(ScreenRefreshTest, FixedLabelsSwitchedOffLeaveTheirModelsAlone) {
    const PlacedLabel fixed = Place(0, true);
    const PlacedLabel board = Place(1, true);
    Registry().fixedLabelsShown = false;
    ProjectTo(0.5, 0.5, 50.0);
    EXPECT_TRUE(RefreshLabelPlacement(fixed, false));
    // The fixed label was refreshed, yet its model got neither a hide nor a show call.
    EXPECT_TRUE(host.JournalSince(mark).ModelHides().empty());
    EXPECT_TRUE(RefreshLabelPlacement(board, false));
    const auto models = host.JournalSince(mark).ModelHides();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].name, u"模型");
    // The signboard shares the same model and point but is not governed by fixedLabelsShown, so
    // its refresh does send a call, and that call shows the model.
    EXPECT_FALSE(models[0].hidden);
}

TEST_F(ScreenRefreshTest, OtherKindsARefusedMoveAndAMissingServiceChangeNothing) {
    PlacedLabel other = Place(0);
    // Changed after Place, so the label has a picture on the screen and its kind is the one reason
    // for the refusal.
    other.kind = static_cast<LabelKind>(2);
    ProjectTo(0.5, 0.5, 50.0);
    EXPECT_FALSE(RefreshLabelPlacement(other, false));
    EXPECT_EQ(host.JournalSince(mark).Count("p4.MovePicture"), 0u);

    const PlacedLabel board = Place(1);
    host.Refuse("p4.MovePicture");
    EXPECT_FALSE(RefreshLabelPlacement(board, false));
    // The entry still has its starting values, so it may be rewritten only once the host has
    // accepted the move. Otherwise the pointer would hit a rectangle where no picture is.
    EXPECT_DOUBLE_EQ(Entry(board).depth, 1.0);
    EXPECT_DOUBLE_EQ(Entry(board).maxX, 0.2);

    HostInterfaceTable partial = host.Host().Table();
    partial.modelTree = nullptr;
    EntryCommand command;
    command.code = 3;
    command.argument = &partial;
    ASSERT_TRUE(KORAXAPPEntryPoint(&command));
    // A new mark, so that calls made while the entry point took the partial table do not count
    // below.
    mark = host.Mark();
    EXPECT_FALSE(RefreshLabelPlacement(board, false));
    // The refresh gives up before its first host call, so a label is not left half updated when a
    // service is absent.
    EXPECT_TRUE(host.JournalSince(mark).Calls().empty());
}

TEST_F(ScreenRefreshTest, ASignboardWithoutHoverEntryIsStillMoved) {
    PlacedLabel board = Place(1);
    Registry().ClearHoverList();
    ProjectTo(0.5, 0.5, 50.0);
    EXPECT_TRUE(RefreshLabelPlacement(board, false));
    EXPECT_EQ(Moves(board.objectId), 1u);
}

TEST_F(ScreenRefreshTest, TheNearerOfTwoSignboardsUnderThePointerWinsAfterTheCameraTurnsAround) {
    Listener().otherLabelMode = false;
    PutPicture("board.png");
    KORAXAppLabel::CLabelProc::PicLabel front;
    front.picture = u"board.png";
    front.width = 3.0;
    front.height = 4.0;
    KORAXAppLabel::CLabelProc::PicLabel back = front;
    // The two boards differ in name and y alone. Seen from negative y the one at -20 is nearer,
    // seen from positive y the one at 20.
    front.y = -20.0;
    back.y = 20.0;
    Report(SignboardNode(u"前牌", front));
    Report(SignboardNode(u"后牌", back));
    ASSERT_TRUE(Send(0x60000002));
    ASSERT_EQ(Registry().hoverList.size(), 2u);
    EXPECT_EQ(Registry().hoverList.front().name, u"前牌");

    // Asks the plug-in by command which label is under the pointer; the plug-in writes the answer
    // into the string passed along.
    const auto underPointer = [&] {
        CString name;
        host.SendCommand(u"{0518E21A-3CD3-40F3-9B33-89FAEE333929}", &name);
        return name;
    };
    // Just above the view's centre, inside both rectangles.
    host.Environment().pointerOnScreen =
        POINT{host.Environment().mainClientOrigin.x + 400, host.Environment().mainClientOrigin.y + 290};
    EXPECT_EQ(underPointer(), u"前牌");

    // From y = 100 the back board is 80 away and the front board 120, so the order has to flip.
    camera.eye = AcGePoint3d(0.0, 100.0, 0.0);
    ASSERT_TRUE(Send(0x60000008));
    // The refresh pass re-sorts the hover list, nearest first. The pointer query depends on that
    // order where rectangles overlap.
    EXPECT_EQ(Registry().hoverList.front().name, u"后牌");
    EXPECT_EQ(underPointer(), u"后牌");
}

TEST_F(ScreenRefreshTest, TheHoverIndexFollowsARebuiltHoverList) {
    const PlacedLabel first = Place(1);
    KORAXAppLabel::HoverIndex index;
    // This first lookup lets the index take in the present list. The same index object is used to
    // the end, so that anything stale in it would show up.
    EXPECT_EQ(index.Find(Registry(), first.objectId)->objectId, first.objectId);

    // Rebuilt with as many entries by a reload: found through the new list.
    Registry().ClearHoverList();
    const PlacedLabel second = Place(1);
    // The new list has one entry, just like the old, so comparing sizes would not reveal the
    // rebuild.
    EXPECT_EQ(index.Find(Registry(), first.objectId), Registry().hoverList.end());
    EXPECT_EQ(index.Find(Registry(), second.objectId)->objectId, second.objectId);

    // Cleared by the scene start-up.
    Registry().ClearRegistry();
    EXPECT_EQ(index.Find(Registry(), second.objectId), Registry().hoverList.end());
}

// A host call of the pass that delivers a reload or the scene start-up rebuilds the labels under
// it (here with more labels, so that the tables grow): the label in hand is left alone, and the
// pass goes on only with labels of the rebuilt tables (the asan build checks every access).
TEST_F(ScreenRefreshTest, LabelsRebuiltInsideAHostCallOfThePassAreTheOnlyOnesItTouchesAfter) {
    Listener().otherLabelMode = false;
    PutPicture("board.png");
    int reported = 0;
    const auto report = [&](int count) {
        // The running number goes on across calls, so a second report(3) adds labels 3, 4 and 5
        // with new names and positions. It is reset for each case.
        for (int i = 0; i < count; ++i, ++reported) {
            KORAXAppLabel::CLabelProc::FixedLabel fixed;
            fixed.text = u"北门";
            fixed.x = reported;
            // A block label: its group's node follows it, so the pass names nodes too.
            const std::u16string number = CString::FromUtf8(std::to_string(reported)).Str();
            Report(FixedLabelNode(u"园区" + number + u".三维块标注组.北门", fixed));
            KORAXAppLabel::CLabelProc::PicLabel board;
            board.picture = u"board.png";
            board.width = 3.0;
            board.height = 4.0;
            board.x = reported;
            Report(SignboardNode(u"牌" + number, board));
        }
    };
    // Each report(3) makes three fixed labels and three signboards. A reload then holds the old
    // and the new ones, 6 + 6 = 12, while the start-up message empties the tables whatever was
    // reported before it.
    const struct {
        const char* operation;
        uint32_t message;
        size_t labelsAfter;
    } cases[] = {
        {"p1.GetOriginOffset", 0x60000002, 12}, {"p4.ProjectPoint", 0x60000002, 12},
        {"p1.SetModelHidden", 0x60000002, 12},  {"p4.MovePicture", 0x60000002, 12},
        {"p4.ProjectPoint", 0x6000001d, 0},     {"p4.MovePicture", 0x6000001d, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + (c.message == 0x60000002 ? ", reload" : ", start-up"));
        Send(0x6000001d);
        reported = 0;
        report(3);
        ASSERT_TRUE(Send(0x60000002));
        ASSERT_EQ(Registry().placedLabels.size(), 6u);
        int calls = 0;
        bool fired = false;
        size_t rebuilt = 0;  // journal mark right after the rebuild
        host.DuringCalls([&](const korax::host::JournalEntry& call) {
            // Acts on the second matching call, when one label has been through that step and
            // others still wait. The flag is set before reporting and sending, because those make
            // host calls themselves and would come back in here.
            if (fired || call.operation != c.operation || ++calls < 2) return;
            fired = true;
            report(3);
            Send(c.message);
            // Marked after the rebuild, so the journal from here on holds just what the
            // interrupted pass did when it resumed.
            rebuilt = host.Mark();
        });
        camera.eye = AcGePoint3d(5.0, -100.0, 1.0);
        ASSERT_TRUE(Send(0x60000008));
        // The callback refers to locals of this round, so it must be gone before they are.
        host.DuringCalls(nullptr);
        // Zero would mean that the operation was not called twice and the case tested nothing.
        ASSERT_NE(rebuilt, 0u);

        ASSERT_EQ(Registry().placedLabels.size(), c.labelsAfter);
        std::set<GUID> objects;
        std::set<std::u16string> nodes;
        for (size_t id = 0; id < Registry().placedLabels.size(); ++id) {
            objects.insert(Registry().placedLabels.Record(id).objectId);
            nodes.insert(Registry().placedLabels.Strings(id).nodeName.Str());
        }
        const auto after = host.JournalSince(rebuilt);
        // An id from before the rebuild would mean that the pass went on with a label of the old
        // tables.
        for (const GUID& moved : after.Ids("p4.MovePicture")) EXPECT_TRUE(objects.count(moved));
        for (const auto& hide : after.ModelHides()) EXPECT_TRUE(nodes.count(hide.name));
        if (c.labelsAfter == 0) {
            EXPECT_EQ(after.Count("p4.MovePicture"), 0u);
        }
        // The hover list is the rebuilt one, each entry of a rebuilt signboard.
        EXPECT_EQ(Registry().hoverList.size(), c.labelsAfter / 2);
        for (const HoverEntry& entry : Registry().hoverList) EXPECT_TRUE(objects.count(entry.objectId));
    }
}

}  // namespace
