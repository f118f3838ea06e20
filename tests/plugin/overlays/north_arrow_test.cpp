// The north arrow in the reference host: placement on a 1600 x 900 view, turning with the
// camera, the ShowNorthLabel option, forced replacement and the host's failures.

#include "plugin/overlays/north_arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/model/describe.h"
#include "plugin/dispatch/listener.h"
#include "plugin/overlays/overlay_pictures.h"
#include "plugin/overlays/picture_objects.h"
#include "plugin/state/host_table.h"
#include "tests/plugin/overlays/overlay_fixture.h"

namespace overlay_test {
namespace {

using KORAXAppLabel::GetNorthArrowId;
using KORAXAppLabel::UpdateNorthArrow;

// pi taken from the library's arc cosine, so the expected angles have the full precision of a
// double.
const double kPi = std::acos(-1.0);
// Wide enough for the rounding left by sines and cosines of multiples of pi, which come out near
// 1e-16 and not as an exact zero.
constexpr double kExact = 1e-12;

// Sets the three vectors and leaves the other camera fields at their defaults.
ViewCamera Camera(AcGePoint3d eye, AcGePoint3d target, AcGeVector3d up) {
    ViewCamera camera;
    camera.eye = eye;
    camera.target = target;
    camera.up = up;
    return camera;
}

// Looking straight down with north at the top of the view.
const ViewCamera kLookingNorthFromAbove = Camera({0, 0, 100}, {0, 0, 0}, {0, 1, 0});

// Compares entry by entry with a tolerance, since a turn computed from pi never equals whole
// numbers exactly. A failure names its row and column.
void ExpectMatrixNear(const AcGeMatrix3d& actual, const AcGeMatrix3d& expected) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.entry[row][column], expected.entry[row][column], kExact)
                << row << ", " << column;
}

// Each test starts with the arrow's picture on disk, the camera looking down with north up, and a
// mark in the host's journal. The helpers that read since the mark see only the calls of the
// latest step; those that read the whole journal count from the start of the test.
class NorthArrowTest : public OverlayTest {
  protected:
    NorthArrowTest() {
        // The picture has to be on disk before the first pass, because the overlay pictures are
        // loaded once per process. Red holds the column and green the row, so no two pixels are
        // alike.
        SavePicture(Packs("NorthLabel.png"), 64, 64, 32, [](int column, int row) {
            return PackRgba(static_cast<uint8_t>(column), static_cast<uint8_t>(row), 0, 255);
        });
        camera = kLookingNorthFromAbove;
        mark = host.Mark();
    }

    // What the plug-in asked of the screen-object service since the mark, by name.
    std::vector<std::string> ScreenCalls() const { return host.JournalSince(mark).CallsOf("p4"); }
    // Only moves the mark. The journal keeps its earlier entries, so counts over the whole journal
    // are not reset.
    void ClearCalls() { mark = host.Mark(); }
    std::vector<korax::host::ScreenObject> Added() const {
        return host.AddedScreenObjects(korax::host::ScreenObjectKind::Picture);
    }
    std::vector<const korax::host::JournalEntry*> Turns() const {
        return host.JournalSince(mark).Entries("p4.SetPictureTransform");
    }
    // Reads the object as the host holds it now, with the turns applied; usable only while the
    // host holds the arrow.
    const korax::host::ScreenObject& Arrow() const { return host.HeldScreenObject(GetNorthArrowId()); }
    // Counts from the start of the test, so compare it with an earlier reading and not with zero.
    uint64_t CameraReads() const { return host.Journal().Count("p2.GetViewCamera"); }
    size_t ObjectCount() const { return host.State().screen.ObjectCount(); }

    void SetShowNorthLabel(const char16_t* value) {
        SetSetting(u"Options", u"ShowNorthLabel", value);
        // Moves the clock on by one poll interval, so the poll that follows is due and takes up
        // the new value.
        clock += KORAXAppLabel::kDisplayOptionsPollMs;
        ASSERT_TRUE(listener.PollDisplayOptions());
    }

    KORAXAppLabel::CListener listener;
    size_t mark = 0;
};

