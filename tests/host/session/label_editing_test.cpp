// Adding and editing fixed labels through the host's session steps: the dialog runs on the
// scripted user, the host stores the record in its document and the plug-in shows the change.

#include <gtest/gtest.h>

#include "editing_fixture.h"
#include "host/host_error.h"

namespace {

using korax::host::FixedLabel;
using korax::test::EditingTest;
using korax::test::FixedNode;
using korax::test::Json;

// This one string is both the text the script's expectMessage step waits for and the text the
// recorded box must hold, so the dialog has to show it character for character, full-width comma
// included.
constexpr char kEmptyEntry[] = "输入项不能为空，请重新输入!";

// Builds a single editFixed step; callers wrap it in an array before playing it. A plain brace
// list passed as nodes, such as {"甲", "乙"}, becomes a JSON array because its items are strings and
// not key-value pairs.
Json Edit(const Json& nodes, const Json& ui) {
    return Json{{"do", "editFixed"}, {"nodes", nodes}, {"ui", ui}};
}

// The reply of the step with this "do".
Json ReplyOf(const Json& dump, const std::string& what) {
    // The first match wins, so a dump with two replies of the same "do" yields the earlier one.
    // Tests that add several labels look at the document instead.
    for (const Json& reply : dump["replies"]) {
        if (reply["do"] == what) return reply;
    }
    // The function returns a value, so a fatal ASSERT cannot be used here. The null reply makes
    // the caller's next key lookup throw, and this message then names the real cause.
    ADD_FAILURE() << "no reply of " << what;
    return Json();
}

// One host adds, edits and saves the label, then a fresh host opens the saved file. The node stays
// "南门" throughout while the label's text becomes "北门", which keeps the node's name and its text
// apart in the checks.
TEST_F(EditingTest, AnAddedThenEditedLabelShowsItsChangeAfterTheReload) {
    korax::host::Document document;
    // Nothing is asserted about the building until the saved file is read back, where a count of 1
    // shows that saving keeps the scene as well as the nodes.
    document.scene.buildings.push_back({"楼", {40, 40, 0}, {60, 60, 20}, "#b4b4b4"});
    WriteDocument(document);

    Json steps = OpenSteps();
    // The add follows the opening steps in the same session because it needs an open document. The
    // checks below tell what the controls fill: 192 the text, 115 x, 195 y and 196 maxDistance;
    // click 1 confirms. Z is not typed, so the 0.0 expected later is the starting value.
    steps.push_back(
        Json{{"do", "addFixed"},
             {"ui", Json::array({Json{{"type", {{"control", 192}, {"text", "南门"}}}},
                                 Json{{"type", {{"control", 115}, {"text", "10"}}}},
                                 Json{{"type", {{"control", 195}, {"text", "20"}}}},
                                 Json{{"type", {{"control", 196}, {"text", "80"}}}}, Json{{"click", 1}}})}});
    const Json added = Play(steps);
    const Json addReply = ReplyOf(added, "addFixed");
    EXPECT_TRUE(addReply["confirmed"]);
    ASSERT_EQ(addReply["stored"].size(), 1u);
    // The step gives no "name", so the node is named after the typed text.
    EXPECT_EQ(addReply["stored"][0]["node"], "南门");
    EXPECT_EQ(addReply["stored"][0]["record"]["maxDistance"], 80.0);

    ASSERT_EQ(OpenDocument().nodes.size(), 1u);
    const auto& node = OpenDocument().nodes[0];
    // text2 tells what kind of node this is. editFixed does not find a node that has another value
    // here, even when its record is good; the failing steps further down rely on that.
    EXPECT_EQ(node.data.text2, "固定名标注");
    EXPECT_EQ(node.data.id.size(), 38u);
    FixedLabel label = Stored("南门");
    EXPECT_EQ(label.text, u"南门");
    EXPECT_EQ(label.x, 10.0);
    EXPECT_EQ(label.y, 20.0);
    EXPECT_EQ(label.z, 0.0);
    // No height was typed, so 32 is the default of a new label.
    EXPECT_EQ(label.heightPixels, 32);
    EXPECT_TRUE(host_->State().modelTree.NamedModels().count(u"南门")) << "the new node is a named model";
    // Kept to compare with the objects shown after the edit: the position must differ, which
    // proves that the layer was rebuilt and not just the record stored.
    const Json before = LayerObjects(added, "FixedLabel");
    ASSERT_EQ(before.size(), 1u);
    // Types registered on top of the earlier ones would make this 4.
    EXPECT_EQ(added["modelTypes"].size(), 2u) << "the scene restart registers the same two types";

    // Picking at the view's centre puts the label at the camera's target on the ground.
    const Json edited =
        Play(Json::array({Json{{"do", "editFixed"},
                               {"nodes", {"南门"}},
                               {"pick", {250, 600}},
                               {"ui", Json::array({Json{{"type", {{"control", 192}, {"text", "北门"}}}},
                                                   Json{{"click", 104}}, Json{{"click", 1}}})}}}));
    const Json editReply = ReplyOf(edited, "editFixed");
    // Click 104 is what asks for the pick, and the step's "pick" supplies the pixel. The reply
    // records the point that was found, so the test needs no coordinates of its own.
    ASSERT_EQ(editReply["picks"].size(), 1u);
    const Json point = editReply["picks"][0]["point"];
    // Asserted before the point is indexed, since indexing anything but an array would throw.
    ASSERT_TRUE(point.is_array());
    // Still looked up by the old name: editing the text does not rename the node.
    label = Stored("南门");
    EXPECT_EQ(label.text, u"北门");
    // The picked value passes through the dialog's text, so it may be off by half of 0.001. A
    // coordinate of 12.34567 would come back as 12.346, which is 0.00033 away and within the
    // 0.0005 allowed.
    EXPECT_NEAR(label.x, point[0].get<double>(), 5e-4) << "the dialog shows three decimals";
    EXPECT_NEAR(label.y, point[1].get<double>(), 5e-4);
    EXPECT_EQ(label.z, 0.0);
    // The edit typed no distance, so the 80 typed when the label was added must come through.
    EXPECT_EQ(label.maxDistance, 80.0);
    const Json after = LayerObjects(edited, "FixedLabel");
    ASSERT_EQ(after.size(), 1u) << "the label's old record is not shown beside the new one";
    EXPECT_NE(after[0]["position"], before[0]["position"]);

    // The saved document, opened by a fresh host, shows the label where the edit put it.
    Play(Json::array({Json{{"do", "save"}, {"file", "saved.kxdoc.json"}}}));
    // Read straight from disk, without the host, so the checks see what was written and not what
    // the host still holds in memory.
    const korax::host::Document saved = korax::host::LoadDocument(Home() / "saved.kxdoc.json");
    ASSERT_EQ(saved.nodes.size(), 1u);
    FixedLabel reread;
    ASSERT_TRUE(reread.SetDataFromBuffer(saved.nodes[0].data.buffers.at(0)));
    EXPECT_EQ(reread.text, u"北门");
    EXPECT_EQ(saved.scene.buildings.size(), 1u);

    // The old host is destroyed before SetUp builds the next one, so nothing held in memory can
    // carry the edit over. The saved file has to survive this second SetUp, as the steps below
    // open it by name.
    host_.reset();
    SetUp();
    Json reopen = OpenSteps();
    // Index 2 is the open step of OpenSteps. A step put in before it there would make this line
    // change the wrong one.
    reopen[2]["document"] = "saved.kxdoc.json";
    const Json fresh = LayerObjects(Play(reopen), "FixedLabel");
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0]["position"], after[0]["position"]);
}

