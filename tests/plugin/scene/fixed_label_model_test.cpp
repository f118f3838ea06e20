/*
 * Exercises the two ways a fixed label is produced: BuildFixedLabelModel makes a textured
 * rectangle in the scene, and PlaceFixedLabel puts a picture on the screen. Both run against a
 * simulated host that journals its calls, and the tests compare that journal, the host's state and
 * the label registry with expected values. The fixture's renderedWidth, renderedHeight,
 * screenPoint and depth are read while the code under test runs, so a test sets them before the
 * call. Registry entries and journal lines pile up within a test, which is why loops clear them or
 * remember a starting count.
 */
#include "plugin/scene/fixed_label_model.h"

#include <utility>

#include "host/model/describe.h"
#include "platform/profile.h"
#include "plugin/records/scene_model.h"
#include "plugin/settings/settings_store.h"
#include "sdk/image_outline.h"
#include "tests/plugin/scene/scene_fixture.h"

namespace scene_test {
namespace {

using KORAXAppLabel::BuildFixedLabelModel;
using KORAXAppLabel::LabelKind;
using KORAXAppLabel::PlaceFixedLabel;

class FixedLabelModelTest : public SceneModelTest {};

// Each coordinate is compared by EXPECT_DOUBLE_EQ, which tolerates a few units in the last place,
// so products such as 2.5 x H need not match bit for bit. A failure is reported inside this
// helper; in loops it is the SCOPED_TRACE that tells which case it belongs to.
void ExpectPoint(const AcGePoint3d& point, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(point.x, x);
    EXPECT_DOUBLE_EQ(point.y, y);
    EXPECT_DOUBLE_EQ(point.z, z);
}

TEST_F(FixedLabelModelTest, ThreeDimensionalBuildMakesTexturedRectangleAndRegistersIt) {
    const auto record = MakeFixedLabel();  // 32 pixels: H = 3 m; picture 200 x 40: W = 15 m
    // The third argument false asks for the whole build; with true the function stops after
    // registering the text record.
    ASSERT_TRUE(BuildFixedLabelModel(record, u"标注对象", false, u"楼.三维块标注"));

    // The order follows from the ids: the material needs the id the host gave the texture, so
    // AddTexture must come first.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"RenderTextImage", "AddTexture", "AddMaterial",
                                                 "CreateGroup", "AddModelNode"}));
    const auto renders = Entries("p5.RenderTextImage");
    ASSERT_EQ(renders.size(), 1u);
    // Height, weight, charset and the empty face are the style defaults, as no style key has been
    // written. The colour carries alpha 255, while the background is zero in all four bytes.
    EXPECT_EQ(renders[0]->arguments, "\"标注\" face \"\" height -25 weight 500 charset 134 colour " +
                                         korax::host::Hex(0xFFFFFFFFu) + " background " +
                                         korax::host::Hex(0u));

    ASSERT_EQ(Entries("p5.AddTexture").size(), 1u);
    // The texture is handed over with a null id. The real one comes back from the host and has to
    // reach the material, which the textureId check below proves.
    EXPECT_EQ(host.JournalSince(mark).Ids("p5.AddTexture"), std::vector<GUID>{GUID_NULL})
        << "the host names the texture";
    ASSERT_EQ(host.State().scene.Textures().size(), 1u);
    EXPECT_EQ(host.State().scene.Textures().begin()->second.Image(), RenderedPicture());

    ASSERT_EQ(Entries("p5.AddMaterial").size(), 1u);
    const SceneMaterial& material = KeptMaterial();
    // Unlike the texture, the material must end up with an id that is written into the record
    // itself, so the kept copy may not have a null one.
    EXPECT_FALSE(IsNullGuid(material.id));
    EXPECT_TRUE(Entries("p5.AddMaterial")[0]->arguments.ends_with(" value true"));
    EXPECT_TRUE(MaterialIdWrittenIntoRecord());
    EXPECT_EQ(material.kind, 2);
    EXPECT_EQ(material.textureId, HostTextureId());
    EXPECT_EQ(material.factor1, 0.0f);
    EXPECT_EQ(material.factor2, 1.0f);
    for (const float* color : {material.color1, material.color2, material.color3, material.color4}) {
        EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{0, 0, 0, 1}));
    }
    EXPECT_EQ(material.factor3, 0.1f);
    EXPECT_EQ(material.flag, 1);

    const auto groups = Entries("p5.CreateGroup");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->arguments, korax::host::Text(GUID_NULL) + " true");

    ASSERT_EQ(Nodes().size(), 1u);
    const GUID nodeId = Nodes()[0]->id;
    // The node is named after its own id, so the name can be checked only against the id the
    // journal or host recorded.
    EXPECT_EQ(Nodes()[0]->node.name, GuidToString(nodeId));
    ASSERT_EQ(Nodes()[0]->node.meshes.size(), 1u);
    // H is 32 / 10 cut to 3, and W keeps the picture's ratio: 200 / 40 x 3 = 15.
    EXPECT_EQ(Nodes()[0]->node.meshes[0], MakeLabelQuad(15.0, 3.0));

    auto& registry = Registry();
    ASSERT_EQ(registry.textRecords.size(), 1u);
    const LabelTextRecord& text = registry.textRecords[0];
    EXPECT_EQ(text.objectName, u"标注对象");
    ExpectPoint(text.corner1, -7.5, 0.0, 0.0);  // relative to the label's point
    ExpectPoint(text.corner2, 7.5, 3.0, 0.0);
    EXPECT_TRUE(text.limitDistance);
    EXPECT_EQ(text.maxDistance, 300.0);
    // These sizes are the metres times ten, 15 x 10 and 3 x 10, and not the 200 x 40 pixels of the
    // rendered picture. The label model below keeps the latter, so the two must not be swapped.
    EXPECT_DOUBLE_EQ(text.pixelWidth, 150.0);
    EXPECT_DOUBLE_EQ(text.pixelHeight, 30.0);
    ExpectPoint(text.position, 10.0, 20.0, 30.0);
    EXPECT_EQ(text.picture, RenderedPicture());

    ASSERT_EQ(registry.labelModels.size(), 1u);
    const KORAXAppLabel::LabelModel model = registry.labelModels.Model(0);
    EXPECT_FALSE(model.hidden);
    EXPECT_EQ(model.groupName, u"楼.三维块标注");
    EXPECT_TRUE(model.name.IsEmpty());
    EXPECT_EQ(model.kind, LabelKind::FixedLabel);
    ExpectPoint(model.position, 10.0, 20.0, 30.0);
    EXPECT_DOUBLE_EQ(model.edge.x, 0.0);
    // The edge vector carries the full width W in y; x and z stay zero.
    EXPECT_DOUBLE_EQ(model.edge.y, 15.0);
    EXPECT_DOUBLE_EQ(model.edge.z, 0.0);
    // The registry refers to the node by the id the host knows it by, which ties the registered
    // model to the object in the scene.
    EXPECT_EQ(model.objectId, nodeId);
    EXPECT_EQ(model.pictureWidth, 200.0);  // the rendered picture's own pixels
    EXPECT_EQ(model.pictureHeight, 40.0);
    ExpectPoint(model.topLeft, -7.5, 3.0, 0.0);
    ExpectPoint(model.bottomLeft, -7.5, 0.0, 0.0);
    EXPECT_TRUE(model.limitDistance);
    EXPECT_EQ(model.maxDistance, 300.0);
    EXPECT_TRUE(model.text.IsEmpty());
    EXPECT_EQ(model.nodeName, u"楼.三维块标注");
    // Placed labels belong to PlaceFixedLabel; a build in the scene must not add one.
    EXPECT_TRUE(registry.placedLabels.empty());
}