TEST_F(NorthArrowTest, ShowsATenthOfTheViewHeightInTheTopRightCornerOfItsLayer) {
    ASSERT_TRUE(UpdateNorthArrow(listener, true));

    // Making the layer current is tried first; it is created only because that fails the first
    // time. Later passes show SetCurrentLayer alone.
    EXPECT_EQ(ScreenCalls(), (std::vector<std::string>{"SetCurrentLayer", "CreateLayer", "AddPicture",
                                                       "SetPictureTransform"}));
    EXPECT_EQ(host.LayerNames(), std::vector<std::u16string>{u"NorthLabelLayer"});
    const auto* layer = host.Layer(u"NorthLabelLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->visible);
    EXPECT_EQ(layer->order, 20);

    ASSERT_EQ(Added().size(), 1u);
    const korax::host::ScreenObject arrow = Added()[0];
    EXPECT_FALSE(IsNullGuid(arrow.id));
    EXPECT_EQ(arrow.id, GetNorthArrowId());
    EXPECT_EQ(arrow.value, 1.0);
    EXPECT_EQ(host.LayerOf(arrow.id), u"NorthLabelLayer");
    EXPECT_EQ(arrow.Image(), KORAXAppLabel::GetOverlayPictures().northArrow);
    EXPECT_EQ(arrow.Image().width, 90u);
    // A tenth of the height is 90 of 900 pixels, and 90 / 1600 gives the width 0.05625. The
    // position is the picture's centre: x = 1 - 0.05625 / 2 = 0.971875 and y = 0.1 / 2 = 0.05, so
    // the square touches the top and right edges.
    EXPECT_DOUBLE_EQ(arrow.picture.height, 0.1);
    EXPECT_DOUBLE_EQ(arrow.picture.width, 0.05625);
    EXPECT_DOUBLE_EQ(arrow.picture.position.x, 0.971875);
    EXPECT_DOUBLE_EQ(arrow.picture.position.y, 0.05);
    EXPECT_EQ(arrow.picture.position.z, 0.0);
    EXPECT_DOUBLE_EQ(arrow.picture.width * 1600, 90.0) << "a 90 x 90-pixel square";
    EXPECT_DOUBLE_EQ(arrow.picture.height * 900, 90.0);
    EXPECT_EQ(arrow.picture.mode, 4u);
    EXPECT_EQ(arrow.picture.reserved, 0u);
    EXPECT_EQ(arrow.picture.firstVector, AcGeVector3d(1, 0, 0));
    EXPECT_EQ(arrow.picture.secondVector, AcGeVector3d(0, 0, 1));

    ASSERT_EQ(Turns().size(), 1u);
    const std::string& turn = Turns()[0]->arguments;
    // rfind with position 0 can match only at the start, so this asks whether the arguments begin
    // with the arrow's id.
    EXPECT_EQ(turn.rfind(korax::host::Text(arrow.id), 0), 0u) << turn;
    PictureItem placed = arrow.picture;
    placed.image = RgbaImage();  // the turn does not send the picture again
    EXPECT_NE(turn.find(korax::host::Text(placed)), std::string::npos) << turn;
    ExpectMatrixNear(Arrow().textureMatrix, AcGeMatrix3d());  // a = 2 pi: unturned
}

// One camera with two expected angles: one for the camera as written here, one for the same camera
// read back from the host.
struct TurnCase {
    const char* what;
    ViewCamera camera;
    double angle;
    // The host reports its up vector square to the viewing direction, so a camera whose up stands
    // almost straight reaches the plug-in leaning back toward the eye.
    double angleInHost;
};

TEST_F(NorthArrowTest, TurnsWithTheCameraOnEveryPass) {
    // Angles are whole turns plus the visible turn: 2 pi is upright and 2.5 pi a quarter turn. In
    // the fifth case the two angles differ by pi, so the arrow on screen points the opposite way
    // from what the unprocessed camera gives.
    const TurnCase cases[] = {
        {"down, north at the top", kLookingNorthFromAbove, 2.0 * kPi, 2.0 * kPi},
        {"down, east at the top", Camera({0, 0, 100}, {0, 0, 0}, {1, 0, 0}), 2.5 * kPi, 2.5 * kPi},
        {"level, looking north", Camera({0, -10, 0}, {0, 0, 0}, {0, 0, 1}), 2.0 * kPi, 2.0 * kPi},
        {"from above, looking east", Camera({-10, 0, 10}, {0, 0, 0}, {0.7071, 0, 0.7071}), 2.5 * kPi,
         2.5 * kPi},
        {"up vector barely off vertical", Camera({10, 0, 5}, {0, 0, 0}, {4e-6, 4e-6, 1}), 2.5 * kPi,
         1.5 * kPi},
        {"eye below the target", Camera({0, 0, -100}, {0, 0, 0}, {0, 1, 0}), 3.0 * kPi, 3.0 * kPi},
    };
    // The only forced pass. It adds the arrow once, and the unforced passes in the loop must go on
    // turning that same id.
    ASSERT_TRUE(UpdateNorthArrow(listener, true));
    const GUID id = GetNorthArrowId();
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(KORAXAppLabel::NorthArrowAngle(c.camera), c.angle, kExact);
        camera = c.camera;
        ClearCalls();
        ASSERT_TRUE(UpdateNorthArrow(listener, false));
        EXPECT_EQ(ScreenCalls(), (std::vector<std::string>{"SetCurrentLayer", "SetPictureTransform"}));
        ASSERT_EQ(Turns().size(), 1u);
        EXPECT_EQ(host.JournalSince(mark).Ids("p4.SetPictureTransform"), std::vector<GUID>{id});
        // A turn carries an empty picture, so following the camera does not resend the pixels.
        EXPECT_NE(Turns()[0]->arguments.find("picture 0 x 0"), std::string::npos);
        ViewCamera reported;
        ASSERT_TRUE(host.Host().Table().view->GetViewCamera(reported));
        // Looser than kExact for the fifth case: squaring its up vector leaves about 4e-6 toward
        // north against 0.4 toward west, some 1e-5 radians away from 1.5 pi.
        EXPECT_NEAR(KORAXAppLabel::NorthArrowAngle(reported), c.angleInHost, 1e-4);
        // The expected matrix comes from the camera read back, because that is the one the plug-in
        // sees; c.angle would be wrong for the fifth case.
        ExpectMatrixNear(Arrow().textureMatrix,
                         KORAXAppLabel::MakeRotationTextureMatrix(KORAXAppLabel::NorthArrowAngle(reported)));
    }
    EXPECT_EQ(Added().size(), 1u);
    EXPECT_EQ(ObjectCount(), 1u);
}

