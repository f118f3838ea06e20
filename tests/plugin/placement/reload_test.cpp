/*
 * Drives reloads and view refreshes of the plugin against a simulated host and checks what the
 * host ends up holding. A test reports scene nodes carrying encoded labels, sends a command code,
 * then reads the host's layers, pictures, scene nodes and call journal beside the plugin's
 * registry. The listener's otherLabelMode picks the result: pictures in two screen layers when
 * false, model nodes in the scene when true. Reported nodes stay known between reloads until the
 * start-up code is sent, so a test that swaps its labels sends that first. Picture name checks and
 * file writing are also tested directly, without a reload.
 */
#include "plugin/placement/reload.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "host/model/describe.h"
#include "platform/paths.h"
#include "plugin/base/plugin_context.h"
#include "plugin/overlays/north_arrow.h"
#include "plugin/scene/fixed_label_model_parts.h"
#include "plugin/settings/settings_store.h"
#include "sdk/entry_point.h"
#include "tests/support/files.h"
#include "tests/support/label_scene.h"

using KORAXAppLabel::CLabelProc;
namespace fs = std::filesystem;

namespace {

using namespace korax::test;

// The three codes lean on each other: kDocumentOpened makes the next kReload apply the configured
// hiding, and kViewChanged only moves existing labels unless the view's size has changed since the
// last reload.
constexpr uint32_t kReload = 0x60000002;
constexpr uint32_t kDocumentOpened = 0x60000018;
constexpr uint32_t kViewChanged = 0x60000008;

// Sets only text and position; the other fields keep the defaults of FixedLabel, which the size
// expectations below rely on.
CLabelProc::FixedLabel Fixed(const char16_t* text, double x, double y, double z) {
    CLabelProc::FixedLabel label;
    label.text = text;
    label.x = x;
    label.y = y;
    label.z = z;
    return label;
}

// The 3 x 4 m size becomes 30 x 40 pixels in the screen mode checks. The label's own name differs
// from the node names used below on purpose of the checks: records and hover entries are expected
// to carry the node's name.
CLabelProc::PicLabel Board(const char16_t* picture, double x, double y, double z) {
    CLabelProc::PicLabel label;
    label.picture = picture;
    label.name = u"东区";
    label.hintText = u"东门入口";
    label.width = 3.0;
    label.height = 4.0;
    label.x = x;
    label.y = y;
    label.z = z;
    return label;
}

// Folders are listed as well as files, so a folder left behind shows up in a comparison too. The
// folder itself must exist, because the iterator throws otherwise.
std::set<std::string> FilesUnder(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) files.insert(entry.path().string());
    return files;
}

// Adds to the shared label scene a current layer that belongs to neither kind of label, so a
// reload that leaves one of its own layers current is noticed.
class ReloadTest : public LabelSceneTest {
  protected:
    void SetUp() override {
        Start();
        // The view's own layer, current before every reload.
        host.State().screen.CreateLayer(u"Work", true, 1);
    }
    // Must be called before the reload is sent, since the mode decides whether that reload makes
    // pictures or model nodes.
    void ScreenMode() { Listener().otherLabelMode = false; }
    size_t SignboardPictures() const { return PicturesIn(u"Signboard").size(); }
    const CString& CurrentLayer() const { return host.State().screen.CurrentLayer(); }
};