TEST_F(FixedLabelModelTest, HeightIsWholeMetresOfTenPixels) {
    struct Case {
        int32_t heightPixels;
        double metres;
    };
    // The division drops the fraction towards zero: 9 pixels give 0 metres, and -15 gives -1 where
    // rounding down would give -2.
    for (const Case& c : {Case{32, 3.0}, Case{10, 1.0}, Case{9, 0.0}, Case{-15, -1.0}}) {
        SCOPED_TRACE(c.heightPixels);
        // Without this, index 0 would still be the record of the first case.
        Registry().ClearTextRecords();
        auto record = MakeFixedLabel();
        record.heightPixels = c.heightPixels;
        ASSERT_TRUE(BuildFixedLabelModel(record, u"o", true, u""));
        ASSERT_EQ(Registry().textRecords.size(), 1u);
        const LabelTextRecord& text = Registry().textRecords[0];
        // A negative height is not rejected. For -15 the width turns negative too, so corner1.x
        // becomes 2.5 and corner2 becomes (-2.5, -1), a rectangle mirrored in both directions.
        ExpectPoint(text.corner1, -2.5 * c.metres, 0.0, 0.0);  // W = 200 / 40 x H
        ExpectPoint(text.corner2, 2.5 * c.metres, c.metres, 0.0);
        EXPECT_DOUBLE_EQ(text.pixelHeight, c.metres * 10);
        // 50 is the ratio 5 times ten pixels a metre: for 32 pixels, 3 x 50 = 150.
        EXPECT_DOUBLE_EQ(text.pixelWidth, c.metres * 50);
    }
}