TEST(RotationTextureMatrix, TurnsAboutThePictureCentre) {
    // A quarter turn (2.5 pi): the view's left edge shows the picture's top edge, where the
    // arrow points when the camera looks east.
    const AcGeMatrix3d m = KORAXAppLabel::MakeRotationTextureMatrix(2.5 * std::acos(-1.0));
    // Read by rows this maps (x, y) to (1 - y, x). The 1 in the last column brings the turned
    // picture back into the 0 to 1 range.
    const double expected[4][4] = {{0, -1, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(m.entry[row][column], expected[row][column], kExact);
    // The centre must map to itself, or the arrow would wander out of its square as it turns.
    const AcGePoint3d centre = m * AcGePoint3d(0.5, 0.5, 0);
    EXPECT_NEAR(centre.x, 0.5, kExact);
    EXPECT_NEAR(centre.y, 0.5, kExact);
    // (0, 0.5) becomes (1 - 0.5, 0), the middle of the picture's top edge.
    const AcGePoint3d left = m * AcGePoint3d(0.0, 0.5, 0);
    EXPECT_NEAR(left.x, 0.5, kExact);
    EXPECT_NEAR(left.y, 0.0, kExact);

    // Scale first, then shift: x = 1 * 0.25 + 0.1 = 0.35 and y = 1 * 0.5 + 0.2 = 0.7.
    const AcGeMatrix3d window = KORAXAppLabel::MakeScaleShiftTextureMatrix(0.25, 0.5, 0.1, 0.2);
    const AcGePoint3d far = window * AcGePoint3d(1.0, 1.0, 0);
    EXPECT_NEAR(far.x, 0.35, kExact);
    EXPECT_NEAR(far.y, 0.7, kExact);
}

TEST_F(NorthArrowTest, ShowNorthLabelZeroRemovesTheArrowAndOneBringsItBack) {
    ASSERT_TRUE(UpdateNorthArrow(listener, true));
    const GUID first = GetNorthArrowId();

    SetShowNorthLabel(u"0");
    ClearCalls();
    const uint64_t reads = CameraReads();
    // An unforced pass is enough to remove the arrow, and a pass that hides it counts as a
    // success.
    EXPECT_TRUE(UpdateNorthArrow(listener, false));
    EXPECT_EQ(ScreenCalls(), std::vector<std::string>{"DeleteObject"});
    EXPECT_EQ(host.JournalSince(mark).Ids("p4.DeleteObject"), std::vector<GUID>{first});
    EXPECT_TRUE(IsNullGuid(GetNorthArrowId()));
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(CameraReads(), reads) << "no camera is read while hidden";

    ClearCalls();
    // With the id already null the pass makes no screen call at all, not even to select the layer.
    EXPECT_TRUE(UpdateNorthArrow(listener, false));
    EXPECT_TRUE(ScreenCalls().empty()) << "nothing left to remove";

    SetShowNorthLabel(u"1");
    // A null id makes even an unforced pass add the arrow. Added counts every arrow ever given to
    // the host, hence two although the first is gone.
    EXPECT_TRUE(UpdateNorthArrow(listener, false));
    ASSERT_EQ(Added().size(), 2u);
    EXPECT_NE(GetNorthArrowId(), first);
    EXPECT_EQ(host.LayerOf(GetNorthArrowId()), u"NorthLabelLayer");
}

TEST_F(NorthArrowTest, ForceReplacesTheObjectWithANewOne) {
    ASSERT_TRUE(UpdateNorthArrow(listener, true));
    const GUID first = GetNorthArrowId();
    ClearCalls();

    ASSERT_TRUE(UpdateNorthArrow(listener, true));
    // The old object goes before the new one is added, so the host never holds two arrows.
    EXPECT_EQ(ScreenCalls(), (std::vector<std::string>{"SetCurrentLayer", "DeleteObject", "AddPicture",
                                                       "SetPictureTransform"}));
    EXPECT_EQ(host.JournalSince(mark).Ids("p4.DeleteObject"), std::vector<GUID>{first});
    EXPECT_NE(GetNorthArrowId(), first);
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(host.Journal().Count("p4.CreateLayer"), 1u) << "the existing layer is reused";
}

TEST_F(NorthArrowTest, FollowsTheViewSize) {
    SetClientSize(800, 600);
    ASSERT_TRUE(UpdateNorthArrow(listener, true));
    // The height is 0.1 * 600 = 60 pixels, so the width is 60 / 800 = 0.075 and the centre lies at
    // 1 - 0.0375 = 0.9625.
    EXPECT_DOUBLE_EQ(Added()[0].picture.width, 0.075);
    EXPECT_DOUBLE_EQ(Added()[0].picture.position.x, 0.9625);

    SetClientSize(0, 600);  // a minimised window has no room for it
    ClearCalls();
    // With a width of zero the pass stops after selecting the layer: the arrow is neither turned
    // nor deleted.
    EXPECT_FALSE(UpdateNorthArrow(listener, false));
    EXPECT_EQ(ScreenCalls(), std::vector<std::string>{"SetCurrentLayer"});
}

TEST_F(NorthArrowTest, HostFailures) {
    // Without the camera the arrow is added but keeps its last turn.
    host.Refuse("p2.GetViewCamera");
    // The result is false although the arrow was added, because the turn that follows needs the
    // camera.
    EXPECT_FALSE(UpdateNorthArrow(listener, true));
    EXPECT_EQ(Added().size(), 1u);
    EXPECT_TRUE(Turns().empty());
    host.ClearFaults();

    const HostInterfaceTable table = host.Host().Table();
    // Each changed table lacks a single service, so a failure can come only from that one.
    HostInterfaceTable withoutView = table;
    withoutView.view = nullptr;
    KORAXAppLabel::StoreHostInterfaceTable(&withoutView);
    EXPECT_FALSE(UpdateNorthArrow(listener, false));
    // The mark has not moved since the fixture was built, so this covers both passes so far.
    EXPECT_TRUE(Turns().empty());

    HostInterfaceTable withoutScreen = table;
    withoutScreen.screenObjects = nullptr;
    KORAXAppLabel::StoreHostInterfaceTable(&withoutScreen);
    ClearCalls();
    EXPECT_FALSE(UpdateNorthArrow(listener, true));
    EXPECT_TRUE(ScreenCalls().empty());
    KORAXAppLabel::StoreHostInterfaceTable(&table);
}

TEST_F(NorthArrowTest, ARefusedArrowKeepsItsIdUntilTheNextForcedPass) {
    host.Refuse("p4.AddPicture");
    // The id is kept although the host refused the object, so the failure shows up only at the
    // turn.
    EXPECT_FALSE(UpdateNorthArrow(listener, true)) << "turning an object the host does not have fails";
    const GUID refused = GetNorthArrowId();
    EXPECT_FALSE(IsNullGuid(refused));

    host.ClearFaults();
    ClearCalls();
    // Since the id is not null, the unforced pass tries to turn the object and does not add it
    // again, so it keeps failing until a forced pass.
    EXPECT_FALSE(UpdateNorthArrow(listener, false));
    EXPECT_EQ(ScreenCalls(), (std::vector<std::string>{"SetCurrentLayer", "SetPictureTransform"}));

    EXPECT_TRUE(UpdateNorthArrow(listener, true));
    EXPECT_NE(GetNorthArrowId(), refused);
    EXPECT_EQ(ObjectCount(), 1u);
}

// Derives from OverlayTest directly, so no NorthLabel.png is written and the plug-in finds no
// arrow picture.
class NorthArrowWithoutPictureTest : public OverlayTest {};

TEST_F(NorthArrowWithoutPictureTest, MakesTheLayerReadyButAddsNothing) {
    KORAXAppLabel::CListener listener;
    // The first pass is forced and the second is not; both must fail in the same way.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(UpdateNorthArrow(listener, pass == 0));
        EXPECT_TRUE(host.AddedScreenObjects().empty());
        EXPECT_EQ(host.Journal().Count("p2.GetViewCamera"), 0u);
    }
    // The first pass fails to select the layer and creates it, the second just selects it. No
    // AddPicture follows either time.
    EXPECT_EQ(host.Journal().CallsOf("p4"),
              (std::vector<std::string>{"SetCurrentLayer", "CreateLayer", "SetCurrentLayer"}));
    EXPECT_TRUE(IsNullGuid(GetNorthArrowId()));
}

}  // namespace
}  // namespace overlay_test