// Six nodes are reported and two labels come out. Empty text, a node without a buffer, a buffer
// cut to one byte and a signboard without a picture name are each dropped without failing the
// reload or the labels after them.
TEST_F(ReloadTest, ScreenModePlacesEveryDecodableLabelInItsLayerAndRestoresTheCurrentLayer) {
    ScreenMode();
    PutPicture("board.png");
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    Report(FixedLabelNode(u"空白", Fixed(u"", 0.0, 0.0, 0.0)));
    SceneModelNode noBuffer = FixedLabelNode(u"无数据", Fixed(u"x", 0, 0, 0));
    noBuffer.data.buffers.clear();
    Report(noBuffer);
    SceneModelNode truncated = FixedLabelNode(u"残缺", Fixed(u"x", 0, 0, 0));
    // One byte is left rather than none, so decoding starts on real data and runs out, unlike the
    // node above that has no buffer at all.
    truncated.data.buffers[0].resize(1);
    Report(truncated);
    Report(SignboardNode(u"东门牌", Board(u"board.png", 10.0, 0.0, 0.0)));
    Report(SignboardNode(u"无图牌", Board(u"", 10.0, 0.0, 0.0)));

    ASSERT_TRUE(Send(kReload));

    // The reload fills two layers of its own, so the layer current before it has to be put back at
    // the end.
    EXPECT_EQ(CurrentLayer(), u"Work");
    const auto* fixedLayer = host.Layer(u"FixedLabel");
    const auto* boardLayer = host.Layer(u"Signboard");
    ASSERT_NE(fixedLayer, nullptr);
    ASSERT_NE(boardLayer, nullptr);
    EXPECT_TRUE(fixedLayer->visible);
    EXPECT_EQ(fixedLayer->order, 10);
    EXPECT_TRUE(boardLayer->visible);
    EXPECT_EQ(boardLayer->order, 20);

    const auto fixed = PicturesIn(u"FixedLabel");
    ASSERT_EQ(fixed.size(), 1u);
    // Two characters of 10 x 20 pixels at the view's centre.
    EXPECT_NEAR(fixed[0]->picture.position.x, 0.5, 1e-12);
    EXPECT_NEAR(fixed[0]->picture.position.y, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(fixed[0]->picture.width, 20.0 / 800.0);
    EXPECT_DOUBLE_EQ(fixed[0]->picture.height, 20.0 / 600.0);
    EXPECT_EQ(fixed[0]->picture.mode, 7u);

    const auto boards = PicturesIn(u"Signboard");
    ASSERT_EQ(boards.size(), 1u);
    // The declared size counts 10 pixels a metre: 4 m is 40 of the view's 600 pixels and 3 m is 30
    // of its 800. Host sizes are fractions of the view.
    EXPECT_DOUBLE_EQ(boards[0]->picture.height, 40.0 / 600.0);
    EXPECT_DOUBLE_EQ(boards[0]->picture.width, 30.0 / 800.0);
    // The board stands at x = 10 and the camera looks along +y, so it appears right of the centre,
    // where the fixed label at the origin sits.
    EXPECT_GT(boards[0]->picture.position.x, 0.5);

    // Both kinds count as placed labels, but only the signboard gets a hover entry.
    ASSERT_EQ(Registry().placedLabels.size(), 2u);
    ASSERT_EQ(Registry().hoverList.size(), 1u);
    EXPECT_EQ(Registry().hoverList.front().name, u"东门牌");
    EXPECT_TRUE(Registry().labelModels.empty());
    EXPECT_TRUE(Nodes().empty());

    // The same labels read through the command another plugin part would send, in the order fixed
    // label, then signboard.
    HostVector<LabelTextRecord> records;
    ASSERT_TRUE(host.SendCommand(u"{C65F127B-0E67-4500-9882-41986E82CC0D}", &records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].objectName, u"北门");
    EXPECT_DOUBLE_EQ(records[0].pixelWidth, 30.0);  // 3 m high at the picture's ratio, 10 pixels a metre
    EXPECT_EQ(records[1].objectName, u"东门牌");
    EXPECT_DOUBLE_EQ(records[1].pixelHeight, 40.0);
    // Half the 3 m width left of the anchor: 10 - 1.5 = 8.5. The height stays at the anchor's 0,
    // so the board stands on its point.
    EXPECT_EQ(records[1].corner1, AcGePoint3d(8.5, 0.0, 0.0));
}

TEST_F(ReloadTest, ThreeDimensionalModeBuildsModelsTurnedToTheCamera) {
    Listener().otherLabelMode = true;
    PutPicture("board.png");
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    Report(SignboardNode(u"东门牌", Board(u"board.png", 10.0, 0.0, 0.0)));

    ASSERT_TRUE(Send(kReload));

    EXPECT_EQ(CurrentLayer(), u"Work");
    EXPECT_TRUE(PicturesIn(u"FixedLabel").empty());
    EXPECT_TRUE(PicturesIn(u"Signboard").empty());
    ASSERT_EQ(Registry().labelModels.size(), 2u);
    ASSERT_EQ(Nodes().size(), 2u);
    for (const KORAXAppLabel::LabelModelRecord& model : Registry().labelModels) {
        const korax::host::SceneObject& node = Node(model.objectId);
        // Exactly one transform shows that the reload itself places a new model, without waiting
        // for a later frame, and does so once.
        EXPECT_EQ(Transforms(model.objectId), 1u);
        EXPECT_FALSE(node.hidden);
        // Facing the camera at (0, -100, 0): local x along +x, local y along +z.
        const AcGeMatrix3d& m = node.transform;
        // The first column of the matrix is local x and the second is local y. Only m(0, 0) and
        // m(2, 1) may be non-zero in them, and their equality below means the label is scaled
        // evenly, not stretched.
        EXPECT_NEAR(m(1, 0), 0.0, 1e-12);
        EXPECT_NEAR(m(2, 0), 0.0, 1e-12);
        EXPECT_NEAR(m(0, 1), 0.0, 1e-12);
        EXPECT_NEAR(m(1, 1), 0.0, 1e-12);
        EXPECT_GT(m(0, 0), 0.0);
        EXPECT_NEAR(m(2, 1), m(0, 0), 1e-9);
        // Its left edge is the picture's height on screen.
        const AcGePoint3d bottom = Project(m * model.bottomLeft).screen;
        const AcGePoint3d top = Project(m * model.topLeft).screen;
        // Screen y runs downwards as a fraction of the view, so bottom minus top is positive and
        // times 600 gives pixels.
        EXPECT_NEAR((bottom.y - top.y) * 600.0, model.pictureHeight, 1e-9);
    }
    ASSERT_EQ(Registry().signboardModels.size(), 1u);
    const KORAXAppLabel::SignboardModelEntry& entry = Registry().signboardModels.begin()->second;
    // The template keeps the untransformed rectangle while the current node holds the placed one.
    // Were they equal, the placement would not have reached the signboard's entry.
    EXPECT_NE(entry.CurrentNode(), entry.TemplateNode());
}

// Signboards of one size share their template body: every node the host gets is still named for
// its own id and holds its own label's rectangle, and a signboard's template is that node, after
// more sizes than a reload keeps at once, and also when a reload runs inside one of the calls.
TEST_F(ReloadTest, EveryModelNodeIsNamedForItselfAndHoldsItsOwnRectangle) {
    Listener().otherLabelMode = true;
    PutPicture("board.png");
    // Ten boards in six distinct sizes. 3 x 4 returns after four other sizes and again at the end,
    // so a shared body is asked for both while it may still be kept and after others have pushed
    // in.
    const double sizes[][2] = {{3, 4}, {5, 4}, {3, 2}, {1, 1}, {6, 3},
                               {3, 4}, {5, 4}, {2, 7}, {3, 2}, {3, 4}};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        CLabelProc::PicLabel board = Board(u"board.png", static_cast<double>(i), 0.0, 0.0);
        board.width = sizes[i][0];
        board.height = sizes[i][1];
        // Gives the boards distinct names, from A to J after the common character, so no two nodes
        // share one.
        Report(SignboardNode(u"牌" + std::u16string(1, static_cast<char16_t>(u'A' + i)), board));
    }
    for (const char16_t* text : {u"北门", u"北门东侧", u"北门"})
        Report(FixedLabelNode(text, Fixed(text, 0.0, 0.0, 0.0)));

    // The host's node of every model is the node made for it afresh, and a signboard's template
    // is that node.
    const auto expectOwnNodes = [&](size_t models) {
        KORAXAppLabel::LabelRegistry& registry = Registry();
        ASSERT_EQ(registry.labelModels.size(), models);
        for (size_t i = 0; i < registry.labelModels.size(); ++i) {
            SCOPED_TRACE(i);
            const KORAXAppLabel::LabelModelRecord& model = registry.labelModels[i];
            const SceneModelNode& held = Node(model.objectId).node;
            // The whole node is compared, name and mesh together, so a shared body that kept
            // another label's id or another label's size fails here.
            EXPECT_EQ(held, KORAXAppLabel::MakeLabelNode(model.objectId, model.edge.y, model.topLeft.y));
            const KORAXAppLabel::SignboardModelEntry* entry = registry.SignboardModelOf(i);
            // A signboard must have an entry and a fixed label must not; checking both directions
            // also catches an index that has slipped by one kind.
            ASSERT_EQ(entry != nullptr, model.kind == KORAXAppLabel::LabelKind::Signboard);
            if (entry) {
                EXPECT_EQ(entry->TemplateNode(), held);
            }
        }
    };
    ASSERT_TRUE(Send(kReload));
    expectOwnNodes(std::size(sizes) + 3);

    // Three fixed labels are added first, so the fourth AddModelNode call is the first
    // signboard's. The flag is set before the nested send, because the inner reload makes the same
    // host calls and comes back through this callback.
    int added = 0;
    bool inner = false;
    host.DuringCalls([&](const korax::host::JournalEntry& call) {
        if (call.operation == "p5.AddModelNode" && ++added == 4 && !inner) {
            inner = true;
            Send(kReload);
        }
    });
    const size_t before = host.AddedSceneObjects().size();
    ASSERT_TRUE(Send(kReload));
    // The callback holds references to locals of this test, so it is taken off as soon as the
    // reload it watches is over.
    host.DuringCalls(nullptr);
    ASSERT_TRUE(inner);
    const auto& addedObjects = host.AddedSceneObjects();
    // Goes through the nodes added during both reloads, not just those still in the registry, so a
    // wrongly named node that was replaced meanwhile is found as well.
    for (size_t i = before; i < addedObjects.size(); ++i) {
        if (addedObjects[i].kind != korax::host::SceneObjectKind::ModelNode) continue;
        EXPECT_EQ(addedObjects[i].node.name, GuidToString(addedObjects[i].id));
    }
    // The inner reload built every label; the outer one goes on with the signboards from the
    // first, whose node the host had got when the inner one began.
    expectOwnNodes(2 * std::size(sizes) + 3);
}