TEST_F(FixedLabelModelTest, RegisterOnlyRendersAndAddsTheTextureButNothingOfTheScene) {
    ASSERT_TRUE(BuildFixedLabelModel(MakeFixedLabel(), u"o", true, u"g"));
    // The picture is still rendered and its texture added, because the text record needs the
    // picture. Material, group and node are left out, and so is the label model.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"RenderTextImage", "AddTexture"}));
    EXPECT_EQ(Registry().textRecords.size(), 1u);
    EXPECT_TRUE(Registry().labelModels.empty());
}

TEST_F(FixedLabelModelTest, EmptyTextOrMissingInterfaceBuildsNothing) {
    auto record = MakeFixedLabel();
    record.text = u"";
    EXPECT_FALSE(BuildFixedLabelModel(record, u"o", false, u""));
    // 1 is the model tree and 5 the scene objects. Each DropInterface starts from the host's full
    // table, so one interface is missing in each pass, not both.
    for (int slot : {1, 5}) {
        SCOPED_TRACE(slot);
        DropInterface(slot);
        EXPECT_FALSE(BuildFixedLabelModel(MakeFixedLabel(), u"o", false, u""));
    }
    // Covers all three attempts together: text and interfaces are checked before the first host
    // call, so not even a rendering is journalled.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Registry().textRecords.empty());
}