TEST_F(EditingTest, LabelsEditedTogetherKeepTheValuesThatDiffer) {
    korax::host::Document document;
    // The two labels agree on x and z and differ in y, text and maxDistance, so both the shared
    // and the various case are covered. Only the first sets heightPixels and factor.
    document.nodes.push_back(FixedNode("甲", {{"x", 1},
                                              {"y", 2},
                                              {"z", 3},
                                              {"text", "甲"},
                                              {"maxDistance", 100},
                                              {"heightPixels", 40},
                                              {"factor", 2}}));
    document.nodes.push_back(
        FixedNode("乙", {{"x", 1}, {"y", 5}, {"z", 3}, {"text", "乙"}, {"maxDistance", 200}}));
    WriteDocument(document);
    Play(OpenSteps());

    // The editing object is built directly here to look at the values the dialog would start with,
    // before any dialog runs.
    const auto editing = korax::host::FixedLabelEditing::ForNodes(*host_, 0, {"甲", "乙"});
    EXPECT_EQ(editing.Shown().x, 1.0);
    // Differing numbers are shown as the marker 1e300: y is 2 and 5, so it gets the marker, while
    // x is 1 in both and is shown as 1. Differing texts get a marker text of their own.
    EXPECT_EQ(editing.Shown().y, 1e300);
    EXPECT_EQ(editing.Shown().z, 3.0);
    EXPECT_EQ(editing.Shown().text, u"*多种*");
    EXPECT_EQ(editing.Shown().maxDistance, 1e300);

    // Only Z is typed: everything shown as various comes back as the marker and is kept.
    Play(Json::array({Edit({"甲", "乙"}, Json::array({Json{{"type", {{"control", 117}, {"text", "9"}}}},
                                                      Json{{"click", 1}}}))}));
    FixedLabel a = Stored("甲");
    FixedLabel b = Stored("乙");
    EXPECT_EQ(a.z, 9.0);
    EXPECT_EQ(b.z, 9.0);
    EXPECT_EQ(a.x, 1.0);
    EXPECT_EQ(b.x, 1.0);
    EXPECT_EQ(a.y, 2.0);
    EXPECT_EQ(b.y, 5.0);
    EXPECT_EQ(a.text, u"甲");
    EXPECT_EQ(b.text, u"乙");
    EXPECT_EQ(a.maxDistance, 100.0);
    EXPECT_EQ(b.maxDistance, 200.0);
    EXPECT_EQ(a.heightPixels, 40) << "fields the dialog does not show stay each label's own";
    EXPECT_EQ(a.factor, 2.0);
    // The first label's 40 must not spread to the second, which keeps the default 32.
    EXPECT_EQ(b.heightPixels, 32);

    // Typed values go to every label; the limit confirmed applies to all.
    Play(Json::array({Edit({"甲", "乙"}, Json::array({Json{{"type", {{"control", 192}, {"text", "丙"}}}},
                                                      Json{{"type", {{"control", 196}, {"text", "50"}}}},
                                                      Json{{"click", 1}}}))}));
    a = Stored("甲");
    b = Stored("乙");
    EXPECT_EQ(a.text, u"丙");
    EXPECT_EQ(b.text, u"丙");
    EXPECT_EQ(a.maxDistance, 50.0);
    EXPECT_EQ(b.maxDistance, 50.0);
    // Y was not typed in this edit either, so it still differs from the first label's 2.
    EXPECT_EQ(b.y, 5.0);
    Play(Json::array({Edit({"甲", "乙"}, Json::array({Json{{"click", 194}}, Json{{"click", 1}}}))}));
    EXPECT_FALSE(Stored("甲").limitDistance);
    EXPECT_FALSE(Stored("乙").limitDistance);
    // Switching the limit off leaves the distance itself in the record.
    EXPECT_EQ(Stored("乙").maxDistance, 50.0);
}

