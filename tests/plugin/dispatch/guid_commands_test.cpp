/*
 * Sends commands named by GUID to the loaded plug-in through SendGuid and checks the boolean
 * answer, the payload written back, the registry's contents and the journal of host calls. The
 * fixtures fill the registry directly after Load, so a test depends on the command alone and not
 * on a document being read. ShowOtherLabelMode must be set before Load where a test needs it off.
 * It decides whether the path command works on placed labels or on label models.
 */
#include "plugin/labels/label_visibility.h"
#include "tests/support/plugin_fixture.h"

using namespace KORAXAppLabel;

namespace {

constexpr const char16_t* kProbe = u"{A9C7FEFE-2EF1-4B9D-B3DA-96EE9B10EDD2}";
constexpr const char16_t* kUnderPointer = u"{0518E21A-3CD3-40F3-9B33-89FAEE333929}";
constexpr const char16_t* kHideByPaths = u"{7A12F5E8-0973-497F-938E-B9061AEC59AF}";
constexpr const char16_t* kCopyTextRecords = u"{C65F127B-0E67-4500-9882-41986E82CC0D}";
constexpr const char16_t* kToggleModels = u"{CC3EABFA-E5F7-4DE4-BFEA-566205CBE376}";

TEST_F(CoreTest, EveryGuidCommandNeedsItsPayload) {
    ASSERT_TRUE(Load());
    for (const char16_t* id : {kProbe, kUnderPointer, kHideByPaths, kCopyTextRecords, kToggleModels}) {
        EXPECT_FALSE(SendGuid(id, nullptr)) << CString(id).ToUtf8();
    }
    int anything = 0;
    // The probe looks for a non-null payload and does not mind its type here: a plain int is
    // enough for true.
    EXPECT_TRUE(SendGuid(kProbe, &anything));
    // Unknown or null command GUIDs answer true, payload or not.
    EXPECT_TRUE(SendGuid(u"{00000000-0000-0000-0000-000000000001}", nullptr));
    EXPECT_TRUE(SendGuid(u"", nullptr));
}

TEST_F(CoreTest, TextRecordsAreCopiedOut) {
    ASSERT_TRUE(Load());
    // Both appended records carry the same one-pixel picture and differ only in name, which the
    // sharing check at the end relies on.
    LabelTextRecord record;
    record.objectName = u"标注1";
    record.pixelWidth = 64.0;
    record.picture.width = 1;
    record.picture.height = 1;
    record.picture.pixels.push_back(0xff0000ffu);
    Registry().AppendTextRecord(record);
    record.objectName = u"标注2";
    Registry().AppendTextRecord(record);

    // Starts with five default entries, so a size of 2 afterwards shows that the command replaces
    // the list; appending would give 7.
    HostVector<LabelTextRecord> out(5);
    EXPECT_TRUE(SendGuid(kCopyTextRecords, &out));
    EXPECT_EQ(out, Registry().textRecords);
    ASSERT_EQ(out.size(), 2u);
    // The caller gets pixel storage of its own, so editing the copy cannot reach the registry's
    // picture.
    EXPECT_NE(out[0].picture.pixels.data(), Registry().textRecords.PictureOf(0)->pixels.data());
    // The registry keeps one copy of the picture both records show.
    EXPECT_EQ(Registry().textRecords.PictureOf(0), Registry().textRecords.PictureOf(1));
    EXPECT_EQ(Registry().textRecords.size(), 2u);
}

class PointerTest : public CoreTest {
  protected:
    void SetUp() override {
        Env().hasMainWindow = true;
        // The 3D view fills the main window: 1000 x 500 from screen (100, 50).
        Env().SetViewSize(1000, 500);
        Env().mainClientOrigin = {100, 50};
        Env().viewClientOrigin = {100, 50};
    }
    // Loads the plug-in, then lists three hover rectangles as a reload would.
    bool LoadWithEntries() {
        if (!Load()) return false;
        // The order matters. The hidden entry covers the whole view and comes first, so any other
        // answer shows that it was skipped. In the left half both "left" and "all" match, and the
        // earlier one must win.
        AddEntry(u"hidden", 0.0, 0.0, 1.0, 1.0, true);
        AddEntry(u"left", 0.0, 0.0, 0.5, 1.0, false);
        AddEntry(u"all", 0.0, 0.0, 1.0, 1.0, false);
        return true;
    }
    // The rectangle is given in fractions of the view, not pixels: with a view 1000 wide, maxX 0.5
    // ends at client x 500.
    void AddEntry(const char16_t* name, double minX, double minY, double maxX, double maxY, bool hidden) {
        HoverEntry entry;
        entry.name = name;
        entry.minX = minX;
        entry.minY = minY;
        entry.maxX = maxX;
        entry.maxY = maxY;
        entry.hidden = hidden;
        Registry().AppendHoverEntry(entry);
    }
    // The answer is prefilled, so an empty result proves that the command wrote to it and did not
    // merely leave it alone.
    CString Ask() {
        CString answer(u"unchanged");
        EXPECT_TRUE(SendGuid(kUnderPointer, &answer));
        return answer;
    }
};

TEST_F(PointerTest, TheFirstVisibleEntryUnderThePointerAnswers) {
    SetOption(u"ShowOtherLabelMode", u"0");
    ASSERT_TRUE(LoadWithEntries());
    Env().pointerOnScreen = {100 + 500, 50 + 250};  // client (500, 250): x 0.5, y 0.5, on the edge of "left"
    EXPECT_EQ(Ask(), CString(u"left"));
    // Client x 501 is 0.501 of the width, just past the edge of "left" at 0.5, so the search goes
    // on to "all".
    Env().pointerOnScreen = {100 + 501, 50 + 250};
    EXPECT_EQ(Ask(), CString(u"all"));
    // Client x 1001 is 1.001, outside all three rectangles; the command still answers true, with
    // an empty name.
    Env().pointerOnScreen = {100 + 1001, 50};
    EXPECT_EQ(Ask(), CString());
}

TEST_F(PointerTest, NoMainWindowGivesTheEmptyName) {
    SetOption(u"ShowOtherLabelMode", u"0");
    ASSERT_TRUE(LoadWithEntries());
    // Taken away only after loading, so the entries are listed and the empty name comes from the
    // missing window.
    Env().hasMainWindow = false;
    EXPECT_EQ(Ask(), CString());
}

TEST_F(PointerTest, ModelModeAnswersFromTheSameHoverList) {
    ASSERT_TRUE(LoadWithEntries());
    ASSERT_TRUE(Listener().otherLabelMode);
    Env().pointerOnScreen = {100 + 500, 50 + 250};
    EXPECT_EQ(Ask(), CString(u"left"));
}

class PathsTest : public CoreTest {
  protected:
    // The option is written before Load because the listener reads it when it is constructed; with
    // "0" the path command works on placed labels.
    void SetUp() override {
        SetOption(u"ShowOtherLabelMode", u"0");
        ASSERT_TRUE(Load());
        Add(1, u"场景.扩展模型.标注.标识牌标注组.牌1");          // 0
        Add(0, u"路灯");                                         // 1
        Add(0, u"场景.扩展模型.标注.三维块标注组.三维块标注2");  // 2
    }
    void Add(int32_t kind, const char16_t* node) {
        PlacedLabel label;
        label.kind = static_cast<LabelKind>(kind);
        label.objectId = NewGuid();
        label.nodeName = node;
        Registry().AppendPlacedLabel(label);
    }
    // Flags come in the order of the Add calls, so position 1 in an expected vector is the label
    // numbered 1 in SetUp.
    std::vector<bool> Hidden() {
        std::vector<bool> hidden;
        for (const PlacedLabelRecord& label : Registry().placedLabels.Records())
            hidden.push_back(label.hidden);
        return hidden;
    }
    // The parameter carries the direction: "1" hides the matching labels, "0" shows them again.
    bool HidePaths(std::initializer_list<const char16_t*> paths, const char16_t* parameter = u"1") {
        HostVector<CString> list;
        for (const char16_t* path : paths) list.push_back(CString(path));
        return SendGuid(kHideByPaths, &list, parameter);
    }
};

TEST_F(PathsTest, RecognisedPathsHideTheirLabels) {
    struct Case {
        const char16_t* path;
        std::vector<bool> hidden;
    };
    // A group path selects by kind, not by text: the second label's node name holds no path at
    // all, yet the group path for kind 0 hides it together with the third.
    const Case cases[] = {
        {u"场景", {true, true, true}},
        {u"场景.扩展模型.标注", {true, true, true}},
        {u"场景.扩展模型.标注.标识牌标注组", {true, false, false}},
        {u"场景.扩展模型.标注.三维块标注组", {false, true, true}},
        // A last part without the marker names the node; one with it, the whole path.
        {u"场景.扩展模型.标注.三维块标注组.路灯", {false, true, false}},
        {u"场景.扩展模型.标注.三维块标注组.三维块标注2", {false, false, true}},
        {u"场景.扩展模型.标注.标识牌标注组.牌1", {true, false, false}},
        {u"场景.扩展模型.标注.其他", {false, false, false}},
    };
    for (const Case& c : cases) {
        // Each case starts with all labels shown, so the expected flags describe this one path.
        for (PlacedLabelRecord& label : Registry().placedLabels.Records()) label.hidden = false;
        EXPECT_TRUE(HidePaths({c.path}));
        EXPECT_EQ(Hidden(), c.hidden) << CString(c.path).ToUtf8();
    }
    // Showing again ("0" as parameter).
    EXPECT_TRUE(HidePaths({u"场景"}, u"0"));
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, false}));
}