TEST_F(FixedLabelModelTest, RefusedHostCallsStopTheBuild) {
    struct Case {
        const char* name;
        const char* operation;
        size_t textRecords;  // left registered
    };
    // The counts show where the text record is registered: after CreateGroup and before
    // AddModelNode. A refused node therefore returns false yet leaves one text record behind,
    // while the label model is added only once the node exists.
    const Case cases[] = {
        {"render", "p5.RenderTextImage", 0}, {"texture", "p5.AddTexture", 0},
        {"material", "p5.AddMaterial", 0},   {"group", "p5.CreateGroup", 0},
        {"node", "p5.AddModelNode", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Refuse(c.operation);
        EXPECT_FALSE(BuildFixedLabelModel(MakeFixedLabel(), u"o", false, u"g"));
        EXPECT_EQ(Registry().textRecords.size(), c.textRecords);
        EXPECT_TRUE(Registry().labelModels.empty());
        // Both resets keep the cases independent; the record left by a refused node would
        // otherwise be counted in a later pass.
        host.ClearFaults();
        Registry().ClearTextRecords();
    }
}

TEST_F(FixedLabelModelTest, EmptyRenderedPictureBuildsNothing) {
    // The rendering call itself still succeeds but yields an image without rows. The width is
    // derived by dividing by the picture's height, so such an image has to be turned away before
    // any texture or picture is added.
    renderedHeight = 0;
    EXPECT_FALSE(BuildFixedLabelModel(MakeFixedLabel(), u"o", false, u""));
    EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    EXPECT_EQ(Entries("p5.AddTexture").size(), 0u);
    EXPECT_EQ(Entries("p4.AddPicture").size(), 0u);
    EXPECT_TRUE(Registry().textRecords.empty());
}

TEST_F(FixedLabelModelTest, BuildUsesTheStyleOfTheFileAtThatMoment) {
    SetStyle(u"ColorR", u"255");
    SetStyle(u"ColorG", u"0");
    SetStyle(u"ColorB", u"0");
    SetStyle(u"lfWeight", u"700");
    ASSERT_TRUE(BuildFixedLabelModel(MakeFixedLabel(), u"o", true, u""));
    // Green changes between the two calls, so red (255, 0, 0) in the first rendering and yellow
    // (255, 255, 0) in the second show that the style is loaded anew for each call and not kept
    // from the first.
    SetStyle(u"ColorG", u"255");
    ASSERT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    const auto renders = Entries("p5.RenderTextImage");
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_NE(renders[0]->arguments.find(" weight 700 "), std::string::npos) << renders[0]->arguments;
    EXPECT_TRUE(renders[0]->arguments.ends_with(" colour " + korax::host::Hex(PackRgba(255, 0, 0, 255)) +
                                                " background " + korax::host::Hex(0u)));
    EXPECT_TRUE(renders[1]->arguments.ends_with(" colour " + korax::host::Hex(PackRgba(255, 255, 0, 255)) +
                                                " background " + korax::host::Hex(0u)));
}

TEST_F(FixedLabelModelTest, ScreenModePlacesThePictureAtTheProjectedPoint) {
    // The offset is added to the label's point before projecting: (10, 20, 30) + (100, 200, -5) =
    // (110, 220, 25).
    host.State().modelTree.originOffset = AcGeVector3d(100.0, 200.0, -5.0);
    screenPoint = AcGePoint3d(0.4, 0.6, 0.25);
    depth = 120.0;
    ASSERT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u""));

    // View size, offset and projection are obtained before the picture is rendered, and AddPicture
    // comes last because it needs them all.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GetViewportSize", "GetOriginOffset", "ProjectPoint",
                                                 "RenderTextImage", "AddPicture"}));
    const auto projected = Entries("p4.ProjectPoint");
    ASSERT_EQ(projected.size(), 1u);
    EXPECT_EQ(projected[0]->arguments, korax::host::Text(AcGePoint3d(110.0, 220.0, 25.0)));
    ASSERT_EQ(AddedPictures().size(), 1u);
    const korax::host::ScreenObject picture = AddedPictures()[0];
    ExpectPoint(picture.picture.position, 0.4, 0.6, 0.25);
    // Sizes on the screen are fractions of the 800 x 600 view, so 200 pixels become 0.25 of its
    // width and 40 pixels one fifteenth of its height.
    EXPECT_DOUBLE_EQ(picture.picture.width, 200.0 / 800.0);
    EXPECT_DOUBLE_EQ(picture.picture.height, 40.0 / 600.0);
    EXPECT_EQ(picture.picture.mode, 7u);
    EXPECT_EQ(picture.Image(), RenderedPicture());
    // This member keeps the value of a freshly made PictureItem.
    EXPECT_EQ(picture.picture.firstVector, PictureItem().firstVector);
    EXPECT_EQ(picture.value, 1.0);
    EXPECT_FALSE(IsNullGuid(picture.id));
    // The group name is empty, so there is no model to show or hide along with the picture.
    EXPECT_TRUE(ModelHides().empty());

    ASSERT_EQ(Registry().placedLabels.size(), 1u);
    const auto placed = Registry().placedLabels.Label(0);
    EXPECT_EQ(placed.kind, LabelKind::FixedLabel);
    // The placed label keeps the picture's id, which links the registry entry to the screen
    // object.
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
    // A label shows when labels are not switched off, the depth is not negative, and it has no
    // limit or its depth is at most the record's 300. A depth of exactly 0 counts as in front of
    // the camera.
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
        // Pictures of earlier passes stay in the host, so the count taken here lets AddedPictures
        // return this pass's picture alone.
        const size_t added = Added();
        ClearCalls();
        depth = c.depth;
        screenPoint = AcGePoint3d(0.3, 0.7, 0.9);
        auto record = MakeFixedLabel();
        record.limitDistance = c.limitDistance;
        ASSERT_TRUE(PlaceFixedLabel(record, c.labelsHidden, u"楼"));
        const auto pictures = AddedPictures(added);
        ASSERT_EQ(pictures.size(), 1u);
        if (c.shown) {
            ExpectPoint(pictures[0].picture.position, 0.3, 0.7, 0.9);
        } else {
            // A label that must not show is still created, only at (-2, -2), outside the 0 to 1
            // range of the view. Its projected z of 0.9 is kept.
            ExpectPoint(pictures[0].picture.position, -2.0, -2.0, 0.9);
        }
        // The group's model follows the picture at once.
        const auto models = ModelHides();
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].name, u"楼");
        EXPECT_EQ(models[0].hidden, !c.shown);
        EXPECT_TRUE(models[0].hostFlag);
        // Labels of earlier passes are still registered, so the newest is taken from the back.
        EXPECT_TRUE(Registry().placedLabels.back().hasNode);
        EXPECT_EQ(Registry().placedLabels.back().nodeName, u"楼");
    }
}

TEST_F(FixedLabelModelTest, GroupModelIsShownOnlyWhileThePictureLiesInTheView) {
    struct Case {
        double x, y;
        bool hidden;
    };
    // The range 0 to 1 includes both ends on each axis: corners (0, 1) and (1, 0) still show the
    // model, while 1.01 or -0.01 on a single axis hides it.
    for (const Case& c :
         {Case{0.0, 1.0, false}, Case{1.0, 0.0, false}, Case{1.01, 0.5, true}, Case{0.5, -0.01, true}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        ClearCalls();
        screenPoint = AcGePoint3d(c.x, c.y, 0.5);
        ASSERT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u"楼"));
        ASSERT_EQ(ModelHides().size(), 1u);
        EXPECT_EQ(ModelHides()[0].hidden, c.hidden);
    }
}

