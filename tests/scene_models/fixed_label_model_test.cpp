/*
 * Checks the two ways in which a fixed label reaches the host: as a textured rectangle in the 3D
 * scene through BuildFixedLabelModel, and as a picture on the screen through PlaceFixedLabel. A
 * test sets the answers of the recording host, runs a function and compares the recorded calls and
 * arguments with the expected ones. It then looks at the registry, where building leaves a text
 * record and a label model, and placing leaves a placed label. The failure tests show how far each
 * path gets before it stops, and so what stays registered.
 */
#include "plugin/scene/fixed_label_model.h"

#include "plugin/records/scene_model.h"
#include "tests/scene_models/scene_fixture.h"

namespace scene_test {
namespace {

using KORAXAppLabel::BuildFixedLabelModel;
using KORAXAppLabel::LabelKind;
using KORAXAppLabel::PlaceFixedLabel;

class FixedLabelModelTest : public SceneModelTest {};

// EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, so computed coordinates
// need not match bit for bit.
void ExpectPoint(const AcGePoint3d& point, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(point.x, x);
    EXPECT_DOUBLE_EQ(point.y, y);
    EXPECT_DOUBLE_EQ(point.z, z);
}

TEST_F(FixedLabelModelTest, ThreeDimensionalBuildMakesTexturedRectangleAndRegistersIt) {
    const auto record = MakeFixedLabel();  // 32 pixels: H = 3 m; picture 200 x 40: W = 15 m
    // With false as the third argument the whole scene object is built; true stops after the text
    // record.
    ASSERT_TRUE(BuildFixedLabelModel(record, u"标注对象", false, u"楼.三维块标注"));

    // The order matters: the material carries the id that the host returned for the texture, so
    // AddTexture has to come first.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RenderTextImage", "AddTexture", "AddMaterial",
                                                    "CreateGroup", "AddModelNode"}));
    ASSERT_EQ(host.renders.size(), 1u);
    EXPECT_EQ(host.renders[0].text, u"标注");
    // The test writes no style key, so the font and colours here are those used when the style
    // file gives none.
    EXPECT_EQ(host.renders[0].font.lfHeight, -25);
    EXPECT_EQ(host.renders[0].font.lfCharSet, 134);
    // Opaque white text on a fully transparent background.
    EXPECT_EQ(host.renders[0].textColor, 0xFFFFFFFFu);
    EXPECT_EQ(host.renders[0].backgroundColor, 0u);

    ASSERT_EQ(host.textures.size(), 1u);
    EXPECT_TRUE(IsNullGuid(host.textures[0].id));  // the host names the texture
    EXPECT_EQ(host.textures[0].image, host.RenderedPicture());

    ASSERT_EQ(host.materials.size(), 1u);
    const SceneMaterial& material = host.materials[0].material;
    EXPECT_FALSE(IsNullGuid(material.id));
    EXPECT_TRUE(host.materials[0].value);
    // The build makes the material's id itself and passes that same field as the output argument.
    // The texture's id, by contrast, is left null for the host to fill.
    EXPECT_TRUE(host.materials[0].idIsOwnField);
    EXPECT_EQ(material.kind, 2);
    EXPECT_EQ(material.textureId, host.hostTextureId);
    EXPECT_EQ(material.factor1, 0.0f);
    EXPECT_EQ(material.factor2, 1.0f);
    for (const float* color : {material.color1, material.color2, material.color3, material.color4}) {
        // The colours are arrays of four floats; copying them into vectors compares their
        // contents, where the bare pointers would compare addresses.
        EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{0, 0, 0, 1}));
    }
    EXPECT_EQ(material.factor3, 0.1f);
    EXPECT_EQ(material.flag, 1);

    ASSERT_EQ(host.groups.size(), 1u);
    EXPECT_TRUE(IsNullGuid(host.groups[0].id));
    EXPECT_TRUE(host.groups[0].value);

    ASSERT_EQ(host.nodes.size(), 1u);
    const GUID nodeId = host.nodes[0].id;
    // The build picks the node's id and uses its text form as the node's name. The same id is
    // expected in the label model below, which ties the registry entry to the scene object.
    EXPECT_EQ(host.nodes[0].node.name, GuidToString(nodeId));
    ASSERT_EQ(host.nodes[0].node.meshes.size(), 1u);
    // 32 pixels give 3 m of height, and the picture's proportions give the width: 200 / 40 x 3 =
    // 15 m.
    EXPECT_EQ(host.nodes[0].node.meshes[0], MakeLabelQuad(15.0, 3.0));

    auto& registry = Registry();
    ASSERT_EQ(registry.textRecords.size(), 1u);
    const LabelTextRecord& text = registry.textRecords[0];
    EXPECT_EQ(text.objectName, u"标注对象");
    // The width is centred on the label's point, so 15 m runs from -7.5 to 7.5, while the height
    // rises from 0.
    ExpectPoint(text.corner1, -7.5, 0.0, 0.0);  // relative to the label's point
    ExpectPoint(text.corner2, 7.5, 3.0, 0.0);
    EXPECT_TRUE(text.limitDistance);
    EXPECT_EQ(text.maxDistance, 300.0);
    // These pixels are the metres times ten, 15 x 10 and 3 x 10, and not the 200 x 40 of the
    // rendered picture.
    EXPECT_DOUBLE_EQ(text.pixelWidth, 150.0);
    EXPECT_DOUBLE_EQ(text.pixelHeight, 30.0);
    ExpectPoint(text.position, 10.0, 20.0, 30.0);
    EXPECT_EQ(text.picture, host.RenderedPicture());

    ASSERT_EQ(registry.labelModels.size(), 1u);
    const auto& model = registry.labelModels[0];
    EXPECT_FALSE(model.hidden);
    EXPECT_EQ(model.groupName, u"楼.三维块标注");
    EXPECT_TRUE(model.name.IsEmpty());
    EXPECT_EQ(model.kind, LabelKind::FixedLabel);
    ExpectPoint(model.position, 10.0, 20.0, 30.0);
    EXPECT_DOUBLE_EQ(model.edge.x, 0.0);
    // The edge is as long as the label is wide, but it lies along y, while the corners are spread
    // along x.
    EXPECT_DOUBLE_EQ(model.edge.y, 15.0);
    EXPECT_DOUBLE_EQ(model.edge.z, 0.0);
    EXPECT_EQ(model.objectId, nodeId);
    EXPECT_EQ(model.pictureWidth, 200.0);  // the rendered picture's own pixels
    EXPECT_EQ(model.pictureHeight, 40.0);
    ExpectPoint(model.topLeft, -7.5, 3.0, 0.0);
    ExpectPoint(model.bottomLeft, -7.5, 0.0, 0.0);
    EXPECT_TRUE(model.limitDistance);
    EXPECT_EQ(model.maxDistance, 300.0);
    EXPECT_TRUE(model.text.IsEmpty());
    EXPECT_EQ(model.nodeName, u"楼.三维块标注");
    EXPECT_TRUE(registry.placedLabels.empty());
}

