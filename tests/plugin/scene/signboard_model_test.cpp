/*
 * Checks how a signboard record becomes either a textured rectangle in the scene
 * (BuildSignboardModel) or a picture on the screen (PlaceSignboard). The tests compare what the
 * plug-in asked of the host, the objects the host kept and the entries left in the label registry.
 * Both ways take their pixels through the registry's picture cache, which GetSignboardPicture also
 * hands out, so its result serves as the expected picture. The host answers a projection from
 * screenPoint and depth, so a test sets these before it places a signboard. The failure tests
 * refuse host calls or remove interfaces and check what stays registered.
 */
#include "plugin/scene/signboard_model.h"

#include <filesystem>

#include "host/model/describe.h"
#include "plugin/records/scene_model.h"
#include "tests/plugin/scene/scene_fixture.h"

namespace scene_test {
namespace {

using KORAXAppLabel::BuildSignboardModel;
using KORAXAppLabel::GetSignboardPicture;
using KORAXAppLabel::LabelKind;
using KORAXAppLabel::PlaceSignboard;

// Compares with the few-ulp tolerance of EXPECT_DOUBLE_EQ, because many expected points come from
// arithmetic such as 10 - 3 / 2.
void ExpectPoint(const AcGePoint3d& point, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(point.x, x);
    EXPECT_DOUBLE_EQ(point.y, y);
    EXPECT_DOUBLE_EQ(point.z, z);
}

// A 6 x 4 picture whose pixels tell their place: red = column, green = row, alpha 0x80.
uint32_t DoorPixel(int column, int row) {
    // Steps of ten keep the pixels apart: column 5, row 2 gives red 50 and green 20. A swapped
    // axis or a flipped picture therefore fails the comparison. The casts hold as long as column
    // and row stay at 25 or below.
    return PackRgba(static_cast<uint8_t>(column * 10), static_cast<uint8_t>(row * 10), 7, 0x80);
}

class SignboardModelTest : public SceneModelTest {
  protected:
    // Written before the test body runs, so the first lookup of the picture MakeSignboard names
    // finds a file.
    SignboardModelTest() { SavePicture("door.png", 6, 4, DoorPixel); }
};

TEST_F(SignboardModelTest, PictureIsLoadedOnceAndServedFromTheCache) {
    const RgbaImage* picture = GetSignboardPicture(MakeSignboard());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 6u);
    EXPECT_EQ(picture->height, 4u);
    ASSERT_EQ(picture->pixels.size(), 24u);
    // Index 17 is row 2, column 5. Stored bottom-up, the 4 rows would have row 1 there, with green
    // 10 instead of 20.
    EXPECT_EQ(picture->pixels[2 * 6 + 5], DoorPixel(5, 2));  // rows from the top
    // The cache key is the name as the record gives it, without the folder.
    ASSERT_EQ(Registry().pictureCache.count(u"door.png"), 1u);