TEST_F(FixedLabelModelTest, ScreenModeFailures) {
    // A refused picture object is not an error, but nothing is registered.
    host.Refuse("p4.AddPicture");
    // The call returns true here although no picture was made, and the group's model is left
    // alone. Callers cannot take true as proof that a label was registered.
    EXPECT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u"楼"));
    EXPECT_TRUE(ModelHides().empty());
    host.ClearFaults();

    host.Refuse("p5.RenderTextImage");
    EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    host.ClearFaults();
    host.Environment().SetViewSize(800, 0);  // fractions of a view without size are undefined
    EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
    host.Environment().SetViewSize(800, 600);
    // The refused attempt was journalled once. The count staying at one shows that the failed
    // rendering and the view of height 0 both ended before AddPicture.
    EXPECT_EQ(Entries("p4.AddPicture").size(), 1u);  // only the refused one

    // The slots are model tree, screen objects, scene objects and viewport. The plugin keeps the
    // reduced table after a drop, so this loop has to stay behind the checks that need a complete
    // one.
    for (int slot : {1, 4, 5, 7}) {
        SCOPED_TRACE(slot);
        DropInterface(slot);
        ClearCalls();
        EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
        EXPECT_TRUE(Calls().empty());
    }
    EXPECT_TRUE(Registry().placedLabels.empty());
}

TEST_F(FixedLabelModelTest, APointTheViewCannotProjectIsBuiltOutOfTheView) {
    // The model must exist in the host beforehand, because the last check reads its hidden state
    // there.
    host.AddNamedModel(u"楼");
    host.Refuse("p4.ProjectPoint");
    // False does not mean that nothing was made: with a refused projection the picture is still
    // added out of view, registered, and its group model hidden. This is the reverse of a refused
    // AddPicture, which returns true and registers nothing.
    EXPECT_FALSE(PlaceFixedLabel(MakeFixedLabel(), false, u"楼"));
    const auto pictures = AddedPictures();
    ASSERT_EQ(pictures.size(), 1u);
    // No projected point is available, so z is 0 here and not a projected depth value.
    EXPECT_EQ(pictures[0].picture.position, AcGePoint3d(-2.0, -2.0, 0.0));
    ASSERT_EQ(Registry().placedLabels.size(), 1u);
    EXPECT_EQ(Registry().placedLabels.Record(0).objectId, pictures[0].id);
    EXPECT_TRUE(host.ModelHidden(u"楼"));
}

}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

// With a halo set, both renderings of a screen-mode label, and the next label when the host gives
// the same pixels, show the outline of what the host rendered; other pixels get their own.
TEST_F(FixedLabelModelTest, EveryRenderingShowsTheHaloOfItsOwnPixels) {
    const CString& file = KORAXAppLabel::GetSettingsFilePath();
    ASSERT_FALSE(file.IsEmpty());
    for (const auto& [key, value] : {std::pair{u"WidthPixels", u"2"},
                                     {u"Red", u"10"},
                                     {u"Green", u"20"},
                                     {u"Blue", u"30"},
                                     {u"Alpha", u"200"}}) {
        WritePrivateProfileString(u"LabelHalo", key, value, file);
    }
    // A call with all arguments null flushes the profile cache in the Windows API, so the keys
    // just written are in the file before the plugin reads them.
    WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
    // The sequence covers the same pixels twice in a row, then a narrower picture, then the first
    // size again. A halo carried over from a rendering with other pixels would fail in the third
    // or fourth pass.
    for (const uint32_t width : {200u, 200u, 120u, 200u}) {
        SCOPED_TRACE(width);
        renderedWidth = width;
        RgbaImage expected = RenderedPicture();
        // The expected picture is outlined from the raw rendering with the width and colour
        // written above: 2 pixels, and (10, 20, 30) with alpha 200.
        OutlineRgbaImage(expected, 2, PackRgba(10, 20, 30, 200));
        const size_t added = Added();
        const size_t records = Registry().textRecords.size();
        // Register-only mode is enough here, since the text record keeps the picture; the next
        // call renders a second time for the screen.
        ASSERT_TRUE(BuildFixedLabelModel(MakeFixedLabel(), u"标注对象", true, u""));
        ASSERT_TRUE(PlaceFixedLabel(MakeFixedLabel(), false, u""));
        ASSERT_EQ(Registry().textRecords.size(), records + 1);
        // Records are not cleared between passes, so the former count is the index of the one just
        // added.
        EXPECT_EQ(Registry().textRecords[records].picture, expected);
        const auto pictures = AddedPictures(added);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].Image(), expected);
    }
}

}  // namespace
}  // namespace scene_test
