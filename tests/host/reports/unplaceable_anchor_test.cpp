// Labels and measuring texts whose anchor the view cannot show: one in the plane through the eye
// (depth 0, where the host's projection has no answer), or a stored label with a number that is
// not finite. Each costs only itself: the labels and texts around it are built and follow the
// camera, and one in the eye's plane shows as soon as the camera leaves that plane.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/host/reports/readability_fixture.h"

namespace korax::test {
namespace {

using host::LabelShowing;

enum class Kind { Fixed, Signboard };

// The camera looks north along the y axis from y = -100 (the fixture's) or from y = -50, whose
// plane through the eye holds the middle label of EyePlaneLabels.
ViewCamera FromFar() {
    return LookingAt({0.0, -100.0, 0.0}, {0.0, 0.0, 0.0});
}
ViewCamera FromNear() {
    return LookingAt({0.0, -50.0, 0.0}, {0.0, 50.0, 0.0});
}

host::DocumentNode Label(Kind kind, const std::string& name, double x, double y, const Json& more = {}) {
    return kind == Kind::Fixed ? FixedNode(name, x, y, 0.0, more) : SignNode(name, x, y, 0.0, "", more);
}

// Three labels of a kind, the middle one as given.
host::Document ThreeLabels(Kind kind, host::DocumentNode middle) {
    host::Document document;
    document.nodes.push_back(Label(kind, "前 A", 0.0, 0.0));
    document.nodes.push_back(std::move(middle));
    document.nodes.push_back(Label(kind, "后 C", 10.0, 0.0));
    return document;
}

const std::map<std::string, LabelShowing> kAllPlaced{
    {"前 A", LabelShowing::Placed}, {"中 B", LabelShowing::Placed}, {"后 C", LabelShowing::Placed}};
const std::map<std::string, LabelShowing> kMiddleInTheEyesPlane{
    {"前 A", LabelShowing::Placed}, {"中 B", LabelShowing::OutOfView}, {"后 C", LabelShowing::Placed}};
const std::map<std::string, LabelShowing> kMiddleNotBuilt{
    {"前 A", LabelShowing::Placed}, {"中 B", LabelShowing::NotBuilt}, {"后 C", LabelShowing::Placed}};

// The record's placeholder number replaced by value, as a document written elsewhere may hold it.
host::DocumentNode WithStoredValue(host::DocumentNode node, double placeholder, double value) {
    std::vector<unsigned char>& buffer = node.data.buffers.at(0);
    unsigned char from[sizeof(double)];
    unsigned char to[sizeof(double)];
    std::memcpy(from, &placeholder, sizeof from);
    std::memcpy(to, &value, sizeof to);
    const auto at = std::search(buffer.begin(), buffer.end(), std::begin(from), std::end(from));
    EXPECT_NE(at, buffer.end());
    if (at != buffer.end()) std::copy(std::begin(to), std::end(to), at);
    return node;
}

// Straight down (or up) at the origin's vertical, with north at the top of the view.
ViewCamera Vertical(double eyeZ, double targetZ) {
    ViewCamera camera = LookingAt({0.0, 0.0, eyeZ}, {0.0, 0.0, targetZ});
    camera.up.set(0.0, 1.0, 0.0);
    return camera;
}

struct ShownText {
    bool hidden = false;
    AcGePoint3d at;
};

class UnplaceableAnchorTest : public ReadabilityHost {
  protected:
    // Where the host shows a label now: its picture's position or its rectangle's placement.
    std::vector<double> Placement(const std::string& name) const {
        for (const auto& entry : host::TakeLabelCensus(host->State()).labels) {
            if (entry.nodeName != name) continue;
            if (const host::ScreenObject* object = host->State().screen.Find(entry.objectId)) {
                const AcGePoint3d& at = object->picture.position;
                return {at.x, at.y, at.z};
            }
            if (const host::SceneObject* object = host->State().scene.Find(entry.objectId)) {
                std::vector<double> entries;
                for (unsigned row = 0; row < 4; ++row) {
                    for (unsigned col = 0; col < 4; ++col) entries.push_back(object->transform(row, col));
                }
                return entries;
            }
        }
        return {};
    }

    std::vector<ShownText> TextsIn(const char16_t* layer) const {
        std::vector<ShownText> texts;
        for (const host::ScreenLayer* found : host->State().screen.LayersInOrder()) {
            if (found->name != CString(layer)) continue;
            for (const GUID& id : found->objects) {
                const host::ScreenObject* object = host->State().screen.Find(id);
                if (object && object->kind == host::ScreenObjectKind::Text)
                    texts.push_back({object->hidden, object->text.position});
            }
        }
        return texts;
    }