    // A second signboard of the same picture finds it in the cache, not on disk.
    std::filesystem::remove(Pictures() / "door.png");
    auto second = MakeSignboard();
    second.name = u"出口";
    // The same address, not just equal pixels: the lookup depends on the picture name alone, and a
    // second load would fail now that the file is gone.
    EXPECT_EQ(GetSignboardPicture(second), picture);
    EXPECT_TRUE(BuildSignboardModel(second, u"o2", false));
    EXPECT_EQ(Registry().pictureCache.size(), 1u);
}

TEST_F(SignboardModelTest, MissingPictureShowsNothingAndCachesNothing) {
    auto record = MakeSignboard();
    record.picture = u"absent.png";
    EXPECT_EQ(GetSignboardPicture(record), nullptr);
    EXPECT_FALSE(BuildSignboardModel(record, u"o", false));
    EXPECT_FALSE(PlaceSignboard(record, u"o", false));
    // A failed load must leave no entry behind, since a cached name is served without looking at
    // the disk.
    EXPECT_TRUE(Registry().pictureCache.empty());

    // A name stored as a full path is still taken inside the library folder.
    SavePictureAt(Root() / "outside.png", 2, 2, DoorPixel);
    // The file exists and is a good PNG, so the refusal comes from how the name is resolved and
    // not from unreadable data.
    record.picture = Windows(Root() / "outside.png");
    EXPECT_FALSE(BuildSignboardModel(record, u"o", false));
    // A name that climbs out of the picture folder reads nothing there either.
    for (const char* separator : {"\\", "/"}) {
        // The relative path leads from the picture folder up to the file. The first pass spells it
        // with backslashes, the second with slashes, so both separators of a Windows path are
        // covered.
        std::string climb = std::filesystem::relative(Root() / "outside.png", Pictures()).string();
        // Stepping past the replaced character is needed in the second pass: there a slash
        // replaces a slash, and the search would otherwise find the same one forever.
        for (size_t at = 0; (at = climb.find('/', at)) != std::string::npos; at += 1)
            climb.replace(at, 1, separator);
        record.picture = CString::FromUtf8(climb);
        EXPECT_EQ(GetSignboardPicture(record), nullptr) << climb;
        EXPECT_FALSE(BuildSignboardModel(record, u"o", false)) << climb;
    }

    // An empty name counts as a missing picture, in the scene and on the screen alike.
    record.picture = u"";
    EXPECT_FALSE(BuildSignboardModel(record, u"o", false));
    EXPECT_FALSE(PlaceSignboard(record, u"o", false));

    // Checked once for all the names above: the picture is looked up before the first host call,
    // so a refused signboard leaves nothing in the host to take back.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Registry().pictureCache.empty());
    EXPECT_TRUE(Registry().textRecords.empty());
    EXPECT_TRUE(Registry().placedLabels.empty());
}

TEST_F(SignboardModelTest, ThreeDimensionalBuildMakesTexturedRectangleAndRegistersIt) {
    ASSERT_TRUE(BuildSignboardModel(MakeSignboard(), u"标识牌对象", false));
    const RgbaImage& picture = *GetSignboardPicture(MakeSignboard());

    // The order matters: the material refers to the texture by id and so comes after it, and the
    // node comes last.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"AddTexture", "AddMaterial", "CreateGroup", "AddModelNode"}));
    ASSERT_EQ(Entries("p5.AddTexture").size(), 1u);
    EXPECT_FALSE(IsNullGuid(host.JournalSince(mark).Ids("p5.AddTexture")[0]));
    ASSERT_EQ(host.State().scene.Textures().size(), 1u);
    EXPECT_EQ(host.State().scene.Textures().begin()->second.Image(), picture);

    ASSERT_EQ(Entries("p5.AddMaterial").size(), 1u);
    const SceneMaterial& material = KeptMaterial();
    EXPECT_TRUE(MaterialIdWrittenIntoRecord());
    EXPECT_EQ(material.kind, 2);
    EXPECT_EQ(material.textureId, HostTextureId());  // the id the host wrote back
    EXPECT_EQ(material.factor1, 1.0f);
    EXPECT_EQ(material.factor2, 1.0f);
    // Copied into vectors because comparing the arrays themselves would compare addresses.
    for (const float* color : {material.color1, material.color2, material.color3, material.color4}) {
        EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{0, 0, 0, 1}));
    }
    EXPECT_EQ(material.flag, 1);
    const auto groups = Entries("p5.CreateGroup");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->arguments, korax::host::Text(GUID_NULL) + " true");

    ASSERT_EQ(Nodes().size(), 1u);
    const SceneModelNode& node = Nodes()[0]->node;
    const GUID nodeId = Nodes()[0]->id;
    // The node is named after its own id. The registry uses this text as the group name of the
    // model and as the key of the signboard entry.
    EXPECT_EQ(node.name, GuidToString(nodeId));
    ASSERT_EQ(node.meshes.size(), 1u);
    EXPECT_EQ(node.meshes[0], MakeLabelQuad(3.0, 4.0));

    auto& registry = Registry();
    ASSERT_EQ(registry.textRecords.size(), 1u);
    const LabelTextRecord& text = registry.textRecords[0];
    EXPECT_EQ(text.objectName, u"标识牌对象");
    // The position is the middle of the lower edge: x runs from 10 - 1.5 to 10 + 1.5, y from 20 up
    // to 20 + 4, and z stays 30.
    ExpectPoint(text.corner1, 8.5, 20.0, 30.0);  // absolute
    ExpectPoint(text.corner2, 11.5, 24.0, 30.0);
    EXPECT_TRUE(text.limitDistance);
    EXPECT_EQ(text.maxDistance, 300.0);
    EXPECT_DOUBLE_EQ(text.pixelWidth, 30.0);
    EXPECT_DOUBLE_EQ(text.pixelHeight, 40.0);
    ExpectPoint(text.position, 10.0, 20.0, 30.0);
    EXPECT_EQ(text.picture, picture);

    ASSERT_EQ(registry.labelModels.size(), 1u);
    const KORAXAppLabel::LabelModel model = registry.labelModels.Model(0);
    EXPECT_FALSE(model.hidden);
    EXPECT_EQ(model.groupName, node.name);
    EXPECT_EQ(model.name, u"标识牌对象");
    EXPECT_EQ(model.kind, LabelKind::Signboard);
    ExpectPoint(model.position, 10.0, 20.0, 30.0);
    // The 3 m width stands in y here, while the corners spread it along x.
    EXPECT_DOUBLE_EQ(model.edge.y, 3.0);
    EXPECT_DOUBLE_EQ(model.edge.x, 0.0);
    EXPECT_EQ(model.objectId, nodeId);
    EXPECT_DOUBLE_EQ(model.pictureWidth, 30.0);  // metres at 10 pixels each
    EXPECT_DOUBLE_EQ(model.pictureHeight, 40.0);
    // These corners are relative to the position, unlike those of the text record: -1.5 here is
    // 8.5 there, and 4 is 24.
    ExpectPoint(model.topLeft, -1.5, 4.0, 0.0);
    ExpectPoint(model.bottomLeft, -1.5, 0.0, 0.0);
    EXPECT_TRUE(model.limitDistance);
    EXPECT_EQ(model.maxDistance, 300.0);
    EXPECT_EQ(model.text, u"入口");
    EXPECT_TRUE(model.nodeName.IsEmpty());

    ASSERT_EQ(registry.signboardModels.size(), 1u);
    // Found by the node's name, not by the object name the caller gave.
    const auto* entry = registry.FindSignboardModel(node.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->hoverText, u"东门");
    ExpectPoint(entry->position, 10.0, 20.0, 30.0);
    // Right after the build the template and the current node are both equal to the node the host
    // received.
    EXPECT_EQ(entry->TemplateNode(), node);
    EXPECT_EQ(entry->CurrentNode(), node);
    EXPECT_EQ(entry->objectName, u"标识牌对象");
}

