// The host's census of the labels it shows, taken after the real plug-in built them in either
// display mode: near, at and beyond their distance, behind the camera or beside the view, hidden
// by a scene-tree command or by the labels option, and labels the host shows nothing for.

#include "host/reports/label_census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/document/guid_text.h"
#include "host/records/label_records.h"
#include "host/reports/state_dump.h"
#include "host/services/reference_host.h"
#include "platform/paths.h"
#include "resource-manager/library_folder.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using korax::host::Json;
using korax::host::LabelDisplayMode;
using korax::host::LabelShowing;
using korax::host::RecordKind;

// Signboard nodes named by their scene-tree path, so one command hides them in both modes.
constexpr const char* kSwitchedSign = "场景.扩展模型.标注.标识牌标注组.路牌";
// Hidden by the same command as the sign above, but also placed beyond its maximum distance, to
// show which of the two reasons the census gives.
constexpr const char* kSwitchedFarSign = "场景.扩展模型.标注.标识牌标注组.远牌";

// Makes a node the way a document stores a label: the fields are encoded into a buffer and the
// caption of the same kind goes beside it. Each call makes a new id, so two nodes built from equal
// fields are still different nodes.
korax::host::DocumentNode LabelNode(RecordKind kind, const std::string& name, const Json& fields) {
    korax::host::DocumentNode node;
    node.name = name;
    node.data.id = korax::host::NewGuidText();
    node.data.text2 = korax::host::ModelTypeCaption(kind);
    node.data.buffers.push_back(korax::host::EncodeRecord(kind, fields));
    return node;
}

// The name is also the text on the label. Fields in `more` replace the defaults of the same key,
// so {"x", 500.0} moves the label aside and keeps its limit of 300.
korax::host::DocumentNode Fixed(const std::string& name, double y, const Json& more = Json::object()) {
    Json fields{
        {"x", 0.0}, {"y", y}, {"z", 0.0}, {"text", name}, {"limitDistance", true}, {"maxDistance", 300.0}};
    fields.update(more);
    return LabelNode(RecordKind::Fixed, name, fields);
}

// Signboards made here are always limited to 300. `picture` is a file name, and only sign.bmp is
// written by the fixture.
korax::host::DocumentNode Sign(const std::string& name, const char* picture, double x, double y) {
    return LabelNode(RecordKind::Signboard, name,
                     Json{{"picture", picture},
                          {"x", x},
                          {"y", y},
                          {"z", 0.0},
                          {"width", 4.0},
                          {"height", 3.0},
                          {"limitDistance", true},
                          {"maxDistance", 300.0}});
}

// The camera looks north from (0, -100, 0), so a label's depth is its y + 100.
korax::host::Document CampusDocument() {
    // Twelve labels, each with a name of its own, since the tests look results up by name. Adding
    // or removing one changes the expected counts in the tests below.
    korax::host::Document document;
    korax::host::DocumentNode campus;  // not a label: its label children are reported
    campus.name = "校园";
    campus.children.push_back(Fixed("近 near", 0.0));
    // The push copies the node, so its child has to be in place first. This node must stay first,
    // with \"近 near\" as its first child: the record cache test edits nodes[0].children[0].
    document.nodes.push_back(campus);
    // Under 10 pixels high: a rectangle of no height, which the 3D update leaves where it was built.
    document.nodes.push_back(Fixed("小 tiny", 0.0, Json{{"x", 10.0}, {"heightPixels", 9}}));
    // Depth 400 + 100 = 500, beyond the limit of 300. The unlimited label two lines down stands
    // equally deep and is shown.
    document.nodes.push_back(Fixed("远 far", 400.0));
    // With no text there is nothing to draw, so the label is not built.
    document.nodes.push_back(Fixed("空", 0.0, Json{{"text", ""}}));
    document.nodes.push_back(Fixed("远而不限 far, unlimited", 400.0, Json{{"limitDistance", false}}));
    // Depth -200 + 100 = -100, behind the camera. The next one is in front, at depth 100, but 500
    // to the side, which is far outside the view.
    document.nodes.push_back(Fixed("后 behind", -200.0));
    document.nodes.push_back(Fixed("侧 aside", 0.0, Json{{"x", 500.0}}));
    // At depth 300 but 302.6 m from the eye: the distance is the depth.
    document.nodes.push_back(Fixed("界 at the limit", 200.0, Json{{"x", 40.0}}));
    // No such picture is in the library, so nothing is built for this signboard.
    document.nodes.push_back(Sign("缺图 missing picture", "none.bmp", 0.0, 0.0));
    document.nodes.push_back(Sign("牌 sign", "sign.bmp", 5.0, 0.0));
    document.nodes.push_back(Sign(kSwitchedSign, "sign.bmp", -5.0, 0.0));
    // Depth 500, so the distance already hides it before any command does.
    document.nodes.push_back(Sign(kSwitchedFarSign, "sign.bmp", 0.0, 400.0));
    return document;
}