    void ClickAt(POINT pixel) { host->Click(pixel, pixel); }
};

TEST_F(UnplaceableAnchorTest, ALabelInTheEyesPlaneCostsOnlyItself) {
    // Opening: the reload builds the labels with the middle one in the eye's plane. Moving: the
    // labels are placed, then the camera moves so that the middle one is in its plane (the 3D
    // update, the refresh pass). Either way the camera then leaves the plane and all three show.
    enum class When { Opening, Moving };
    struct Case {
        bool threeD;
        Kind kind;
        When when;
    };
    std::vector<Case> cases;
    for (const bool threeD : {true, false}) {
        for (const Kind kind : {Kind::Fixed, Kind::Signboard}) {
            for (const When when : {When::Opening, When::Moving}) cases.push_back({threeD, kind, when});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.threeD ? "3D" : "screen") << (c.kind == Kind::Fixed ? ", fixed" : ", sign")
                     << (c.when == When::Opening ? ", opening" : ", moving"));
        Start("", c.threeD);
        if (c.when == When::Opening) host->SetCamera(FromNear());
        Open(ThreeLabels(c.kind, Label(c.kind, "中 B", 5.0, -50.0)));
        std::vector<double> farPlacement;
        if (c.when == When::Moving) {
            EXPECT_EQ(Showing(), kAllPlaced);
            farPlacement = Placement("后 C");
            host->SetCamera(FromNear());
        }
        EXPECT_EQ(Showing(), kMiddleInTheEyesPlane);
        // The label after the one in the eye's plane followed the camera.
        if (c.when == When::Moving) {
            EXPECT_NE(Placement("后 C"), farPlacement);
        }

        host->SetCamera(FromFar());
        EXPECT_EQ(Showing(), kAllPlaced);
        TearDown();
    }
}

TEST_F(UnplaceableAnchorTest, AStoredLabelWithANumberThatIsNotFiniteIsTheOnlyOneNotBuilt) {
    constexpr double kPlaceholder = 4321.5;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Kind kind;
        const char* field;
        double value;
    };
    const Case values[] = {
        {Kind::Fixed, "x", nan},      {Kind::Fixed, "z", inf},         {Kind::Fixed, "maxDistance", nan},
        {Kind::Signboard, "y", -inf}, {Kind::Signboard, "width", nan}, {Kind::Signboard, "height", inf},
    };
    for (const bool threeD : {true, false}) {
        for (const Case& c : values) {
            SCOPED_TRACE(testing::Message() << (threeD ? "3D, " : "screen, ") << c.field << " " << c.value);
            Start("", threeD);
            host::DocumentNode bad = WithStoredValue(
                Label(c.kind, "中 B", 5.0, 0.0, Json{{c.field, kPlaceholder}}), kPlaceholder, c.value);
            Open(ThreeLabels(c.kind, std::move(bad)));
            EXPECT_EQ(Showing(), kMiddleNotBuilt);
            host->SetCamera(FromNear());
            EXPECT_EQ(Showing(), kMiddleNotBuilt);
            TearDown();
        }
    }
}

TEST_F(UnplaceableAnchorTest, AMeasuringTextInTheEyesPlaneIsHiddenAndTheOthersFollowTheView) {
    // Without the scene point service the tools mark the horizontal plane through the camera's
    // target, so each camera below chooses the height of what is marked: the middle mark and the
    // middle measurement stand 0.165 m above their plane, where the last cameras have their eye.
    Start("", true, false);
    const POINT centre{400, 300};
    const POINT left{300, 300};
    const POINT right{500, 300};

    ASSERT_TRUE(host->Deliver(0xaf000002).Answer());  // the position tool: texts 0.165 m above
    host->SetCamera(Vertical(20.0, 10.0));
    ClickAt(centre);
    host->SetCamera(Vertical(0.165, 0.0));  // the new mark's text is in the eye's plane
    ClickAt(centre);
    std::vector<ShownText> marks = TextsIn(u"ViewPosition");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_TRUE(marks[1].hidden);
    host->SetCamera(Vertical(20.0, 10.0));
    ClickAt(left);

    ASSERT_TRUE(host->Deliver(0xaf000003).Answer());  // the distance tool: texts on the segment
    for (const double plane : {10.0, 0.165, 10.0}) {
        host->SetCamera(Vertical(plane + 10.0, plane));
        ClickAt(left);
        ClickAt(right);
    }
    ASSERT_TRUE(host->Deliver(0xaf000008).Answer());  // both tools shown
    host->SetCamera(Vertical(20.0, 10.0));
    const std::vector<ShownText> marksBefore = TextsIn(u"ViewPosition");
    const std::vector<ShownText> distancesBefore = TextsIn(u"DistPosition");

    host->SetCamera(Vertical(0.165, 100.0));  // looking up from the middle ones' height
    for (const char16_t* layer : {u"ViewPosition", u"DistPosition"}) {
        SCOPED_TRACE(CString(layer).ToUtf8());
        const std::vector<ShownText> texts = TextsIn(layer);
        const std::vector<ShownText>& before =
            layer == std::u16string_view(u"ViewPosition") ? marksBefore : distancesBefore;
        ASSERT_EQ(texts.size(), 3u);
        ASSERT_EQ(before.size(), 3u);
        EXPECT_TRUE(texts[1].hidden);
        for (const size_t i : {size_t{0}, size_t{2}}) {
            EXPECT_FALSE(texts[i].hidden) << i;
            EXPECT_NE(texts[i].at, before[i].at) << i << ": the text followed the view";
        }
    }

    host->SetCamera(Vertical(0.0, 100.0));
    for (const char16_t* layer : {u"ViewPosition", u"DistPosition"}) {
        for (const ShownText& text : TextsIn(layer)) EXPECT_FALSE(text.hidden);
    }
}

}  // namespace
}  // namespace korax::test