TEST_F(EditingTest, CancelChangesNothing) {
    korax::host::Document document;
    document.nodes.push_back(FixedNode("甲", {{"x", 4}, {"y", 5}, {"text", "甲"}}));
    WriteDocument(document);
    const Json opened = Play(OpenSteps());
    // A copy, so that later changes to the open document cannot alter what the comparison starts
    // from.
    const auto bytes = OpenDocument().nodes[0].data.buffers[0];
    const Json objects = LayerObjects(opened, "FixedLabel");
    ASSERT_EQ(objects.size(), 1u);

    // Both fields are changed before each ending. Without that, a cancel that wrongly stored the
    // dialog's values would leave the same bytes and go unnoticed.
    const Json typing = Json::array({Json{{"type", {{"control", 192}, {"text", "乙"}}}},
                                     Json{{"type", {{"control", 115}, {"text", "99"}}}}});
    // Three ways to cancel by hand, then a null that stands for no ending at all: the script
    // simply runs out while the dialog is open.
    const Json endings[] = {Json{{"click", 2}}, Json{{"escape", true}}, Json{{"close", true}}, Json()};
    for (const Json& ending : endings) {
        Json ui = typing;
        if (!ending.is_null()) ui.push_back(ending);
        // The same entries go to an edit and to an add, so one play shows that neither a changed
        // record nor a new node results. The host is shared by all four rounds, so a change left
        // by one would show in the next.
        const Json dump = Play(Json::array({Edit({"甲"}, ui), Json{{"do", "addFixed"}, {"ui", ui}}}));
        for (const char* what : {"editFixed", "addFixed"}) {
            const Json reply = ReplyOf(dump, what);
            EXPECT_FALSE(reply["confirmed"]) << ending;
            EXPECT_TRUE(reply["stored"].empty());
            // For the three real endings is_null() is false and stops must be empty. For the null
            // one the comparison flips, and stops must hold something.
            EXPECT_EQ(reply["stops"].empty(), !ending.is_null()) << "steps that run out cancel the dialog";
        }
        ASSERT_EQ(OpenDocument().nodes.size(), 1u);
        EXPECT_EQ(OpenDocument().nodes[0].data.buffers[0], bytes);
        EXPECT_EQ(LayerObjects(dump, "FixedLabel"), objects) << "no reload: the same objects stay";
    }
}