TEST_F(PathsTest, AnUnknownPathStopsTheList) {
    // The first path takes effect and the second is not recognised. The third would hide all three
    // labels, so the two still shown prove that it was never reached. The command answers true all
    // the same.
    EXPECT_TRUE(HidePaths({u"场景.扩展模型.标注.标识牌标注组", u"别处", u"场景"}));
    EXPECT_EQ(Hidden(), (std::vector<bool>{true, false, false}));
    // The function behind the command does report the unrecognised path, by returning false.
    EXPECT_FALSE(SetPlacedLabelsHiddenByPath({CString(u"别处")}, true));
}

class ModelsTest : public CoreTest {
  protected:
    // No option is written here, so the plug-in runs in model mode, its default.
    void SetUp() override {
        ASSERT_TRUE(Load());
        for (const char16_t* name : {u"塔吊-1", u"塔吊-2", u"围墙"}) {
            LabelModel model;
            model.kind = LabelKind::Signboard;
            model.name = name;
            model.objectId = NewGuid();
            Registry().AppendLabelModel(model);
        }
    }
    std::vector<bool> Hidden() {
        std::vector<bool> hidden;
        for (const LabelModelRecord& model : Registry().labelModels) hidden.push_back(model.hidden);
        return hidden;
    }
};

TEST_F(ModelsTest, ToggleTwiceRestores) {
    // The payload is a part of a name: it occurs in the first two model names and not in the
    // third.
    CString part(u"塔吊");
    EXPECT_TRUE(SendGuid(kToggleModels, &part));
    EXPECT_EQ(Hidden(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(SendGuid(kToggleModels, &part));
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, false}));
    const auto hidden = Journal().Hides("p5.SetObjectHidden");
    // Two matching models times two toggles make four host calls; the first belongs to the hiding
    // pass and the last to the showing pass.
    ASSERT_EQ(hidden.size(), 4u);
    EXPECT_TRUE(hidden[0].hidden);
    EXPECT_FALSE(hidden[3].hidden);
}

TEST_F(ModelsTest, PathsInModelModeMatchModelNames) {
    // In model mode the same command looks for the text inside model names, so a single character
    // without any dotted path finds the third model.
    HostVector<CString> list{CString(u"墙")};
    EXPECT_TRUE(SendGuid(kHideByPaths, &list, u"1"));
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, true}));
}

TEST_F(ModelsTest, ConfiguredHiddenLayersHideMatchingModels) {
    // One setting holds several names separated by semicolons; the first model shares only a
    // prefix with them and stays visible.
    WriteSetting(u"HideLayer", u"LayerName", u"塔吊-2;围墙");
    HideConfiguredLabelModels();
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, true, true}));
}

}  // namespace