TEST_F(SignboardModelTest, BuildSurvivesTheHostClearingTheCacheInsideACall) {
    // A copy, not a pointer into the cache: the clearing below would leave a pointer dangling.
    const RgbaImage picture = *GetSignboardPicture(MakeSignboard());
    host.DuringCalls([this](const korax::host::JournalEntry& call) {
        // The texture is added before the text record is written, so the clearing takes away the
        // cached picture in mid-build but not the record. The build must not read the pixels
        // through the cache after this call.
        if (call.operation == "p5.AddTexture") Registry().ClearRegistry();
    });
    ASSERT_TRUE(BuildSignboardModel(MakeSignboard(), u"o", false));
    ASSERT_EQ(Registry().textRecords.size(), 1u);
    EXPECT_EQ(Registry().textRecords[0].picture, picture);
}

TEST_F(SignboardModelTest, RegisterOnlyCreatesTheGroupButNoTextureOrMaterial) {
    // With the last argument true only the text record is registered. The model lists stay empty
    // because no node is made.
    ASSERT_TRUE(BuildSignboardModel(MakeSignboard(), u"o", true));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CreateGroup"}));
    EXPECT_EQ(Registry().textRecords.size(), 1u);
    EXPECT_TRUE(Registry().labelModels.empty());
    EXPECT_TRUE(Registry().signboardModels.empty());
}

