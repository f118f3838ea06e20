/*
 * Checks how stored label nodes become visible labels and what a view change does to them later.
 * Nodes are reported to the listener, a reload message decodes them, and the outcome is read from
 * the registry and the fake host: pictures in two layers in screen mode, models turned to the
 * camera when otherLabelMode is set. Other tests follow the picture of a signboard, which can come
 * from the library folder, the cache or the copy stored in the document. Two helpers of that path,
 * the name check and the file writer, are also tested alone.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/paths.h"
#include "plugin/labels/reload.h"
#include "plugin/overlays/north_arrow.h"
#include "plugin/settings/settings_store.h"
#include "sdk/entry_point.h"
#include "tests/labels/labels_fixture.h"

using KORAXAppLabel::CLabelProc;
namespace fs = std::filesystem;

namespace labels_test {
namespace {

// kReload rebuilds the labels, kViewChanged refreshes those that exist, and kDocumentOpened marks
// the next reload as one that hides the configured models.
constexpr uint32_t kReload = 0x60000002;
constexpr uint32_t kDocumentOpened = 0x60000018;
constexpr uint32_t kViewChanged = 0x60000008;

CLabelProc::FixedLabel Fixed(const char16_t* text, double x, double y, double z) {
    CLabelProc::FixedLabel label;
    label.text = text;
    label.x = x;
    label.y = y;
    label.z = z;
    return label;
}

// 3 x 4 m makes a 30 x 40 pixel picture at 10 pixels a metre, the size the screen mode test
// expects.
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

// The walk lists folders as well as files, so an unexpected empty folder shows up in a comparison
// too.
std::set<std::string> FilesUnder(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) files.insert(entry.path().string());
    return files;
}

class ReloadTest : public LabelsTest {
  protected:
    void SetUp() override {
        Start();
        // The view's own layer, current before every reload.
        host.layers[u"Work"] = HeldLayer{true, 1};
        host.currentLayer = u"Work";
    }
    void ScreenMode() { Listener().otherLabelMode = false; }
    size_t SignboardPictures() const { return host.PicturesIn(u"Signboard").size(); }
};

TEST_F(ReloadTest, ScreenModePlacesEveryDecodableLabelInItsLayerAndRestoresTheCurrentLayer) {
    ScreenMode();
    PutPicture("board.png");
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    // Four of the six nodes cannot give a label: empty text, no buffer, a buffer cut to one byte,
    // and a signboard without a picture name. The reload must skip them one by one and still
    // succeed.
    Report(FixedLabelNode(u"空白", Fixed(u"", 0.0, 0.0, 0.0)));
    SceneModelNode noBuffer = FixedLabelNode(u"无数据", Fixed(u"x", 0, 0, 0));
    noBuffer.data.buffers.clear();
    Report(noBuffer);
    SceneModelNode truncated = FixedLabelNode(u"残缺", Fixed(u"x", 0, 0, 0));
    truncated.data.buffers[0].resize(1);
    Report(truncated);
    Report(SignboardNode(u"东门牌", Board(u"board.png", 10.0, 0.0, 0.0)));
    Report(SignboardNode(u"无图牌", Board(u"", 10.0, 0.0, 0.0)));

    ASSERT_TRUE(Send(kReload));

    EXPECT_EQ(host.currentLayer, u"Work");
    ASSERT_TRUE(host.layers.count(u"FixedLabel"));
    ASSERT_TRUE(host.layers.count(u"Signboard"));
    EXPECT_TRUE(host.layers[u"FixedLabel"].visible);
    EXPECT_EQ(host.layers[u"FixedLabel"].order, 10);
    EXPECT_TRUE(host.layers[u"Signboard"].visible);
    EXPECT_EQ(host.layers[u"Signboard"].order, 20);

    const auto fixed = host.PicturesIn(u"FixedLabel");
    ASSERT_EQ(fixed.size(), 1u);
    // Two characters of 10 x 20 pixels at the view's centre.
    EXPECT_NEAR(fixed[0]->item.position.x, 0.5, 1e-12);
    EXPECT_NEAR(fixed[0]->item.position.y, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(fixed[0]->item.width, 20.0 / 800.0);
    EXPECT_DOUBLE_EQ(fixed[0]->item.height, 20.0 / 600.0);
    EXPECT_EQ(fixed[0]->item.mode, 7u);

    const auto boards = host.PicturesIn(u"Signboard");
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_DOUBLE_EQ(boards[0]->item.height, 40.0 / 600.0);
    EXPECT_DOUBLE_EQ(boards[0]->item.width, 30.0 / 800.0);
    EXPECT_GT(boards[0]->item.position.x, 0.5);

    ASSERT_EQ(Registry().placedLabels.size(), 2u);
    // Of the two placed labels the signboard alone enters the hover list; the fixed label is left
    // out.
    ASSERT_EQ(Registry().hoverList.size(), 1u);
    EXPECT_EQ(Registry().hoverList.front().name, u"东门牌");
    EXPECT_TRUE(Registry().labelModels.empty());
    EXPECT_TRUE(host.nodes.empty());

    // The host asks for the placed labels by command id, and the listener fills the vector the
    // payload points to, which must outlive the call.
    HostVector<LabelTextRecord> records;
    HostMessage command;
    command.code = 0xb00003ea;
    command.commandId = KORAXAppLabel::ParseGuid(u"{C65F127B-0E67-4500-9882-41986E82CC0D}");
    command.payload = &records;
    ASSERT_TRUE(Listener().OnMessage(&command));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].objectName, u"北门");
    EXPECT_DOUBLE_EQ(records[0].pixelWidth, 30.0);  // 3 m high at the picture's ratio, 10 pixels a metre
    EXPECT_EQ(records[1].objectName, u"东门牌");
    EXPECT_DOUBLE_EQ(records[1].pixelHeight, 40.0);
    // corner1 lies half the width left of the anchor, at the anchor's height: 10 - 3 / 2 = 8.5.
    EXPECT_EQ(records[1].corner1, AcGePoint3d(8.5, 0.0, 0.0));
}

TEST_F(ReloadTest, ThreeDimensionalModeBuildsModelsTurnedToTheCamera) {
    Listener().otherLabelMode = true;
    PutPicture("board.png");
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    Report(SignboardNode(u"东门牌", Board(u"board.png", 10.0, 0.0, 0.0)));

    ASSERT_TRUE(Send(kReload));

    EXPECT_EQ(host.currentLayer, u"Work");
    EXPECT_TRUE(host.PicturesIn(u"FixedLabel").empty());
    EXPECT_TRUE(host.PicturesIn(u"Signboard").empty());
    ASSERT_EQ(Registry().labelModels.size(), 2u);
    ASSERT_EQ(host.nodes.size(), 2u);
    for (const KORAXAppLabel::LabelModel& model : Registry().labelModels) {
        const HeldNode& node = host.nodes.at(model.objectId);
        // One transform means the reload itself runs the update pass once, so new models face the
        // camera without waiting for a frame.
        EXPECT_EQ(node.transforms, 1);
        EXPECT_FALSE(node.hidden);
        // Facing the camera at (0, -100, 0): local x along +x, local y along +z.
        const AcGeMatrix3d& m = node.placement;
        EXPECT_NEAR(m(1, 0), 0.0, 1e-12);
        EXPECT_NEAR(m(2, 0), 0.0, 1e-12);
        EXPECT_NEAR(m(0, 1), 0.0, 1e-12);
        EXPECT_NEAR(m(1, 1), 0.0, 1e-12);
        EXPECT_GT(m(0, 0), 0.0);
        EXPECT_NEAR(m(2, 1), m(0, 0), 1e-9);
        // Its left edge is the picture's height on screen.
        AcGePoint3d bottom;
        AcGePoint3d top;
        double depth = 0.0;
        host.Project(m * model.bottomLeft, bottom, depth);
        host.Project(m * model.topLeft, top, depth);
        EXPECT_NEAR((bottom.y - top.y) * 600.0, model.pictureHeight, 1e-9);
    }
    // The fixed label adds no entry here, which is why two models give a count of one. The current
    // node is the turned copy, the template stays as built.
    ASSERT_EQ(Registry().signboardModels.size(), 1u);
    const KORAXAppLabel::SignboardModelEntry& entry = Registry().signboardModels.begin()->second;
    EXPECT_NE(entry.currentNode, entry.templateNode);
}

// A name counts when 三维块标注 occurs in it, and the group is what stands before its last dot:
// 三维块标注.北门.东侧 loses 东侧 and keeps 三维块标注.北门. Without the marker or without a dot the result is
// empty. A trailing dot leaves everything in front of it.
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
    for (const auto& c : cases) {
        EXPECT_EQ(KORAXAppLabel::FixedLabelGroupName(c.name), c.group) << CString(c.name).ToUtf8();
    }
}

TEST_F(ReloadTest, ABlockLabelsGroupModelFollowsItsPicture) {
    ScreenMode();
    Report(FixedLabelNode(u"园区.三维块标注组.北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    // The camera is at y = -100 looking towards +y, so a label at y = -200 lies 100 m behind it.
    // Its picture is still created, at x = -2, outside the 0 to 1 range of the view.
    Report(FixedLabelNode(u"园区.背后", Fixed(u"背后", 0.0, -200.0, 0.0)));
    ASSERT_TRUE(Send(kReload));
    ASSERT_EQ(Registry().placedLabels.size(), 2u);
    EXPECT_TRUE(Registry().placedLabels[0].hasNode);
    EXPECT_EQ(Registry().placedLabels[0].nodeName, u"园区.三维块标注组");
    EXPECT_FALSE(Registry().placedLabels[1].hasNode);
    ASSERT_TRUE(host.modelHidden.count(u"园区.三维块标注组"));
    EXPECT_FALSE(host.modelHidden[u"园区.三维块标注组"]);
    // The label behind the camera is placed out of view.
    EXPECT_DOUBLE_EQ(host.PicturesIn(u"FixedLabel")[1]->item.position.x, -2.0);
}

TEST_F(ReloadTest, AMissingPictureWithoutACopyIsStillBuilt) {
    ScreenMode();
    PutPicture("board.png");
    // Without a second buffer in the node there is nothing to restore, so the second reload must
    // neither fail nor recreate the file.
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
    const std::vector<uint8_t> empty;
    Send(0x6000001d);  // start-up forgets the nodes, not the cached picture
    // A second buffer of zero bytes is not the same as no second buffer: here the signboard is
    // dropped although its picture was cached by the first reload, whereas a node without the
    // buffer is drawn from the cache.
    Report(SignboardNode(u"后", Board(u"board.png", 0.0, 0.0, 0.0), &empty));
    ASSERT_TRUE(Send(kReload));
    EXPECT_EQ(SignboardPictures(), 0u);
    EXPECT_TRUE(Registry().hoverList.empty());
    EXPECT_TRUE(fs::is_empty(PictureFolder()));
}

TEST_F(ReloadTest, AMissingPictureIsRestoredFromTheDocumentsCopy) {
    ScreenMode();
    const std::vector<uint8_t> bytes = ReadBytes(SamplePicture());
    // The backslash separates folder and file, so 新建 has to be created under the picture folder
    // before the copy is written.
    Report(SignboardNode(u"东门牌", Board(u"新建\\board.png", 0.0, 0.0, 0.0), &bytes));
    ASSERT_TRUE(Send(kReload));

    const fs::path restored = PictureFolder() / "新建" / "board.png";
    EXPECT_EQ(ReadBytes(restored), bytes);
    // Exactly one folder and one file: a temporary file left by the write would show here.
    EXPECT_EQ(FilesUnder(PictureFolder()), (std::set<std::string>{restored.parent_path().string(), restored.string()}));
    EXPECT_EQ(SignboardPictures(), 1u);

    // Two missing folder levels: the one-level folder creation cannot help; skipped, nothing left.
    Send(0x6000001d);
    Report(SignboardNode(u"深", Board(u"一\\二\\board.png", 0.0, 0.0, 0.0), &bytes));
    ASSERT_TRUE(Send(kReload));
    EXPECT_EQ(SignboardPictures(), 0u);
    EXPECT_FALSE(fs::exists(PictureFolder() / "一"));
}

TEST_F(ReloadTest, ACopyIsNeverWrittenOutsideThePictureFolder) {
    ScreenMode();
    const std::vector<uint8_t> bytes = ReadBytes(SamplePicture());
    const std::string outside = env.folder + "/escape.png";
    const std::u16string outsideWindows = FromNativePath(outside).Str();
    // The picture folder lies three levels below env.folder (library, Label, Pictures), so three
    // steps up reach env.folder and the file would land at outside; the second name adds sub and
    // one more step for the same place.
    const std::u16string names[] = {
        u"..\\..\\..\\escape.png",
        u"sub\\..\\..\\..\\..\\escape.png",
        u"../../../escape.png",
        outsideWindows,                 // Z:\...\escape.png
        outsideWindows.substr(2),       // \...\escape.png
        CString::FromUtf8(outside).Str(),  // /.../escape.png
        u"board.png:stream",
    };
    std::set<std::string> before = FilesUnder(env.folder);
    for (const std::u16string& name : names) {
        // Start-up forgets the previous node, so each run tests one name.
        Send(0x6000001d);
        Report(SignboardNode(u"外", Board(CString(name).GetString(), 0.0, 0.0, 0.0), &bytes));
        ASSERT_TRUE(Send(kReload));
        // The picture bytes are valid in each run, so the missing signboard comes from the refused
        // name, not from bad data.
        EXPECT_EQ(SignboardPictures(), 0u) << CString(name).ToUtf8();
        EXPECT_FALSE(fs::exists(outside)) << CString(name).ToUtf8();
    }
    // The settings files may appear on first use; nothing else does.
    std::set<std::string> after = FilesUnder(env.folder);
    std::erase_if(after, [](const std::string& f) { return f.ends_with(".ini"); });
    std::erase_if(before, [](const std::string& f) { return f.ends_with(".ini"); });
    EXPECT_EQ(after, before);
}

// Two dots are refused as a whole path part: a..b.png and a\..b\c.png pass, a\..\b.png does not,
// even though it would end inside the folder. An empty name, a leading slash of either kind and
// the names with a colon are refused as well, which covers drive letters and streams.
TEST(PictureNames, OnlyNamesInsideTheirFolderAreContained) {
    const struct {
        const char16_t* name;
        bool contained;
    } cases[] = {
        {u"a.png", true},          {u"sub\\a.png", true},      {u"sub/a.png", true},
        {u"a..b.png", true},       {u"..a.png", true},         {u"a\\..b\\c.png", true},
        {u"", false},              {u"\\a.png", false},        {u"/a.png", false},
        {u"\\\\server\\a.png", false}, {u"C:a.png", false},    {u"Z:\\a.png", false},
        {u"a.png:stream", false},  {u"..", false},             {u"..\\a.png", false},
        {u"a\\..\\b.png", false},  {u"a/../b.png", false},     {u"a\\..", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KORAXAppLabel::IsContainedPictureName(c.name), c.contained) << CString(c.name).ToUtf8();
    }
}

// Tests WritePictureFile without a host or a plug-in start. Each test gets its own temporary
// folder, which the destructor removes with its contents.
class PictureFileTest : public ::testing::Test {
  protected:
    PictureFileTest() {
        std::string pattern = (fs::temp_directory_path() / "korax-picture-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    ~PictureFileTest() override { fs::remove_all(folder); }
    CString Windows(const fs::path& path) const { return FromNativePath(path.string()); }
    HostVector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) const { return HostVector<uint8_t>(bytes); }
    fs::path folder;
};

TEST_F(PictureFileTest, ReplacesThePictureWholeAndLeavesNoTemporaryFile) {
    const fs::path target = folder / "a.png";
    // The old contents are longer than three bytes, so writing over them without replacing the
    // file would leave a tail. The unnamed stream closes at the end of the statement, before the
    // write starts.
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
    // One entry, the target folder itself, means the temporary file was removed after the refused
    // rename.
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
    // Entries are separated by semicolons and match a part of the name: 北门 hides 北门牌, 南 hides 南楼,
    // and 西门牌 matches neither.
    std::ofstream(fs::path(env.folder) / "config.ini") << "[HideLayer]\nLayerName=北门;南\n";

    // Order matters: the opened document sets the pending flag and the next reload uses it up.
    ASSERT_TRUE(Send(kDocumentOpened));
    ASSERT_TRUE(Send(kReload));
    ASSERT_EQ(Registry().labelModels.size(), 3u);
    for (const KORAXAppLabel::LabelModel& model : Registry().labelModels) {
        const bool configured = model.name != u"西门牌";
        EXPECT_EQ(model.hidden, configured) << model.name.ToUtf8();
        EXPECT_EQ(host.nodes.at(model.objectId).hidden, configured) << model.name.ToUtf8();
    }

    ASSERT_TRUE(Send(kReload));  // the pending flag was consumed
    for (const KORAXAppLabel::LabelModel& model : Registry().labelModels) {
        EXPECT_FALSE(model.hidden);
        EXPECT_FALSE(host.nodes.at(model.objectId).hidden);
    }
}

TEST_F(ReloadTest, ReloadingTwiceGivesTheSameLabelsInNewObjects) {
    ScreenMode();
    PutPicture("board.png");
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    Report(SignboardNode(u"东门牌", Board(u"board.png", 10.0, 0.0, 0.0)));
    ASSERT_TRUE(Send(kReload));
    const std::map<GUID, HeldPicture> first = host.pictures;
    ASSERT_TRUE(Send(kReload));
    ASSERT_EQ(host.PicturesIn(u"FixedLabel").size(), 1u);
    ASSERT_EQ(host.PicturesIn(u"Signboard").size(), 1u);
    for (const auto& [id, picture] : host.pictures) {
        if (picture.layer != u"FixedLabel" && picture.layer != u"Signboard") continue;
        EXPECT_FALSE(first.count(id));
    }
    // Ids differ between the two runs, so the items are compared without them. With one picture
    // per layer the map's id order cannot matter.
    const auto itemsIn = [](const std::map<GUID, HeldPicture>& pictures, const std::u16string& layer) {
        std::vector<PictureItem> items;
        for (const auto& [id, picture] : pictures) {
            if (picture.layer == layer) items.push_back(picture.item);
        }
        return items;
    };
    EXPECT_EQ(itemsIn(host.pictures, u"FixedLabel"), itemsIn(first, u"FixedLabel"));
    EXPECT_EQ(itemsIn(host.pictures, u"Signboard"), itemsIn(first, u"Signboard"));
}

TEST_F(ReloadTest, WithoutTheScreenServiceNothingHappens) {
    // Reported while the service is still there; the last check shows that the refused reload did
    // not forget it.
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    HostInterfaceTable partial = table;
    partial.p4 = nullptr;
    EntryCommand command;
    command.code = 3;
    command.argument = &partial;
    ASSERT_TRUE(KORAXAPPEntryPoint(&command));
    host.calls.clear();
    EXPECT_FALSE(KORAXAppLabel::ReloadLabels(Listener(), false));
    EXPECT_FALSE(KORAXAppLabel::RefreshView(Listener()));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Registry().fixedLabelNodes.size(), 1u);
}

TEST_F(ReloadTest, ARefreshAfterTheViewWasResizedIsAReload) {
    ScreenMode();
    Report(FixedLabelNode(u"北门", Fixed(u"北门", 0.0, 0.0, 0.0)));
    ASSERT_TRUE(Send(kReload));
    const GUID before = Registry().placedLabels.at(0).objectId;

    // The size is unchanged, so the refresh moves the existing picture: same id, one move.
    ASSERT_TRUE(Send(kViewChanged));
    EXPECT_EQ(Registry().placedLabels.at(0).objectId, before);
    EXPECT_EQ(host.pictures.at(before).moves, 1);

    const int created = host.CountCalls("p4.CreateLayer");
    // 1000 x 700 differs from the remembered 800 x 600, which turns the same message into a
    // reload. The old object is gone, the new one has not been moved, and the new size is
    // remembered for the next comparison.
    env.clientRect = RECT{0, 0, 1000, 700};
    ASSERT_TRUE(Send(kViewChanged));
    EXPECT_GE(host.CountCalls("p4.CreateLayer"), created + 2);  // both label layers, made anew
    EXPECT_FALSE(host.pictures.count(before));
    ASSERT_EQ(host.PicturesIn(u"FixedLabel").size(), 1u);
    EXPECT_EQ(host.PicturesIn(u"FixedLabel")[0]->moves, 0);
    EXPECT_EQ(Listener().lastClientWidth, 1000);
    EXPECT_EQ(Listener().lastClientHeight, 700);
}

TEST_F(ReloadTest, OnlyTheFirstRefreshPassReplacesTheNorthArrow) {
    ASSERT_TRUE(Send(kReload));
    const GUID afterReload = KORAXAppLabel::GetNorthArrowId();
    ASSERT_FALSE(IsNullGuid(afterReload));

    // The first refresh after a reload creates the arrow anew and removes the old picture; the
    // next one keeps it and turns it.
    ASSERT_TRUE(Send(kViewChanged));
    const GUID afterFirstPass = KORAXAppLabel::GetNorthArrowId();
    EXPECT_NE(afterFirstPass, afterReload);
    EXPECT_FALSE(host.pictures.count(afterReload));

    const int turns = host.CountCalls("p4.SetPictureTransform");
    host.camera.eye = AcGePoint3d(100.0, 0.0, 0.0);
    ASSERT_TRUE(Send(kViewChanged));
    EXPECT_EQ(KORAXAppLabel::GetNorthArrowId(), afterFirstPass);
    EXPECT_EQ(host.CountCalls("p4.SetPictureTransform"), turns + 1);

    // A reload always replaces it.
    ASSERT_TRUE(Send(kReload));
    EXPECT_NE(KORAXAppLabel::GetNorthArrowId(), afterFirstPass);
}

}  // namespace
}  // namespace labels_test