TEST_F(EditingTest, TheEmptyEntryMessageIsRecordedAndTheUserCanGoOn) {
    WriteDocument({});
    Json steps = OpenSteps();
    // The empty text makes the first click raise the message and leaves the dialog open.
    // expectMessage deals with the box, and only then can the text be typed again and confirmed.
    steps.push_back(Json{
        {"do", "addFixed"},
        {"ui", Json::array({Json{{"type", {{"control", 192}, {"text", ""}}}}, Json{{"click", 1}},
                            Json{{"expectMessage", kEmptyEntry}},
                            Json{{"type", {{"control", 192}, {"text", "东门"}}}}, Json{{"click", 1}}})}});
    const Json reply = ReplyOf(Play(steps), "addFixed");
    // Exactly one box: the second click, with a text entered, raises none.
    ASSERT_EQ(reply["messageBoxes"].size(), 1u);
    const Json box = reply["messageBoxes"][0];
    EXPECT_EQ(box["text"], kEmptyEntry);
    EXPECT_EQ(box["caption"], "TaveloMirun提示");
    EXPECT_EQ(box["icon"], "information");
    EXPECT_EQ(box["buttons"], Json::array({"ok"}));
    EXPECT_EQ(box["answer"], "ok");
    EXPECT_TRUE(reply["confirmed"]);
    EXPECT_EQ(Stored("东门").text, u"东门");
}

TEST_F(EditingTest, NewNodesTakeUniqueNamesOrTheOneGiven) {
    korax::host::Document document;
    // Takes the default name beforehand, so the first label added has to find another.
    document.nodes.push_back(FixedNode("未命名", {{"text", "未命名"}}));
    WriteDocument(document);
    Json steps = OpenSteps();
    const Json confirm = Json::array({Json{{"click", 1}}});
    steps.push_back(Json{{"do", "addFixed"}, {"ui", confirm}});
    // The dots in the given name are kept, and the whole string becomes the node's name.
    steps.push_back(Json{{"do", "addFixed"}, {"ui", confirm}, {"name", "三维块标注组.校园.西门"}});
    const Json dump = Play(steps);
    ASSERT_EQ(OpenDocument().nodes.size(), 3u);
    EXPECT_EQ(OpenDocument().nodes[1].name, "未命名 2")
        << "a new label starts as the dialog's own default text";
    EXPECT_EQ(OpenDocument().nodes[2].name, "三维块标注组.校园.西门");
    // Only the node's name gets the number; the label's text stays the plain default.
    EXPECT_EQ(Stored("未命名 2").text, u"未命名");
    EXPECT_EQ(LayerObjects(dump, "FixedLabel").size(), 3u);
}