TEST_F(FixedLabelModelTest, HeightIsWholeMetresOfTenPixels) {
    struct Case {
        int32_t heightPixels;
        double metres;
    };
    // The division by ten drops the fraction towards zero: 32 gives 3, 9 gives 0, and -15 gives -1
    // rather than -2.
    for (const Case& c : {Case{32, 3.0}, Case{10, 1.0}, Case{9, 0.0}, Case{-15, -1.0}}) {
        SCOPED_TRACE(c.heightPixels);
        // Without this, the records of earlier cases would pile up and the count of one would
        // fail.
        Registry().ClearTextRecords();
        auto record = MakeFixedLabel();
        record.heightPixels = c.heightPixels;
        ASSERT_TRUE(BuildFixedLabelModel(record, u"o", true, u""));
        ASSERT_EQ(Registry().textRecords.size(), 1u);
        const LabelTextRecord& text = Registry().textRecords[0];
        // For 32 pixels this is 2.5 x 3 = 7.5. A height of -15 swaps the corners to 2.5 and -2.5,
        // and 9 shrinks the rectangle to a point, yet the build still succeeds.
        ExpectPoint(text.corner1, -2.5 * c.metres, 0.0, 0.0);  // W = 200 / 40 x H
        ExpectPoint(text.corner2, 2.5 * c.metres, c.metres, 0.0);
        EXPECT_DOUBLE_EQ(text.pixelHeight, c.metres * 10);
        EXPECT_DOUBLE_EQ(text.pixelWidth, c.metres * 50);
    }
}