TEST(FixedLabelGroupName, IsTheNameBeforeTheLastDotOfBlockLabelNames) {
    const struct {
        const char16_t* name;
        const char16_t* group;
    } cases[] = {
        {u"园区.三维块标注组.北门", u"园区.三维块标注组"},
        {u"三维块标注.北门.东侧", u"三维块标注.北门"},
        {u"三维块标注北门", u""},
        {u"园区.北门", u""},
        {u"", u""},
        {u"三维块标注.", u"三维块标注"},
    };
    // Two conditions must hold for a group: the name contains the block label text, and it has a
    // dot. With either missing the result is empty, and a trailing dot still yields what stands
    // before it.
    for (const auto& c : cases) {
        EXPECT_EQ(KORAXAppLabel::FixedLabelGroupName(c.name), c.group) << CString(c.name).ToUtf8();
    }
}

TEST_F(ReloadTest, ABlockLabelsGroupModelFollowsItsPicture) {
    ScreenMode();
    Report(FixedLabelNode(u"园区.三维块标注组.北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    // The camera is at y = -100 looking along +y, so a label at y = -200 is behind it. Its name
    // also lacks the block label text, so it must get no group model.
    Report(FixedLabelNode(u"园区.背后", Fixed(u"背后", 0.0, -200.0, 0.0)));
    ASSERT_TRUE(Send(kReload));
    ASSERT_EQ(Registry().placedLabels.size(), 2u);
    EXPECT_TRUE(Registry().placedLabels.Record(0).hasNode);
    EXPECT_EQ(Registry().placedLabels.Strings(0).nodeName, u"园区.三维块标注组");
    EXPECT_FALSE(Registry().placedLabels.Record(1).hasNode);
    // Just the last entry counts, because the model may be switched more than once during a
    // reload; what matters is the state it is left in.
    const auto shown = host.Journal().ModelHides();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().name, u"园区.三维块标注组");
    EXPECT_FALSE(shown.back().hidden);
    // The label behind the camera is placed out of view.
    EXPECT_DOUBLE_EQ(PicturesIn(u"FixedLabel")[1]->picture.position.x, -2.0);
}

TEST_F(ReloadTest, AMissingPictureWithoutACopyIsStillBuilt) {
    ScreenMode();
    PutPicture("board.png");
    // No copy is passed with the node, so there is nothing the file could be restored from once it
    // is gone.
    Report(SignboardNode(u"东门牌", Board(u"board.png", 0.0, 0.0, 0.0)));
    ASSERT_TRUE(Send(kReload));
    ASSERT_EQ(SignboardPictures(), 1u);

    // The file goes, the cached picture stays: the signboard is built from the cache.
    fs::remove(PictureFolder() / "board.png");
    ASSERT_TRUE(Send(kReload));
    EXPECT_EQ(SignboardPictures(), 1u);
    EXPECT_FALSE(fs::exists(PictureFolder() / "board.png"));
}

TEST_F(ReloadTest, AnEmptyCopyOfAMissingPictureSkipsTheSignboardAndWritesNothing) {
    ScreenMode();
    PutPicture("board.png");
    Report(SignboardNode(u"先", Board(u"board.png", 0.0, 0.0, 0.0)));
    ASSERT_TRUE(Send(kReload));
    ASSERT_EQ(SignboardPictures(), 1u);

    fs::remove(PictureFolder() / "board.png");
    // A copy that is present but has no bytes is treated differently from no copy at all: the
    // signboard is dropped even though its picture is still cached, where the test above builds it
    // from the cache.
    const std::vector<uint8_t> empty;
    Send(0x6000001d);  // start-up forgets the nodes, not the cached picture
    Report(SignboardNode(u"后", Board(u"board.png", 0.0, 0.0, 0.0), &empty));
    ASSERT_TRUE(Send(kReload));
    EXPECT_EQ(SignboardPictures(), 0u);
    EXPECT_TRUE(Registry().hoverList.empty());
    // Nothing may be written for an empty copy, not even a file of zero length that a later reload
    // would find.
    EXPECT_TRUE(fs::is_empty(PictureFolder()));
}

TEST_F(ReloadTest, AMissingPictureIsRestoredFromTheDocumentsCopy) {
    ScreenMode();
    const std::vector<uint8_t> bytes = ReadBytes(SamplePicture());
    // The name has one folder level that does not exist yet, written with a Windows separator;
    // restoring has to create that level and map the separator to the native one.
    Report(SignboardNode(u"东门牌", Board(u"新建\\board.png", 0.0, 0.0, 0.0), &bytes));
    ASSERT_TRUE(Send(kReload));

    const fs::path restored = PictureFolder() / "新建" / "board.png";
    EXPECT_EQ(ReadBytes(restored), bytes);
    // Comparing the full listing also proves that no temporary file from the write remains.
    EXPECT_EQ(FilesUnder(PictureFolder()),
              (std::set<std::string>{restored.parent_path().string(), restored.string()}));
    EXPECT_EQ(SignboardPictures(), 1u);

    // Two missing folder levels: the one-level folder creation cannot help; skipped, nothing left.
    Send(0x6000001d);
    Report(SignboardNode(u"深", Board(u"一\\二\\board.png", 0.0, 0.0, 0.0), &bytes));
    ASSERT_TRUE(Send(kReload));
    EXPECT_EQ(SignboardPictures(), 0u);
    // The attempt must not leave the first of the two levels behind either.
    EXPECT_FALSE(fs::exists(PictureFolder() / "一"));
}

TEST_F(ReloadTest, APictureNamedInAnotherCaseOfAnyLetterIsFoundNotRestoredAgain) {
    ScreenMode();
    const std::vector<uint8_t> bytes = ReadBytes(SamplePicture());
    fs::create_directories(PictureFolder());
    korax::test::WriteBytes(PictureFolder() / "Łódź-Σπίτι.png", bytes);
    // The case of the letters is swapped throughout, Polish and Greek ones included, so folding
    // only ASCII letters would miss the file and write the copy beside it under the second name.
    Report(SignboardNode(u"城", Board(u"łÓDŹ-σΠΊΤΙ.PNG", 0.0, 0.0, 0.0), &bytes));
    ASSERT_TRUE(Send(kReload));
    EXPECT_EQ(SignboardPictures(), 1u);
    EXPECT_EQ(FilesUnder(PictureFolder()),
              (std::set<std::string>{(PictureFolder() / "Łódź-Σπίτι.png").string()}));
}

TEST_F(ReloadTest, ACopyIsNeverWrittenOutsideThePictureFolder) {
    ScreenMode();
    const std::vector<uint8_t> bytes = ReadBytes(SamplePicture());
    const std::string outside = host.Home().string() + "/escape.png";
    const std::u16string outsideWindows = FromNativePath(outside).Str();
    // Covers climbing with either separator, climbing after a real-looking folder, a drive path, a
    // path from the root in both spellings, and a colon inside the name.
    const std::u16string names[] = {
        u"..\\..\\..\\escape.png",
        u"sub\\..\\..\\..\\..\\escape.png",
        u"../../../escape.png",
        outsideWindows,                    // Z:\...\escape.png
        outsideWindows.substr(2),          // \...\escape.png
        CString::FromUtf8(outside).Str(),  // /.../escape.png
        u"board.png:stream",
    };
    // A full listing before and after catches a copy that lands anywhere under the home folder,
    // not just at the one expected path.
    std::set<std::string> before = FilesUnder(host.Home());
    for (const std::u16string& name : names) {
        // Forgets the node of the round before, so each round's result belongs to its own name
        // alone.
        Send(0x6000001d);
        Report(SignboardNode(u"外", Board(CString(name).GetString(), 0.0, 0.0, 0.0), &bytes));
        ASSERT_TRUE(Send(kReload));
        EXPECT_EQ(SignboardPictures(), 0u) << CString(name).ToUtf8();
        EXPECT_FALSE(fs::exists(outside)) << CString(name).ToUtf8();
    }
    // The settings files may appear on first use; nothing else does.
    std::set<std::string> after = FilesUnder(host.Home());
    std::erase_if(after, [](const std::string& f) { return f.ends_with(".ini"); });
    std::erase_if(before, [](const std::string& f) { return f.ends_with(".ini"); });
    EXPECT_EQ(after, before);
}

TEST(PictureNames, OnlyNamesInsideTheirFolderAreContained) {
    const struct {
        const char16_t* name;
        bool contained;
    } cases[] = {
        {u"a.png", true},
        {u"sub\\a.png", true},
        {u"sub/a.png", true},
        {u"a..b.png", true},
        {u"..a.png", true},
        {u"a\\..b\\c.png", true},
        {u"", false},
        {u"\\a.png", false},
        {u"/a.png", false},
        {u"\\\\server\\a.png", false},
        {u"C:a.png", false},
        {u"Z:\\a.png", false},
        {u"a.png:stream", false},
        {u"..", false},
        {u"..\\a.png", false},
        {u"a\\..\\b.png", false},
        {u"a/../b.png", false},
        {u"a\\..", false},
    };
    // A component that is exactly two dots is refused wherever it stands, even where the path
    // would end inside the folder again, as in a\..\b.png. Dots within a longer component are
    // ordinary characters. A leading separator or a colon also refuses the name.
    for (const auto& c : cases) {
        EXPECT_EQ(KORAXAppLabel::IsContainedPictureName(c.name), c.contained) << CString(c.name).ToUtf8();
    }
}

class PictureFileTest : public ::testing::Test {
  protected:
    CString Windows(const fs::path& path) const { return FromNativePath(path.string()); }
    HostVector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) const {
        return HostVector<uint8_t>(bytes);
    }
    TempFolder temp{"picture"};
    // Initialised from temp, so it has to stay declared after it: members are built in declaration
    // order.
    const fs::path folder = temp.path();
};