TEST_F(SignboardModelTest, RefusedHostCallsStopTheBuild) {
    struct Case {
        const char* name;
        const char* operation;
        size_t textRecords;  // left registered
    };
    // The text record is written after the group is created and before the node is added, so only
    // a refused node leaves one behind.
    const Case cases[] = {
        {"texture", "p5.AddTexture", 0},
        {"material", "p5.AddMaterial", 0},
        {"group", "p5.CreateGroup", 0},
        {"node", "p5.AddModelNode", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Refuse(c.operation);
        EXPECT_FALSE(BuildSignboardModel(MakeSignboard(), u"o", false));
        EXPECT_EQ(Registry().textRecords.size(), c.textRecords);
        EXPECT_TRUE(Registry().labelModels.empty());
        EXPECT_TRUE(Registry().signboardModels.empty());
        // A refusal left in place would stop the later cases too early: with the texture still
        // refused, the node case would find 0 text records instead of 1.
        host.ClearFaults();
        // Keeps each count independent of the order of the cases, as the node case leaves a
        // record.
        Registry().ClearTextRecords();
    }
    // Interface 5 carries the texture, material, group and node calls. Without it the build gives
    // up before asking the host for anything.
    DropInterface(5);
    ClearCalls();
    EXPECT_FALSE(BuildSignboardModel(MakeSignboard(), u"o", false));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SignboardModelTest, ScreenModeSizesAtTenPixelsPerMetreOfTheMainWindow) {
    host.State().modelTree.originOffset = AcGeVector3d(-10.0, 0.0, 5.0);
    screenPoint = AcGePoint3d(0.5, 0.7, 0.2);
    depth = 50.0;
    ASSERT_TRUE(PlaceSignboard(MakeSignboard(), u"标识牌对象", false));

    EXPECT_EQ(Calls(), (std::vector<std::string>{"GetOriginOffset", "ProjectPoint", "AddPicture"}));
    ASSERT_FALSE(Entries("p4.ProjectPoint").empty());
    // The origin offset is added before projecting: 10 - 10 = 0, 20 + 0 = 20, 30 + 5 = 35. The
    // registry keeps the position without the offset, as checked below.
    EXPECT_EQ(Entries("p4.ProjectPoint")[0]->arguments, korax::host::Text(AcGePoint3d(0.0, 20.0, 35.0)));
    ASSERT_EQ(AddedPictures().size(), 1u);
    const korax::host::ScreenObject picture = AddedPictures()[0];
    // The main window's 1000 x 800 is the measure, not the 800 x 600 view, which would give 0.0667
    // and 0.0375.
    EXPECT_DOUBLE_EQ(picture.picture.height, 0.05);  // 4 m x 10 / 800
    EXPECT_DOUBLE_EQ(picture.picture.width, 0.03);   // 3 m x 10 / 1000
    ExpectPoint(picture.picture.position, 0.5, 0.7, 0.2);
    EXPECT_EQ(picture.picture.mode, 7u);
    EXPECT_EQ(picture.Image(), *GetSignboardPicture(MakeSignboard()));
    EXPECT_EQ(picture.value, 1.0);

    ASSERT_EQ(Registry().hoverList.size(), 1u);
    const auto& hover = Registry().hoverList.front();
    EXPECT_EQ(hover.name, u"标识牌对象");
    EXPECT_EQ(hover.objectId, picture.id);
    EXPECT_EQ(hover.depth, 50.0);
    // The projected point is the middle of the side at maxY: x is 0.5 plus and minus 0.03 / 2, and
    // y goes from 0.7 down by 0.05 to 0.65.
    EXPECT_DOUBLE_EQ(hover.minX, 0.485);
    EXPECT_DOUBLE_EQ(hover.maxX, 0.515);
    EXPECT_DOUBLE_EQ(hover.minY, 0.65);
    EXPECT_DOUBLE_EQ(hover.maxY, 0.7);
    EXPECT_EQ(hover.z, 0.2);
    EXPECT_EQ(hover.hoverText, u"东门");
    EXPECT_FALSE(hover.hidden);

    ASSERT_EQ(Registry().placedLabels.size(), 1u);
    const auto placed = Registry().placedLabels.Label(0);
    EXPECT_EQ(placed.kind, LabelKind::Signboard);
    EXPECT_EQ(placed.objectId, picture.id);
    ExpectPoint(placed.position, 10.0, 20.0, 30.0);
    EXPECT_TRUE(placed.limitDistance);
    EXPECT_EQ(placed.maxDistance, 300.0);
    EXPECT_EQ(placed.mode, 7);
    EXPECT_FALSE(placed.hasNode);
    // The object name goes into nodeName although there is no node, and the signboard's own name
    // into groupName.
    EXPECT_EQ(placed.nodeName, u"标识牌对象");
    EXPECT_EQ(placed.groupName, u"入口");
    EXPECT_DOUBLE_EQ(placed.width, 0.03);
    EXPECT_DOUBLE_EQ(placed.height, 0.05);
    EXPECT_TRUE(Registry().textRecords.empty());
}

TEST_F(SignboardModelTest, OutOfViewPictureKeepsItsHoverRectangleAtTheProjectedPoint) {
    struct Case {
        double depth;
        bool labelsHidden;
        bool shown;
    };
    // The limit of 300 m is inclusive: 300.0 is shown and 300.5 is not. A negative depth is out of
    // view, and the last case is within the limit but has the labels hidden.
    for (const Case& c : {Case{300.0, false, true}, Case{300.5, false, false}, Case{-1.0, false, false},
                          Case{20.0, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.labelsHidden);
        const size_t added = Added();
        Registry().ClearHoverList();
        screenPoint = AcGePoint3d(0.25, 0.5, 0.4);
        depth = c.depth;
        // Succeeds even when nothing is to be seen: the picture is still added, only moved to (-2,
        // -2) with its z kept.
        ASSERT_TRUE(PlaceSignboard(MakeSignboard(), u"o", c.labelsHidden));
        const auto pictures = AddedPictures(added);
        ASSERT_EQ(pictures.size(), 1u);
        if (c.shown) {
            ExpectPoint(pictures[0].picture.position, 0.25, 0.5, 0.4);
        } else {
            ExpectPoint(pictures[0].picture.position, -2.0, -2.0, 0.4);
        }
        const auto& hover = Registry().hoverList.back();
        // Reckoned from the projected point and not from -2: 0.25 - 0.015 = 0.235. The entry is
        // not marked hidden either.
        EXPECT_DOUBLE_EQ(hover.minX, 0.235);
        EXPECT_DOUBLE_EQ(hover.maxY, 0.5);
        EXPECT_EQ(hover.depth, c.depth);
        EXPECT_FALSE(hover.hidden);
    }
}

TEST_F(SignboardModelTest, ScreenModeFailuresRegisterNothing) {
    host.Refuse("p4.AddPicture");
    EXPECT_FALSE(PlaceSignboard(MakeSignboard(), u"o", false));
    host.ClearFaults();
    SetClientSize(0, 0);  // fractions of an unmeasured window are undefined
    EXPECT_FALSE(PlaceSignboard(MakeSignboard(), u"o", false));
    // Measured again, so that the missing interface is the only cause of the failures that follow.
    SetClientSize(1000, 800);
    for (int slot : {1, 4}) {
        SCOPED_TRACE(slot);
        DropInterface(slot);
        EXPECT_FALSE(PlaceSignboard(MakeSignboard(), u"o", false));
    }
    EXPECT_EQ(Entries("p4.AddPicture").size(), 1u);  // only the refused one
    EXPECT_TRUE(Registry().hoverList.empty());
    EXPECT_TRUE(Registry().placedLabels.empty());
}

TEST_F(SignboardModelTest, APointTheViewCannotProjectIsBuiltOutOfTheViewWithItsHoverEntryHidden) {
    host.Refuse("p4.ProjectPoint");
    // False does not mean that nothing was registered here: unlike after a refused AddPicture, the
    // picture, its placed label and its hover entry remain.
    EXPECT_FALSE(PlaceSignboard(MakeSignboard(), u"o", false));
    const auto pictures = AddedPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].picture.position, AcGePoint3d(-2.0, -2.0, 0.0));
    ASSERT_EQ(Registry().placedLabels.size(), 1u);
    ASSERT_EQ(Registry().hoverList.size(), 1u);
    EXPECT_EQ(Registry().hoverList.front().objectId, pictures[0].id);
    // Without a projection the rectangle has no meaning, so the entry is hidden, unlike that of a
    // picture beyond its distance limit.
    EXPECT_TRUE(Registry().hoverList.front().hidden);
}