TEST_F(FixedLabelModelTest, RegisterOnlyRendersAndAddsTheTextureButNothingOfTheScene) {
    ASSERT_TRUE(BuildFixedLabelModel(MakeFixedLabel(), u"o", true, u"g"));
    // These are the first two calls of a full build; the work on the material, group and node is
    // what the flag leaves out.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RenderTextImage", "AddTexture"}));
    EXPECT_EQ(Registry().textRecords.size(), 1u);
    EXPECT_TRUE(Registry().labelModels.empty());
}

TEST_F(FixedLabelModelTest, EmptyTextOrMissingInterfaceBuildsNothing) {
    auto record = MakeFixedLabel();
    record.text = u"";
    EXPECT_FALSE(BuildFixedLabelModel(record, u"o", false, u""));
    // The build insists on the interface at slot 1 as well as the scene service at slot 5,
    // although a successful build records no call to the former.
    for (int slot : {1, 5}) {
        SCOPED_TRACE(slot);
        DropInterface(slot);
        EXPECT_FALSE(BuildFixedLabelModel(MakeFixedLabel(), u"o", false, u""));
    }
    // Text and interfaces are checked before the host is asked for anything, so a refused build
    // leaves nothing to undo.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(Registry().textRecords.empty());
}

TEST_F(FixedLabelModelTest, RefusedHostCallsStopTheBuild) {
    struct Case {
        const char* name;
        // Points to the SceneHost flag that the case turns off, so one loop can refuse a different
        // host call each time.
        bool SceneHost::*answer;
        size_t textRecords;  // left registered
    };
    const Case cases[] = {
        {"render", &SceneHost::renderOk, 0},     {"texture", &SceneHost::textureOk, 0},
        {"material", &SceneHost::materialOk, 0}, {"group", &SceneHost::groupOk, 0},
        {"node", &SceneHost::nodeOk, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.*c.answer = false;
        EXPECT_FALSE(BuildFixedLabelModel(MakeFixedLabel(), u"o", false, u"g"));
        // The text record is registered after the group and before the node, so only a refused
        // node leaves one behind. The label model comes after the node and is missing in all five
        // cases.
        EXPECT_EQ(Registry().textRecords.size(), c.textRecords);
        EXPECT_TRUE(Registry().labelModels.empty());
        // The answer is switched back on so that the next case fails at its own call and not at
        // this one.
        host.*c.answer = true;
        Registry().ClearTextRecords();
    }
}

TEST_F(FixedLabelModelTest, EmptyRenderedPictureBuildsNothing) {
    // The width comes from dividing by the picture's height, so an empty picture has to stop both
    // paths before they use its size.
    host.renderedHeight = 0;
    EXPECT_FALSE(BuildFixedLabelModel(MakeFixedLabel(), u"o", false, u""));
    EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    EXPECT_TRUE(host.textures.empty());
    EXPECT_TRUE(host.pictures.empty());
    EXPECT_TRUE(Registry().textRecords.empty());
}

TEST_F(FixedLabelModelTest, BuildUsesTheStyleOfTheFileAtThatMoment) {
    SetStyle(u"ColorR", u"255");
    SetStyle(u"ColorG", u"0");
    SetStyle(u"ColorB", u"0");
    SetStyle(u"lfWeight", u"700");
    ASSERT_TRUE(BuildFixedLabelModel(MakeFixedLabel(), u"o", true, u""));
    // Only green changes between the two calls, which turns red into yellow. A style kept from the
    // first call would give red twice.
    SetStyle(u"ColorG", u"255");
    ASSERT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    ASSERT_EQ(host.renders.size(), 2u);
    EXPECT_EQ(host.renders[0].textColor, PackRgba(255, 0, 0, 255));
    EXPECT_EQ(host.renders[0].font.lfWeight, 700);
    EXPECT_EQ(host.renders[1].textColor, PackRgba(255, 255, 0, 255));
    EXPECT_EQ(host.renders[1].backgroundColor, 0u);
}

TEST_F(FixedLabelModelTest, ScreenModePlacesThePictureAtTheProjectedPoint) {
    // The offset is added to the label's point before it is projected: 10 + 100, 20 + 200 and 30 -
    // 5 give (110, 220, 25).
    host.originOffset = AcGeVector3d(100.0, 200.0, -5.0);
    host.screenPoint = AcGePoint3d(0.4, 0.6, 0.25);
    host.depth = 120.0;
    ASSERT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u""));

    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetViewportSize", "GetOriginOffset", "ProjectPoint",
                                                    "RenderTextImage", "AddPicture"}));
    ASSERT_EQ(host.projected.size(), 1u);
    ExpectPoint(host.projected[0], 110.0, 220.0, 25.0);
    ASSERT_EQ(host.pictures.size(), 1u);
    const PictureCall& picture = host.pictures[0];
    ExpectPoint(picture.item.position, 0.4, 0.6, 0.25);
    // The size is a fraction of the 800 x 600 view that GetViewportSize reports, not of the 1000 x
    // 800 main window: 200 / 800 = 0.25.
    EXPECT_DOUBLE_EQ(picture.item.width, 200.0 / 800.0);
    EXPECT_DOUBLE_EQ(picture.item.height, 40.0 / 600.0);
    EXPECT_EQ(picture.item.mode, 7u);
    EXPECT_EQ(picture.item.image, host.RenderedPicture());
    EXPECT_EQ(picture.item.firstVector, PictureItem().firstVector);
    EXPECT_EQ(picture.value, 1.0);
    // The caller makes the picture's id and registers it below as objectId, so the placed label
    // can be matched to its picture.
    EXPECT_FALSE(IsNullGuid(picture.id));
    // The group name is empty, so there is no model to show or hide, and hasNode stays false.
    EXPECT_TRUE(host.modelHidden.empty());

    ASSERT_EQ(Registry().placedLabels.size(), 1u);
    const auto& placed = Registry().placedLabels[0];
    EXPECT_EQ(placed.kind, LabelKind::FixedLabel);
    EXPECT_EQ(placed.objectId, picture.id);
    ExpectPoint(placed.position, 10.0, 20.0, 30.0);  // document coordinates, without the offset
    EXPECT_TRUE(placed.limitDistance);
    EXPECT_EQ(placed.maxDistance, 300.0);
    EXPECT_EQ(placed.mode, 7);
    EXPECT_FALSE(placed.hasNode);
    EXPECT_TRUE(placed.nodeName.IsEmpty());
    EXPECT_DOUBLE_EQ(placed.width, 0.25);
    EXPECT_DOUBLE_EQ(placed.height, 40.0 / 600.0);
    EXPECT_FALSE(placed.hidden);
    EXPECT_TRUE(Registry().textRecords.empty());
}