TEST_F(PictureFileTest, ReplacesThePictureWholeAndLeavesNoTemporaryFile) {
    const fs::path target = folder / "a.png";
    // Longer than the three new bytes, so a write over the old contents without cutting them off
    // would leave a tail. The temporary stream closes at the end of the statement, before the
    // picture is written.
    std::ofstream(target) << "old contents that are longer";
    ASSERT_TRUE(KORAXAppLabel::WritePictureFile(Windows(target), Bytes({1, 2, 3})));
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(PictureFileTest, AFailedWriteLeavesNothingBehind) {
    // The target is a folder with a file in it: the bytes are written, the rename is refused.
    const fs::path target = folder / "taken.png";
    fs::create_directories(target);
    std::ofstream(target / "inside") << "kept";
    EXPECT_FALSE(KORAXAppLabel::WritePictureFile(Windows(target), Bytes({1, 2, 3})));
    EXPECT_TRUE(fs::is_directory(target));
    // The iterator is not recursive: the one entry is the folder taken.png itself, which means the
    // temporary file was removed after the refused rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A folder that does not exist: nothing can be opened, nothing is made.
    EXPECT_FALSE(KORAXAppLabel::WritePictureFile(Windows(folder / "none" / "a.png"), Bytes({1})));
    EXPECT_FALSE(fs::exists(folder / "none"));
}

TEST_F(ReloadTest, APendingReloadHidesTheConfiguredModelsAndOnlyThatOne) {
    Listener().otherLabelMode = true;
    PutPicture("board.png");
    Report(SignboardNode(u"北门牌", Board(u"board.png", 0.0, 0.0, 0.0)));
    Report(SignboardNode(u"西门牌", Board(u"board.png", 5.0, 0.0, 0.0)));
    Report(SignboardNode(u"南楼", Board(u"board.png", -5.0, 0.0, 0.0)));
    // Two entries separated by a semicolon, each matching a part of a name: the first covers 北门牌
    // and the second 南楼, while 西门牌 matches neither and must stay visible.
    std::ofstream(host.Home() / "config.ini") << "[HideLayer]\nLayerName=北门;南\n";

    ASSERT_TRUE(Send(kDocumentOpened));
    ASSERT_TRUE(Send(kReload));
    ASSERT_EQ(Registry().labelModels.size(), 3u);
    for (size_t i = 0; i < Registry().labelModels.size(); ++i) {
        const KORAXAppLabel::LabelModel model = Registry().labelModels.Model(i);
        const bool configured = model.name != u"西门牌";
        EXPECT_EQ(model.hidden, configured) << model.name.ToUtf8();
        // The registry's flag and the host's node have to agree, since the distance rule reads the
        // flag on later frames and would otherwise show the node again.
        EXPECT_EQ(Node(model.objectId).hidden, configured) << model.name.ToUtf8();
    }

    ASSERT_TRUE(Send(kReload));  // the pending flag was consumed
    for (const KORAXAppLabel::LabelModelRecord& model : Registry().labelModels) {
        EXPECT_FALSE(model.hidden);
        EXPECT_FALSE(Node(model.objectId).hidden);
    }
}

TEST_F(ReloadTest, ReloadingTwiceGivesTheSameLabelsInNewObjects) {
    ScreenMode();
    PutPicture("board.png");
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    Report(SignboardNode(u"东门牌", Board(u"board.png", 10.0, 0.0, 0.0)));
    ASSERT_TRUE(Send(kReload));
    // Copies the objects instead of keeping the host's pointers, because the next reload deletes
    // the objects those point to.
    const auto held = [this](const std::u16string& layer) {
        std::vector<korax::host::ScreenObject> objects;
        for (const auto* object : PicturesIn(layer)) objects.push_back(*object);
        return objects;
    };
    const auto firstFixed = held(u"FixedLabel");
    const auto firstBoards = held(u"Signboard");
    ASSERT_TRUE(Send(kReload));
    ASSERT_EQ(PicturesIn(u"FixedLabel").size(), 1u);
    ASSERT_EQ(PicturesIn(u"Signboard").size(), 1u);
    for (const auto& first : {firstFixed, firstBoards}) {
        for (const auto& picture : first) EXPECT_EQ(host.ScreenObject(picture.id), nullptr);
    }
    // Reduces the objects to their picture data, leaving out the ids, which must differ between
    // the two reloads.
    const auto items = [](const std::vector<korax::host::ScreenObject>& objects) {
        std::vector<PictureItem> found;
        for (const auto& object : objects) found.push_back(object.picture);
        return found;
    };
    EXPECT_EQ(items(held(u"FixedLabel")), items(firstFixed));
    EXPECT_EQ(items(held(u"Signboard")), items(firstBoards));
}

TEST_F(ReloadTest, WithoutTheScreenServiceNothingHappens) {
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    HostInterfaceTable partial = host.Host().Table();
    partial.screenObjects = nullptr;
    EntryCommand command;
    command.code = 3;
    command.argument = &partial;
    ASSERT_TRUE(KORAXAPPEntryPoint(&command));
    // Taken after the new table has been handed over, so that only calls made by the two functions
    // below are counted.
    const size_t mark = host.Mark();
    EXPECT_FALSE(KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), Listener(), false));
    EXPECT_FALSE(KORAXAppLabel::RefreshView(KORAXAppLabel::CurrentPluginContext(), Listener()));
    EXPECT_TRUE(host.JournalSince(mark).Calls().empty());
    // The reported node survives the refused reload, so a later one with the service present can
    // still build its label.
    EXPECT_EQ(Registry().fixedLabelNodes.size(), 1u);
}