// One run's records per picture: each signboard still hands the host its own placement and size,
// every signboard of a picture the same pixels, and a picture cache cleared during the run (the
// file changed meanwhile) gives the new picture.
TEST_F(SignboardModelTest, SignboardsOfOneRunShareTheirPictureRecordsButNotTheirPlacement) {
    SavePicture("gate.png", 2, 3,
                [](int column, int row) { return PackRgba(200, 0, 0, 255) + column + row; });
    KORAXAppLabel::SignboardPictureRecords pictures;
    struct Board {
        const char16_t* picture;
        double width;
        AcGePoint3d screen;
    };
    // The door picture returns after the gate, so its records are used again once another picture
    // has come between. Widths and points all differ, which shows any placement carried over.
    const Board boards[] = {
        {u"door.png", 3.0, AcGePoint3d(0.25, 0.5, 0.1)},
        {u"gate.png", 5.0, AcGePoint3d(0.75, 0.25, 0.2)},
        {u"door.png", 7.0, AcGePoint3d(0.5, 0.75, 0.3)},
    };
    for (const Board& board : boards) {
        auto record = MakeSignboard();
        record.picture = board.picture;
        record.width = board.width;
        screenPoint = board.screen;
        ASSERT_TRUE(PlaceSignboard(record, u"o", false, &pictures));
    }
    const auto placed = AddedPictures();
    ASSERT_EQ(placed.size(), 3u);
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        auto record = MakeSignboard();
        record.picture = boards[i].picture;
        EXPECT_EQ(placed[i].Image(), *GetSignboardPicture(record));
        // 3, 5 and 7 m give 0.03, 0.05 and 0.07 of the 1000 pixels.
        EXPECT_DOUBLE_EQ(placed[i].picture.width, boards[i].width * 10 / 1000);
        ExpectPoint(placed[i].picture.position, boards[i].screen.x, boards[i].screen.y, boards[i].screen.z);
    }
    EXPECT_NE(placed[0].Image(), placed[1].Image());

    // Clears the cache but keeps the run's records, which must then notice that their door picture
    // is out of date. Served from them, it would still be 6 pixels wide.
    Registry().ClearRegistry();
    SavePicture("door.png", 1, 1, [](int, int) { return PackRgba(1, 2, 3, 4); });
    const size_t added = Added();
    ASSERT_TRUE(PlaceSignboard(MakeSignboard(), u"o", false, &pictures));
    ASSERT_EQ(AddedPictures(added).size(), 1u);
    EXPECT_EQ(AddedPictures(added)[0].Image().width, 1u);

    // Three-dimensional: a texture of its own id for every signboard, the pixels of its picture.
    ClearCalls();
    ASSERT_TRUE(BuildSignboardModel(MakeSignboard(), u"o1", false, &pictures));
    ASSERT_TRUE(BuildSignboardModel(MakeSignboard(), u"o2", false, &pictures));
    // The host keeps textures by id, so two signboards sharing one id would leave a single entry.
    ASSERT_EQ(host.State().scene.Textures().size(), 2u);
    for (const auto& [id, texture] : host.State().scene.Textures()) {
        EXPECT_FALSE(IsNullGuid(id));
        EXPECT_EQ(texture.Image(), *GetSignboardPicture(MakeSignboard()));
    }
}

}  // namespace
}  // namespace scene_test