// A 4 x 3 opaque 24-bit bitmap file.
void WriteBitmap(const fs::path& file) {
    // A header of 54 bytes and 3 rows of 4 pixels at 3 bytes, 90 bytes in all. A row takes 12
    // bytes, a multiple of four, so the padding that bitmap rows otherwise need falls away.
    std::vector<uint8_t> bytes(54 + 4 * 3 * 3, 0x80);
    const auto put32 = [&](size_t at, uint32_t value) {
        // Bitmap headers store numbers with the lowest byte first: 54 is written as 36 00 00 00 in
        // hex.
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    std::fill(bytes.begin(), bytes.begin() + 54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The fields in order: file size, where the pixels start, size of the second header, width and
    // height, then one colour plane and 24 bits per pixel.
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 3);
    bytes[26] = 1;
    bytes[28] = 24;
    // An output stream does not create missing folders, so they have to exist before the file is
    // opened.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class LabelCensusTest : public ::testing::Test {
  protected:
    // The picture and the library setting are ready before a test calls Start, which loads the
    // plug-in.
    void SetUp() override {
        const fs::path library = home.path() / "library";
        WriteBitmap(library / "Label" / "Pictures" / "sign.bmp");
        KORAXResourceManager::SetLibraryFolder(FromNativePath(library.string()));
    }
    void TearDown() override {
        // The plug-in is unloaded while the library folder is still set. The host is null when a
        // test ends without having called Start.
        if (host) host->UnloadPlugin();
        KORAXResourceManager::SetLibraryFolder(CString());
    }

    // Brings the host up to an empty scene with a known camera; each test calls it before it
    // touches host. `options` holds whole lines for the [Options] section, each ending in \\r\\n.
    void Start(const std::string& options) {
        // Written before the host is created and the plug-in loaded, so both start with these
        // settings in place.
        korax::test::WriteText(home.path() / "Config.ini", "[Options]\r\n" + options);
        korax::host::HostConfig config;
        config.home = home.path();
        host = std::make_unique<korax::host::ReferenceHost>(config);
        ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
        host->StartScene();
        host->ResizeView(800, 600);
        // Starting from the default camera keeps its other fields as they are. Only the position
        // and direction that the depths in CampusDocument rely on are replaced.
        ViewCamera camera = korax::host::HostState::DefaultCamera();
        camera.eye.set(0.0, -100.0, 0.0);
        camera.target.set(0.0, 0.0, 0.0);
        camera.up.set(0.0, 0.0, 1.0);
        host->SetCamera(camera);
    }

    void HideSwitchedSigns() {
        // One command carries both paths. They equal the node names, which is what lets it find
        // the signs in either display mode.
        HostVector<CString> paths{CString::FromUtf8(kSwitchedSign), CString::FromUtf8(kSwitchedFarSign)};
        GUID command{};
        ASSERT_TRUE(GuidFromString(u"{7A12F5E8-0973-497F-938E-B9061AEC59AF}", command));
        ASSERT_TRUE(host->Deliver(0xb00003ea, &paths, command, CString(u"1")).Answer());
    }

    static std::map<std::string, LabelShowing> ByName(const korax::host::LabelCensus& census) {
        std::map<std::string, LabelShowing> byName;
        // A name that occurs twice would keep only its last entry, so this suits only documents
        // whose labels have distinct names.
        for (const auto& entry : census.labels) byName[entry.nodeName] = entry.showing;
        return byName;
    }

    // Declared before host and therefore destroyed after it, so the folder is still there while
    // the host shuts down.
    korax::test::TempFolder home;
    std::unique_ptr<korax::host::ReferenceHost> host;
};

class EveryMode : public LabelCensusTest, public ::testing::WithParamInterface<LabelDisplayMode> {};

TEST_P(EveryMode, CountsEachLabelByWhatTheViewShows) {
    const bool screen = GetParam() == LabelDisplayMode::Screen;
    Start(std::string("ShowOtherLabelMode=") + (screen ? "0" : "1") + "\r\n");
    host->OpenDocument(CampusDocument(), "campus");
    // Sent after the document is open, when the signs it names exist, and before the census is
    // taken.
    HideSwitchedSigns();

    const korax::host::LabelCensus census = korax::host::TakeLabelCensus(host->State());
    EXPECT_EQ(census.mode, GetParam());
    const std::map<std::string, LabelShowing> expected{
        {"近 near", LabelShowing::Placed},
        {"小 tiny", LabelShowing::Placed},
        {"远 far", LabelShowing::HiddenByDistance},
        {"空", LabelShowing::NotBuilt},
        {"远而不限 far, unlimited", LabelShowing::Placed},
        {"后 behind", LabelShowing::OutOfView},
        {"侧 aside", LabelShowing::OutOfView},
        {"界 at the limit", LabelShowing::Placed},
        {"缺图 missing picture", LabelShowing::NotBuilt},
        {"牌 sign", LabelShowing::Placed},
        {kSwitchedSign, LabelShowing::HiddenBySwitch},
        // Beyond its distance first: the command would not show it either.
        {kSwitchedFarSign, LabelShowing::HiddenByDistance},
    };
    EXPECT_EQ(ByName(census), expected);

    // Each shown label has an object of its own.
    std::vector<GUID> ids;
    for (const auto& entry : census.labels) {
        if (entry.showing != LabelShowing::NotBuilt) ids.push_back(entry.objectId);
    }
    // Sorting puts equal ids side by side, so adjacent_find reports any object used by two labels.
    // Of the 12 labels 2 are not built, which leaves 10 ids.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), 10u);

    const Json dumped = korax::host::DumpHostState(*host)["labelCensus"];
    // The dump counts each label under one heading, so the parts add up to the total: 5 + 2 + 1 +
    // 0 + 2 + 2 = 12.
    EXPECT_EQ(dumped, (Json{{"mode", screen ? "screen" : "3d"},
                            {"labels", 12},
                            {"placed", 5},
                            {"hiddenByDistance", 2},
                            {"hiddenBySwitch", 1},
                            {"hiddenByDeclutter", 0},
                            {"outOfView", 2},
                            {"notBuilt", 2}}));
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode,
                         ::testing::Values(LabelDisplayMode::ThreeD, LabelDisplayMode::Screen),
                         [](const auto& info) {
                             return std::string(korax::host::LabelDisplayModeName(info.param));
                         });

// With the option off, labels that would otherwise be placed or beside the view count as switched
// off. Being too far away or behind the camera is still reported as the reason where it applies.
TEST_F(LabelCensusTest, LabelsTheOptionMovesOutOfTheViewAreHiddenBySwitch) {
    Start("ShowOtherLabelMode=0\r\nShowOtherLabel=0\r\n");
    host->OpenDocument(CampusDocument(), "campus");

    const korax::host::LabelCensus census = korax::host::TakeLabelCensus(host->State());
    EXPECT_EQ(census.mode, LabelDisplayMode::Screen);
    const std::map<std::string, LabelShowing> byName = ByName(census);
    EXPECT_EQ(byName.at("近 near"), LabelShowing::HiddenBySwitch);
    EXPECT_EQ(byName.at("侧 aside"), LabelShowing::HiddenBySwitch);
    EXPECT_EQ(byName.at("牌 sign"), LabelShowing::HiddenBySwitch);
    EXPECT_EQ(byName.at("远 far"), LabelShowing::HiddenByDistance);
    EXPECT_EQ(byName.at("后 behind"), LabelShowing::OutOfView);
    EXPECT_EQ(census.Count(LabelShowing::Placed), 0u);
}

TEST_F(LabelCensusTest, AHiddenGroupModelHidesItsThreeDimensionalFixedLabel) {
    Start("ShowOtherLabelMode=1\r\n");
    korax::host::Document document;
    korax::host::DocumentNode group;
    // This node carries no label record, so the census does not list it and two entries are
    // expected, not three. The first label belongs to it by name: its path is the group's path
    // with one more part.
    group.name = "三维块标注组.东区";
    document.nodes.push_back(group);
    document.nodes.push_back(Fixed("三维块标注组.东区.名称", 0.0, Json{{"limitDistance", false}}));
    // A label of another group, which must stay visible. Both labels have no distance limit, so
    // only the hidden model can make a difference.
    document.nodes.push_back(Fixed("三维块标注组.西区.名称", 0.0, Json{{"limitDistance", false}}));
    host->OpenDocument(document, "groups");
    ASSERT_TRUE(host->State().modelTree.SetModelHidden(CString(u"三维块标注组.东区"), true));

    const korax::host::LabelCensus census = korax::host::TakeLabelCensus(host->State());
    const std::map<std::string, LabelShowing> expected{
        {"三维块标注组.东区.名称", LabelShowing::HiddenBySwitch},
        {"三维块标注组.西区.名称", LabelShowing::Placed},
    };
    EXPECT_EQ(ByName(census), expected);
}

// The viewer keeps one cache over its censuses: each record is decoded once, an edited one afresh,
// and the counts are those of a census that decodes every record.
TEST_F(LabelCensusTest, RecordsAreDecodedOnceAndAnEditedOneAfresh) {
    Start("ShowOtherLabelMode=0\r\n");
    host->OpenDocument(CampusDocument(), "campus");
    korax::host::LabelRecordCache records;
    const auto first = korax::host::TakeLabelCensus(host->State(), records);
    // A census without a cache decodes everything itself and serves as the reference for the
    // cached one.
    EXPECT_EQ(ByName(first), ByName(korax::host::TakeLabelCensus(host->State())));
    const uint64_t decoded = records.Decoded();
    // Labels that are not built are decoded as well, so the number is 12, all the labels of the
    // document.
    EXPECT_EQ(decoded, first.labels.size());
    korax::host::TakeLabelCensus(host->State(), records);
    // Decoded() is a running total: a second census of unchanged records adds nothing to it.
    EXPECT_EQ(records.Decoded(), decoded);

    // "近 near" stands 100 m deep: limited to 50 m it is beyond its distance.
    korax::host::Document edited = host->State().modelTree.Documents()[0].document;
    // The other nodes are copied unchanged, so theirs are the records the cache can use again.
    edited.nodes[0].children[0] = Fixed("近 near", 0.0, Json{{"maxDistance", 50.0}});
    host->State().modelTree.ReplaceDocument(0, edited);
    const auto after = korax::host::TakeLabelCensus(host->State(), records);
    // Only the replaced record is new: 12 + 1 = 13.
    EXPECT_EQ(records.Decoded(), decoded + 1);
    EXPECT_EQ(ByName(after).at("近 near"), LabelShowing::HiddenByDistance);
    EXPECT_EQ(ByName(after), ByName(korax::host::TakeLabelCensus(host->State())));
    EXPECT_EQ(records.Size(), first.labels.size()) << "the record before the edit is let go";
}

TEST_F(LabelCensusTest, WithNothingBuiltTheModeIsTheSetting) {
    // No document is opened, so there is no built label from which the mode could be told.
    Start("ShowOtherLabelMode=0\r\n");
    korax::host::LabelCensus census = korax::host::TakeLabelCensus(host->State());
    EXPECT_EQ(census.mode, LabelDisplayMode::Screen);
    EXPECT_TRUE(census.labels.empty());

    // Changed while the host runs, with no restart and still no document, and the next census
    // already follows it.
    ASSERT_TRUE(host->SetOption("Options", "ShowOtherLabelMode", std::string("1"), {}));
    census = korax::host::TakeLabelCensus(host->State());
    EXPECT_EQ(census.mode, LabelDisplayMode::ThreeD);
}

}  // namespace