TEST_F(ReloadTest, ARefreshAfterTheViewWasResizedIsAReload) {
    ScreenMode();
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    ASSERT_TRUE(Send(kReload));
    const GUID before = Registry().placedLabels.Record(0).objectId;

    // With the size unchanged the refresh keeps the picture object and moves it once.
    ASSERT_TRUE(Send(kViewChanged));
    EXPECT_EQ(Registry().placedLabels.Record(0).objectId, before);
    EXPECT_EQ(Moves(before), 1u);

    const uint64_t created = host.Journal().Count("p4.CreateLayer");
    host.Environment().SetViewSize(1000, 700);
    ASSERT_TRUE(Send(kViewChanged));
    EXPECT_GE(host.Journal().Count("p4.CreateLayer"), created + 2);  // both label layers, made anew
    EXPECT_EQ(host.ScreenObject(before), nullptr);
    ASSERT_EQ(PicturesIn(u"FixedLabel").size(), 1u);
    // The new picture is created at its final place, so the refresh must not go on to move it
    // after having turned into a reload.
    EXPECT_EQ(Moves(PicturesIn(u"FixedLabel")[0]->id), 0u);
    // The reload records the size it was made for; without that, each following refresh would see
    // a difference and reload again.
    EXPECT_EQ(Listener().lastClientWidth, 1000);
    EXPECT_EQ(Listener().lastClientHeight, 700);
}