TEST_F(EditingTest, StepsThatCannotBeDoneFailWithTheirPlaceAndStoreNothing) {
    korax::host::Document document;
    document.nodes.push_back(FixedNode("甲", {{"text", "甲"}}));
    korax::host::DocumentNode broken = FixedNode("坏", {{"text", "坏"}});
    // Cut to 10 bytes, the record can no longer be read, but text2 is still right. The node is
    // therefore found and fails for its record, with a different message from a node that is not
    // there.
    broken.data.buffers[0].resize(10);
    document.nodes.push_back(broken);
    document.nodes.push_back(FixedNode("甲2", {{"text", "甲"}}));
    // The record stays good and only the kind is changed, so this node must be reported as if no
    // label had its name.
    document.nodes.back().data.text2 = "其他";
    WriteDocument(document);
    Play(OpenSteps());
    const auto bytes = OpenDocument().nodes[0].data.buffers[0];

    struct Case {
        Json step;
        const char* error;
    };
    const Json ok = Json::array({Json{{"click", 1}}});
    // Places in steps[...] count from 0, but the entries of a dialog count from 1: the click on
    // 999 is the second entry and is reported as step 2. In the case after it the first click
    // closes the dialog, which leaves 1 of the 2 entries over.
    const Case cases[] = {
        {Edit({"无"}, ok), "s.json: steps[0]: no fixed label node is named '无'"},
        {Edit({"甲2"}, ok), "s.json: steps[0]: no fixed label node is named '甲2'"},
        {Edit({"甲", "甲"}, ok), "s.json: steps[0]: the node '甲' is named twice"},
        {Edit({"坏"}, ok), "s.json: steps[0]: the node '坏' holds no fixed label record"},
        {Edit({"甲"},
              Json::array({Json{{"type", {{"control", 192}, {"text", "乙"}}}}, Json{{"click", 999}}})),
         "s.json: steps[0].ui: step 2"},
        {Edit({"甲"}, Json::array({Json{{"click", 1}}, Json{{"click", 1}}})),
         "s.json: steps[0].ui: 1 step(s) left after the dialog closed"},
        {Json{{"do", "addFixed"}, {"ui", ok}, {"name", "甲"}},
         "s.json: steps[0]: a node named '甲' already exists"},
    };
    for (const Case& c : cases) {
        const Json script{{"format", "korax-session"}, {"version", 1}, {"steps", Json::array({c.step})}};
        // Outside the try block on purpose of the check: these scripts must read without error,
        // and the mistake may only come up when they are played.
        const auto parsed = korax::host::SessionScriptFromJson(script, Home(), "s.json");
        std::ostringstream out;
        try {
            korax::host::PlaySession(parsed, *host_, out);
            ADD_FAILURE() << "no error for " << c.step;
        } catch (const korax::host::HostError& error) {
            // rfind with position 0 looks only at the start, so this is a prefix test; the rest of
            // the message may vary.
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
        }
        // Checked after every case on the same host, so a step that fails halfway, such as the one
        // that typed a text first, is seen to leave the nodes alone.
        EXPECT_EQ(OpenDocument().nodes.size(), 3u);
        EXPECT_EQ(OpenDocument().nodes[0].data.buffers[0], bytes);
    }
}