TEST_F(FixedLabelModelTest, ScreenModeMovesHiddenFarAndBehindLabelsOutOfTheView) {
    struct Case {
        bool limitDistance;
        double depth;
        bool labelsHidden;
        bool shown;
    };
    // The depth is compared with the 300 m of the record only when the limit is on, but a negative
    // depth hides the label either way. A depth of exactly 0 still shows.
    const Case cases[] = {
        {true, 300.0, false, true},    // equal to the limit still shows
        {true, 300.5, false, false},   //
        {false, 1000.0, false, true},  // no limit
        {false, -0.5, false, false},   // behind the camera
        {true, 10.0, true, false},     // labels switched off
        {false, 0.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limitDistance << " " << c.depth << " " << c.labelsHidden);
        host.pictures.clear();
        host.modelHidden.clear();
        host.depth = c.depth;
        host.screenPoint = AcGePoint3d(0.3, 0.7, 0.9);
        auto record = MakeFixedLabel();
        record.limitDistance = c.limitDistance;
        ASSERT_TRUE(PlaceFixedLabel(record, c.labelsHidden, u"楼"));
        ASSERT_EQ(host.pictures.size(), 1u);
        if (c.shown) {
            ExpectPoint(host.pictures[0].item.position, 0.3, 0.7, 0.9);
        } else {
            // A hidden label still gets its picture, placed at -2, -2 outside the view's range of
            // 0 to 1; the projected depth value is kept.
            ExpectPoint(host.pictures[0].item.position, -2.0, -2.0, 0.9);
        }
        // The group's model follows the picture at once.
        ASSERT_EQ(host.modelHidden.size(), 1u);
        EXPECT_EQ(host.modelHidden[0].name, u"楼");
        EXPECT_EQ(host.modelHidden[0].hidden, !c.shown);
        EXPECT_TRUE(host.modelHidden[0].hostFlag);
        EXPECT_TRUE(Registry().placedLabels.back().hasNode);
        EXPECT_EQ(Registry().placedLabels.back().nodeName, u"楼");
    }
}