TEST_F(ReloadTest, OnlyTheFirstRefreshPassReplacesTheNorthArrow) {
    ASSERT_TRUE(Send(kReload));
    const GUID afterReload = KORAXAppLabel::GetNorthArrowId();
    ASSERT_FALSE(IsNullGuid(afterReload));

    // The first pass after a reload makes a new arrow and removes the old one from the host; the
    // passes after it only turn the arrow they find.
    ASSERT_TRUE(Send(kViewChanged));
    const GUID afterFirstPass = KORAXAppLabel::GetNorthArrowId();
    EXPECT_NE(afterFirstPass, afterReload);
    EXPECT_EQ(host.ScreenObject(afterReload), nullptr);

    const uint64_t turns = host.Journal().Count("p4.SetPictureTransform");
    // Moves the camera from the south side to the east side, so the arrow has a new direction to
    // take.
    camera.eye = AcGePoint3d(100.0, 0.0, 0.0);
    ASSERT_TRUE(Send(kViewChanged));
    EXPECT_EQ(KORAXAppLabel::GetNorthArrowId(), afterFirstPass);
    EXPECT_EQ(host.Journal().Count("p4.SetPictureTransform"), turns + 1);

    // A reload always replaces it.
    ASSERT_TRUE(Send(kReload));
    EXPECT_NE(KORAXAppLabel::GetNorthArrowId(), afterFirstPass);
}

}  // namespace