TEST(LabelEditingScriptTest, MistakesAreFoundBeforeTheSessionStarts) {
    struct Case {
        Json step;
        const char* error;
    };
    const Json ok = Json::array({Json{{"click", 1}}});
    // Each step has one mistake. "nodes" is refused for addFixed though editFixed requires it, and
    // "ui" given as an object instead of a list is reported at the ui itself. A bad item in a list
    // is named by its index, as in nodes[1].
    const Case cases[] = {
        {Json{{"do", "addFixed"}, {"ui", ok}, {"pick", {1.5, 2}}},
         "s.json: steps[0].pick: expected two whole pixel"},
        {Json{{"do", "addFixed"}, {"ui", ok}, {"pick", {1}}},
         "s.json: steps[0].pick: expected two whole pixel"},
        {Json{{"do", "addFixed"}, {"ui", ok}, {"nodes", {"a"}}},
         "s.json: steps[0]: unknown key \"nodes\" for \"addFixed\""},
        {Json{{"do", "addFixed"}}, "s.json: steps[0]: missing \"ui\""},
        {Json{{"do", "addFixed"}, {"ui", {{"fly", 1}}}}, "s.json: steps[0].ui: "},
        {Json{{"do", "addFixed"}, {"ui", ok}, {"name", 3}}, "s.json: steps[0].name: expected a string"},
        {Json{{"do", "editFixed"}, {"ui", ok}}, "s.json: steps[0]: missing \"nodes\""},
        {Json{{"do", "editFixed"}, {"ui", ok}, {"nodes", Json::array()}},
         "s.json: steps[0].nodes: expected a list"},
        {Json{{"do", "editFixed"}, {"ui", ok}, {"nodes", {"a", 2}}},
         "s.json: steps[0].nodes[1]: expected a string"},
        {Json{{"do", "save"}, {"file", ""}}, "s.json: steps[0].file: expected a file name"},
    };
    for (const Case& c : cases) {
        const Json script{{"format", "korax-session"}, {"version", 1}, {"steps", Json::array({c.step})}};
        try {
            // Only the reader runs and its result is dropped; no host exists in this test. The
            // JSON is passed in directly, and "s.json" is just the name that the errors begin
            // with.
            korax::host::SessionScriptFromJson(script, ".", "s.json");
            ADD_FAILURE() << "no error for " << c.step;
        } catch (const korax::host::HostError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
        }
    }
}

TEST_F(EditingTest, StepsNeedAnOpenDocument) {
    const Json script{
        {"format", "korax-session"},
        {"version", 1},
        {"steps", Json::array({Json{{"do", "start"}},
                               Json{{"do", "addFixed"}, {"ui", Json::array({Json{{"click", 1}}})}}})}};
    std::ostringstream out;
    // EXPECT_THROW checks only the type, so the inner catch compares the text first and then
    // rethrows. Without the rethrow the outer check would see no exception and fail. The place is
    // steps[1] because the start step before it succeeds.
    EXPECT_THROW(
        {
            try {
                korax::host::PlaySession(korax::host::SessionScriptFromJson(script, Home(), "s.json"), *host_,
                                         out);
            } catch (const korax::host::HostError& error) {
                EXPECT_STREQ(error.what(), "s.json: steps[1]: no document is open");
                throw;
            }
        },
        korax::host::HostError);
}

}  // namespace

// A script is read once and may be played again: each play's dialogs get the user's steps afresh.
TEST_F(EditingTest, AScriptReadOncePlaysItsDialogsAgain) {
    WriteDocument({});
    Json steps = OpenSteps();
    steps.push_back(
        Json{{"do", "addFixed"},
             {"ui", Json::array({Json{{"type", {{"control", 192}, {"text", "丙"}}}}, Json{{"click", 1}}})}});
    // PlaySession is called directly, so the script has to ask for the dump that is parsed from
    // the stream below.
    steps.push_back(Json{{"do", "dump"}});
    const Json script{{"format", "korax-session"}, {"version", 1}, {"steps", steps}};
    const auto parsed = korax::host::SessionScriptFromJson(script, Home(), "s.json");
    for (int play = 0; play < 2; ++play) {
        std::ostringstream out;
        korax::host::PlaySession(parsed, *host_, out);
        const Json reply = ReplyOf(Json::parse(out.str()), "addFixed");
        EXPECT_TRUE(reply["confirmed"]) << "play " << play;
        EXPECT_EQ(reply["stored"].size(), 1u) << "play " << play;
        // If the first play had used up the entries, the second dialog would run out of them, be
        // cancelled and report a stop.
        EXPECT_TRUE(reply["stops"].empty()) << "play " << play;
    }
}
