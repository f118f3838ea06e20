// Signboards through the host's session steps: the library's windows run on the scripted user,
// the host stores what is drawn or edited in its document and the plug-in shows it.

#include <gtest/gtest.h>

#include "host/host_error.h"
#include "tests/host/session/signboard_host_fixture.h"

namespace {

namespace fs = std::filesystem;
using korax::host::PicLabel;
using korax::test::Json;
using korax::test::ReplyOf;
using korax::test::SignboardHostTest;

// The ui array is the scripted user's input, consumed in order. Other keys, such as "pick", are
// added to the result by the caller.
Json Step(const std::string& what, const Json& ui) {
    return Json{{"do", what}, {"ui", ui}};
}

// Follows one picture from a source file into the library, the document and the scene. The source
// gets a new file name first, so the test exercises adding an item and not finding an existing
// one.
TEST_F(SignboardHostTest, ASignboardDrawnThroughTheManagerIsStoredWithItsPictureAndShown) {
    WriteDocument({});
    fs::create_directories(Home() / "sources");
    fs::copy_file(Pictures() / "6-gate.png", Home() / "sources" / "east_gate.png");
    Json steps = OpenSteps();
    Json manage =
        Step("manageSignboards",
             Json::array({Json{{"menu", "添加标识牌"}}, Json{{"file", "sources/east_gate.png"}},
                          Json{{"type", {{"control", 198}, {"text", "东侧入口"}}}}, Json{{"click", 1}},
                          Json{{"select", 11}}, Json{{"menu", "绘制到图面"}}, Json{{"close", true}}}));
    // The pick is a pixel of the view, used when the script chooses the draw command. The script
    // selects item 11 because the added picture is the eleventh in the list, which is index 10 in
    // the reply.
    manage["pick"] = {500, 400};
    steps.push_back(manage);
    const Json dump = Play(steps);

    const Json reply = ReplyOf(dump, "manageSignboards");
    ASSERT_EQ(reply["drawn"].size(), 1u) << reply.dump();
    EXPECT_TRUE(reply["refused"].empty());
    EXPECT_EQ(reply["items"].size(), 11u);
    const std::string picture = reply["items"][10]["picture"];
    const Json point = reply["picks"].at(0)["point"];
    // An assertion, not an expectation, because the coordinates are indexed below and a pick that
    // misses the ground answers null.
    ASSERT_TRUE(point.is_array()) << "the view's centre looks at the ground";

    ASSERT_EQ(OpenDocument().nodes.size(), 1u);
    const auto& node = OpenDocument().nodes[0];
    EXPECT_EQ(node.name, "east-gate") << "named after the item";
    EXPECT_EQ(node.data.text2, "标识牌标注");
    // A GUID in braces has 32 digits, 4 hyphens and 2 braces, which makes 38 characters.
    EXPECT_EQ(node.data.id.size(), 38u);
    ASSERT_EQ(node.data.buffers.size(), 2u);
    // The node carries the picture's bytes and not just its name, so the stored copy must equal
    // the library file byte for byte.
    EXPECT_EQ(node.data.buffers[1], Bytes(Pictures() / picture)) << "the library's copy of the picture";

    const PicLabel record = StoredSignboard("east-gate");
    EXPECT_EQ(record.name, u"east-gate");
    EXPECT_EQ(record.picture.ToUtf8(), picture) << "relative to the picture folder";
    // Compared exactly, because the record must take over the picked coordinates unrounded. The
    // checks against 10 and 20 below allow for rounding in the projection.
    EXPECT_EQ(record.x, point[0].get<double>());
    EXPECT_EQ(record.y, point[1].get<double>());
    EXPECT_EQ(record.z, 0.0);
    EXPECT_NEAR(record.x, 10.0, 1e-6);
    EXPECT_NEAR(record.y, 20.0, 1e-6);
    EXPECT_EQ(record.height, 4.0);
    // The width follows from the height and the picture's proportions: 4 * 96 / 128 = 3.
    EXPECT_EQ(record.width, 3.0) << "96 x 128 pixels at 4 m high";
    EXPECT_EQ(record.hintText, u"东侧入口");

    const Json shown = LayerObjects(dump, "Signboard");
    ASSERT_EQ(shown.size(), 1u) << "the announcement rebuilt the labels";
    EXPECT_EQ(shown[0]["kind"], "picture");
    EXPECT_TRUE(FilesIn(Temp()).empty()) << "the working copy went with the manager window";
}

// Covers three ways for a draw to end without a node. Two are refused with a message, while a pick
// that hits nothing ends quietly, with a null point and no refusal.
TEST_F(SignboardHostTest, ADrawThatFindsNoPointOrNoPictureStoresNothing) {
    struct Case {
        const char* what;
        Json pick;
        bool openDocument;
        bool pictureMissing;
        const char* refusal;  // empty: the draw ends at the pick
    };
    const Case cases[] = {
        // The host goes on from case to case, so the one without a document comes first.
        {"no document", {500, 400}, false, false, "no document is open"},
        {"a pick outside the view", {5000, 5000}, true, false, ""},
        {"the item's picture is gone", {500, 400}, true, true, "is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one library copy, so the removal lasts for the rest of the loop. A case
        // that needs this picture must come before this one.
        if (c.pictureMissing) fs::remove(Pictures() / "6-gate.png");
        WriteDocument({});
        // Without OpenSteps the host is started but has no document, which is what the first case
        // needs.
        Json steps = c.openDocument ? OpenSteps() : Json::array({Json{{"do", "start"}}});
        Json manage =
            Step("manageSignboards", Json::array({Json{{"doubleClick", 6}}, Json{{"close", true}}}));
        manage["pick"] = c.pick;
        steps.push_back(manage);
        const Json reply = ReplyOf(Play(steps), "manageSignboards");
        EXPECT_TRUE(reply["drawn"].empty());
        // One pick is reported in each case, so even the refused draws got as far as asking for a
        // point.
        ASSERT_EQ(reply["picks"].size(), 1u);
        if (c.refusal[0] == 0) {
            EXPECT_TRUE(reply["picks"][0]["point"].is_null());
            EXPECT_TRUE(reply["refused"].empty());
        } else {
            ASSERT_EQ(reply["refused"].size(), 1u);
            EXPECT_NE(reply["refused"][0].get<std::string>().find(c.refusal), std::string::npos)
                << reply["refused"][0];
        }
        for (const auto& open : host_->State().modelTree.Documents())
            EXPECT_TRUE(open.document.nodes.empty());
    }
}

// Edits two nodes in one step. The first changes only its hover text, the second its library item,
// which shows what each kind of edit replaces and what it keeps.
TEST_F(SignboardHostTest, EditingPlacedSignboardsStoresTheirNewRecordsAndPictures) {
    korax::host::Document document;
    // The width matches the picture's proportions at this height: 5 * 96 / 128 = 3.75.
    const Json gate{{"name", "东门"}, {"picture", "6-gate.png"}, {"x", 1}, {"y", 2}, {"height", 5},
                    {"width", 3.75},  {"hintText", "North"}};
    const Json info{{"name", "西门"}, {"picture", "9-info.png"}, {"x", 7}, {"height", 4}, {"width", 3}};
    document.nodes.push_back(SignboardNode("东门", gate, "6-gate.png"));
    document.nodes.push_back(SignboardNode("西门", info, "9-info.png"));
    WriteDocument(document);
    Play(OpenSteps());
    // A copy, not a reference, so that it still holds the old bytes after the edits below.
    const auto gateBytes = Node("东门")->data.buffers;

    // Cancel first: nothing changes.
    Json cancelled = ReplyOf(
        Play(Json::array({Json{
            {"do", "editSignboards"}, {"nodes", {"东门"}}, {"ui", Json::array({Json{{"click", 2}}})}}})),
        "editSignboards");
    EXPECT_EQ(cancelled["confirmed"], Json::array({false}));
    EXPECT_TRUE(cancelled["stored"].empty());
    EXPECT_EQ(Node("东门")->data.buffers, gateBytes);

    // The hover text of the first; a library item reselected for the second.
    const Json dump = Play(
        Json::array({Json{{"do", "editSignboards"},
                          {"nodes", {"东门", "西门"}},
                          {"ui", Json::array({Json{{"type", {{"control", 198}, {"text", "东侧"}}}},
                                              Json{{"click", 1}}, Json{{"click", 4}}, Json{{"select", 3}},
                                              Json{{"click", 1}}, Json{{"click", 1}}})}}}));
    const Json reply = ReplyOf(dump, "editSignboards");
    // One script serves both dialogs in node order. The typed text and the first click 1 finish
    // the first. For the second, click 4 leads to the library, select 3 takes the item, and the
    // two clicks on 1 confirm the selection and then the edit.
    EXPECT_EQ(reply["confirmed"], Json::array({true, true}));
    ASSERT_EQ(reply["stored"].size(), 2u);

    const PicLabel east = StoredSignboard("东门");
    EXPECT_EQ(east.hintText, u"东侧");
    EXPECT_EQ(east.picture, u"6-gate.png");
    EXPECT_EQ(east.x, 1.0);
    EXPECT_EQ(east.y, 2.0);
    EXPECT_EQ(east.height, 5.0);
    EXPECT_EQ(Node("东门")->data.buffers[1], gateBytes[1]) << "the same picture keeps its copy";

    const PicLabel west = StoredSignboard("西门");
    EXPECT_EQ(west.name, u"停车场") << "the reselected item's name";
    EXPECT_EQ(west.picture, u"3-parking.png");
    // Reselecting replaces the name and the picture but leaves the signboard where it was placed.
    EXPECT_EQ(west.x, 7.0);
    // The second buffer must change together with the record's picture name, or the node would
    // carry the old image under the new name.
    EXPECT_EQ(Node("西门")->data.buffers[1], Bytes(Pictures() / "3-parking.png"));

    EXPECT_EQ(LayerObjects(dump, "Signboard").size(), 2u);
    EXPECT_TRUE(FilesIn(Temp()).empty());
}

// Selecting hands a record back to the caller without placing it, so the position stays at 0. The
// same selection ended with click 2 instead of 1 yields no record at all.
TEST_F(SignboardHostTest, SelectingReturnsTheChosenRecord) {
    WriteDocument({});
    const Json chosen = ReplyOf(
        Play(Json::array({Step("selectSignboard", Json::array({Json{{"select", 9}}, Json{{"click", 1}}}))})),
        "selectSignboard");
    EXPECT_TRUE(chosen["chosen"]);
    const Json record = chosen["record"];
    EXPECT_EQ(record["itemId"], 9);
    EXPECT_EQ(record["name"], "问讯处");
    EXPECT_EQ(record["picture"], "9-info.png");
    EXPECT_EQ(record["height"], 4.0);
    EXPECT_EQ(record["width"], 3.0);
    EXPECT_EQ(record["maxDistance"], 200.0);
    EXPECT_EQ(record["hintText"], "Information");
    EXPECT_EQ(record["lockRatio"], true);
    EXPECT_EQ(record["x"], 0.0);
    EXPECT_EQ(record["version"], 20140905);

    const Json nothing = ReplyOf(
        Play(Json::array({Step("selectSignboard", Json::array({Json{{"select", 9}}, Json{{"click", 2}}}))})),
        "selectSignboard");
    EXPECT_FALSE(nothing["chosen"]);
    EXPECT_TRUE(nothing["record"].is_null());
}

// Each faulty step must raise a HostError that points to the offending part of the session, and
// must leave the open document as it was.
TEST_F(SignboardHostTest, MistakesNameTheirPlaceAndStoreNothing) {
    korax::host::Document document;
    document.nodes.push_back(SignboardNode("东门", {{"picture", "6-gate.png"}}, "6-gate.png"));
    WriteDocument(document);
    Play(OpenSteps());
    // Copied by value, so later changes to the open document can't alter the reference state.
    const auto before = OpenDocument().nodes;

    // The dialog closes at the second action, so the click after it is the one step reported as
    // left over.
    const Json drawThenMore =
        Json::array({Json{{"doubleClick", 6}}, Json{{"close", true}}, Json{{"click", 1}}});
    struct Case {
        Json step;
        const char* error;
    };
    const Case cases[] = {
        {Json{{"do", "editSignboards"}, {"nodes", {"无"}}, {"ui", Json::array()}},
         "s.json: steps[0]: no signboard node is named '无'"},
        {Json{{"do", "editSignboards"}, {"nodes", Json::array()}, {"ui", Json::array()}},
         "steps[0].nodes: expected a list of node names"},
        {Json{{"do", "selectSignboard"}, {"library", "absent"}, {"ui", Json::array()}},
         "steps[0].library: no folder"},
        {Json{{"do", "selectSignboard"}, {"library", 3}, {"ui", Json::array()}},
         "steps[0].library: expected a string"},
        {Json{{"do", "selectSignboard"}, {"pick", {1, 2}}, {"ui", Json::array()}}, "unknown key \"pick\""},
        {Json{{"do", "manageSignboards"}, {"pick", {500, 400}}, {"ui", drawThenMore}},
         "steps[0].ui: 1 step(s) left after the dialog closed"},
    };
    // The document opened above stays open across the cases, so a node stored by one case would
    // also show up in those after it.
    for (const Case& c : cases) {
        try {
            Play(Json::array({c.step}));
            // Reached only when Play returns normally. An exception of another type isn't caught
            // here and ends the test as a failure.
            ADD_FAILURE() << "no error for " << c.step;
        } catch (const korax::host::HostError& error) {
            // The expected text is a fragment, so the message may say more before or after it.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
        // This matters most for the last case, whose script double-clicks an item with a valid
        // pick before the error: that draw must not remain in the document either.
        EXPECT_EQ(OpenDocument().nodes.size(), before.size()) << c.step;
        EXPECT_EQ(OpenDocument().nodes[0].data.buffers, before[0].data.buffers);
    }
}

}  // namespace