// The style file edited from outside while a reload runs: every rendering after the edit, the
// next label's and the second rendering of the same label alike, has the colour the file has.
TEST_F(ReloadTest, AStyleFileEditedDuringAReloadAppliesToEveryRenderingAfterTheEdit) {
    ScreenMode();
    Report(FixedLabelNode(u"一", Fixed(u"一", 0.0, 0.0, 0.0)));
    Report(FixedLabelNode(u"二", Fixed(u"二", 0.0, 0.0, 0.0)));
    const fs::path style = ToNativePath(KORAXAppLabel::GetLabelStyleFilePath().View());
    // Binary mode keeps the line ends exactly as given, and truncation drops the former contents.
    // Both colour values used are one character long, so the file's size does not change with
    // them.
    const auto put = [](const fs::path& file, const char* colorG) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << "[LabelParameter]\r\nColorG=" << colorG << "\r\n";
    };
    // Text colour bytes red, green, blue, alpha: ColorG 0 and 9 with red and blue at their 255.
    const std::string magenta = korax::host::Hex(0xFFFF00FFu);
    const std::string pink = korax::host::Hex(0xFFFF09FFu);
    // Expected once the file is gone: green is back at 255 with the other colours, so the value
    // read earlier must not live on.
    const std::string white = korax::host::Hex(0xFFFFFFFFu);
    struct Case {
        const char* name;
        const char* during;  // the call inside which the file changes (its first one)
        std::function<void()> edit;
        std::vector<std::string> colours;  // of the four renderings, in order
    };
    // Two labels rendered twice each give four renderings. The first AddPicture call comes after
    // both renderings of the first label, so an edit there changes the last two; the first
    // AddTexture call comes between them, so an edit there already changes the second.
    const Case cases[] = {
        {"rewritten in place, same size, between two labels",
         "p4.AddPicture",
         [&] { put(style, "9"); },
         {magenta, magenta, pink, pink}},
        {"replaced by a rename, between the two renderings of a label",
         "p5.AddTexture",
         [&] {
             // Written beside the style file first, so the rename swaps in a different file in one
             // step instead of changing the old one.
             put(style.string() + ".new", "9");
             fs::rename(style.string() + ".new", style);
         },
         {magenta, pink, pink, pink}},
        {"removed, between two labels",
         "p4.AddPicture",
         [&] { fs::remove(style); },
         {magenta, magenta, white, white}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(style, "0");
        // Makes sure the measured reload starts with the style already in memory; otherwise it
        // could pass merely by reading the file for the first time.
        ASSERT_TRUE(Send(kReload));  // read, and kept, as it stands
        bool edited = false;
        host.DuringCalls([&](const korax::host::JournalEntry& call) {
            if (!edited && call.operation == c.during) {
                edited = true;
                c.edit();
            }
        });
        const size_t mark = host.Mark();
        ASSERT_TRUE(Send(kReload));
        host.DuringCalls(nullptr);
        const auto renders = host.JournalSince(mark).Entries("p5.RenderTextImage");
        ASSERT_EQ(renders.size(), c.colours.size());
        for (size_t i = 0; i < renders.size(); ++i) {
            EXPECT_NE(renders[i]->arguments.find("colour " + c.colours[i] + " "), std::string::npos)
                << i << ": " << renders[i]->arguments;
        }
    }
}