TEST_F(FixedLabelModelTest, GroupModelIsShownOnlyWhileThePictureLiesInTheView) {
    struct Case {
        double x, y;
        bool hidden;
    };
    // The borders belong to the view: 0 and 1 count as inside, while 1.01 and -0.01 hide the
    // model.
    for (const Case& c :
         {Case{0.0, 1.0, false}, Case{1.0, 0.0, false}, Case{1.01, 0.5, true}, Case{0.5, -0.01, true}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        host.modelHidden.clear();
        host.screenPoint = AcGePoint3d(c.x, c.y, 0.5);
        ASSERT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u"楼"));
        ASSERT_EQ(host.modelHidden.size(), 1u);
        EXPECT_EQ(host.modelHidden[0].hidden, c.hidden);
    }
}

TEST_F(FixedLabelModelTest, ScreenModeFailures) {
    // A refused picture object is not an error, but nothing is registered.
    host.pictureOk = false;
    EXPECT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u"楼"));
    EXPECT_TRUE(host.modelHidden.empty());
    host.pictureOk = true;

    host.projectOk = false;
    EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    host.projectOk = true;
    host.renderOk = false;
    EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    host.renderOk = true;
    host.viewHeight = 0;  // fractions of a view without size are undefined
    EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    host.viewHeight = 600;
    // The host records a picture before it answers, so the refused one counts. The three failures
    // after it stopped before AddPicture.
    EXPECT_EQ(host.pictures.size(), 1u);  // only the refused one

    // Placing needs all four interfaces, where building needs only those at slots 1 and 5.
    for (int slot : {1, 4, 5, 7}) {
        SCOPED_TRACE(slot);
        DropInterface(slot);
        // Drops the calls recorded by the failures above, so the check below sees only this
        // attempt.
        host.calls.clear();
        EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
        EXPECT_TRUE(host.calls.empty());
    }
    EXPECT_TRUE(Registry().placedLabels.empty());
}

}  // namespace
}  // namespace scene_test
