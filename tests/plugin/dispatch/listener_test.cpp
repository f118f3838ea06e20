/*
 * Sends host messages to the plug-in's listener and checks the answer, the listener's flags, the
 * registry and the calls journalled on the simulated host. Most tests call Load, prepare the
 * registry or the options, send a message and then inspect what changed. Tests that count calls
 * use ClearCalls first where loading or setup could have recorded some. Options are read at
 * construction and polled later, so the moment at which a test writes them is part of what it
 * checks. The last tests cover the free helpers for splitting text and parsing GUIDs.
 */
#include <cstring>

#include "host/model/describe.h"
#include "plugin/state/host_table.h"
#include "tests/support/plugin_fixture.h"

using namespace KORAXAppLabel;

namespace {

// Copies the bytes out instead of casting the pointer, so the read breaks no aliasing or alignment
// rule at an arbitrary offset. T has to be trivially copyable.
template <typename T>
T ReadAt(const void* base, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof value);
    return value;
}

// The range is half open: 16 to 24 checks the eight bytes 16 through 23.
bool AllZero(const void* base, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (static_cast<const unsigned char*>(base)[i] != 0) return false;
    }
    return true;
}

// The type goes into data.text2, the text by which the listener decides where a node is kept; the
// name plays no part in that.
SceneModelNode NodeOfType(const char16_t* type, const char16_t* name) {
    SceneModelNode node;
    node.name = name;
    node.data.text2 = type;
    node.data.buffers.push_back(HostVector<uint8_t>{1, 2, 3});
    return node;
}

// Reads the record by byte offset and not by member, so reordering members or changing a width
// fails here even though the plug-in itself would still compile.
TEST_F(CoreTest, RegistrationRecordHasTheHostLayout) {
    ASSERT_TRUE(Load());
    ASSERT_EQ(Subscribed().size(), 1u);
    const ListenerRegistration* record = Subscribed()[0];
    const GUID id = ReadAt<GUID>(record, 0);
    EXPECT_EQ(GuidToString(id), CString(u"{6256A30C-B63F-431B-9017-8797B0CCA595}"));
    EXPECT_TRUE(AllZero(record, 16, 24));  // empty string
    // The list is read as its begin and end pointers. Their difference counts elements, not bytes,
    // so 1 means a single 32-bit value.
    const auto* first = ReadAt<const uint32_t*>(record, 24);
    const auto* last = ReadAt<const uint32_t*>(record, 32);
    ASSERT_EQ(last - first, 1);
    EXPECT_EQ(first[0], 0x60000001u);
    EXPECT_TRUE(AllZero(record, 56, 88));  // empty set
    // The cast matters: the record must hold the address of the listener's IListenerEvent base,
    // which can differ from the address of the whole object.
    EXPECT_EQ(ReadAt<KORAX::APP::System::IMessage::IListenerEvent*>(record, 88),
              static_cast<KORAX::APP::System::IMessage::IListenerEvent*>(&Listener()));
    EXPECT_EQ(ReadAt<uint32_t>(record, 96), 0xafffffffu);
    EXPECT_TRUE(AllZero(record, 104, 144));  // empty map, 64-bit value 0
}

TEST_F(CoreTest, HostStartupRegistersBothModelTypesAndClearsTheRegistry) {
    ASSERT_TRUE(Load());
    SceneModelNode fixed = NodeOfType(u"固定名标注", u"a");
    // Gives startup something to clear: a kept node, a label model with an object, and a flag
    // moved away from its default.
    ASSERT_TRUE(Send(HostMessageCode::ModelNodeReported, &fixed));
    LabelModel model;
    model.objectId = NewGuid();
    Registry().AppendLabelModel(model);
    Registry().fixedLabelsShown = false;
    // Drops the calls recorded so far, so the counts below belong to the startup message alone.
    ClearCalls();

    ASSERT_TRUE(Send(HostMessageCode::SceneStartup));
    const auto& types = host.State().modelTree.ModelTypes();
    EXPECT_EQ(Journal().Count("p1.RegisterModelType"), 2u);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].caption, u"固定名标注");
    EXPECT_EQ(types[1].caption, u"标识牌标注");
    for (const auto& call : types) {
        EXPECT_EQ(call.owner, Listener().registration.id);
        EXPECT_FALSE(IsNullGuid(call.id));
        EXPECT_TRUE(call.text1.IsEmpty() && call.text2.IsEmpty());
        EXPECT_TRUE(call.flag1 && call.flag2 && call.flag3);
    }
    // The two types share the listener's id as owner, so their own ids have to tell them apart.
    EXPECT_NE(types[0].id, types[1].id);
    // Clearing the registry also deletes the model's object in the host; dropping only the record
    // would leave that object behind.
    EXPECT_EQ(Journal().Ids("p5.DeleteObject"), std::vector<GUID>{model.objectId});
    EXPECT_TRUE(Registry().labelModels.empty());
    EXPECT_TRUE(Registry().fixedLabelNodes.empty());
    EXPECT_TRUE(Registry().fixedLabelsShown);
}

TEST_F(CoreTest, ModelNodesAreKeptByTheirType) {
    ASSERT_TRUE(Load());
    SceneModelNode fixed = NodeOfType(u"固定名标注", u"fixed");
    SceneModelNode signboard = NodeOfType(u"标识牌标注", u"board");
    SceneModelNode other = NodeOfType(u"其他", u"other");
    SceneModelNode untyped;
    EXPECT_TRUE(Send(HostMessageCode::ModelNodeReported, &fixed));
    EXPECT_TRUE(Send(HostMessageCode::ModelNodeReported, &signboard));
    EXPECT_TRUE(Send(HostMessageCode::ModelNodeReported, &other));
    // A node without a type and a null payload are both accepted with true but kept nowhere, as
    // the two sizes of 1 below confirm.
    EXPECT_TRUE(Send(HostMessageCode::ModelNodeReported, &untyped));
    EXPECT_TRUE(Send(HostMessageCode::ModelNodeReported, nullptr));
    ASSERT_EQ(Registry().fixedLabelNodes.size(), 1u);
    ASSERT_EQ(Registry().signboardNodes.size(), 1u);
    EXPECT_EQ(Registry().fixedLabelNodes[0], fixed);
    EXPECT_EQ(Registry().signboardNodes[0], signboard);
}

TEST_F(CoreTest, MissingPayloadOrInterfaceAnswersFalse) {
    ASSERT_TRUE(Load());
    SceneModelNode fixed = NodeOfType(u"固定名标注", u"a");
    ASSERT_TRUE(Send(HostMessageCode::ModelNodeReported, &fixed));
    EXPECT_FALSE(Send(HostMessageCode::PlaceLabelsByName, nullptr));
    EXPECT_FALSE(Send(HostMessageCode::SwitchCommand, nullptr));

    // These entries are nulled before the second Load, so the plug-in is loaded with a table that
    // lacks the interfaces.
    table.reserved0 = nullptr;
    table.modelTree = nullptr;
    table.view = nullptr;
    ASSERT_TRUE(Load());
    CString settings(u"参数设置");
    EXPECT_FALSE(Send(HostMessageCode::SettingsCommand, &settings));
    EXPECT_FALSE(Send(HostMessageCode::ViewQuery));
    EXPECT_FALSE(Send(HostMessageCode::ViewChanged));
    // A message answered with false leaves no trace: the flag that ViewChanged normally sets stays
    // off.
    EXPECT_FALSE(Registry().sceneChanged);
    // Startup gives up before doing either half of its work: no type is registered and the node
    // kept earlier survives.
    EXPECT_FALSE(Send(HostMessageCode::SceneStartup));
    EXPECT_EQ(Registry().fixedLabelNodes.size(), 1u);  // not cleared
    EXPECT_TRUE(host.State().modelTree.ModelTypes().empty());
    EXPECT_FALSE(Listener().OnMessage(nullptr));
}

TEST_F(CoreTest, UnknownAndPassiveCodesAnswerTrueAndChangeNothing) {
    ASSERT_TRUE(Load());
    ClearCalls();
    CString nothing(u"x");
    // A non-null payload goes with the codes, so the true answers are not owed to a missing one.
    for (uint32_t code :
         {0x00000000u, 0x60000003u, 0x6000001cu, 0x60000030u, 0xaf000006u, 0xb00003e8u, 0xffffffffu}) {
        EXPECT_TRUE(Send(code, &nothing)) << std::hex << code;
    }
    // With its interface present ViewQuery answers true and makes no host call; with the
    // interfaces nulled, in the test above, it answers false.
    EXPECT_TRUE(Send(HostMessageCode::ViewQuery));
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(Listener().mouseDown);
    EXPECT_FALSE(Listener().reloadPending);
    EXPECT_TRUE(Listener().switchStates.empty());
    EXPECT_FALSE(Registry().sceneChanged);
    EXPECT_TRUE(Registry().fixedLabelNodes.empty() && Registry().signboardNodes.empty());
    // OnNotify accepts null with true, whereas OnMessage answers null with false.
    EXPECT_TRUE(Listener().OnNotify(nullptr));
}

TEST_F(CoreTest, ConstructionReadsTheDisplayOptions) {
    SetOption(u"ShowOtherLabel", u"0");
    SetOption(u"ShowSweepLabel", u"0");
    SetOption(u"ShowOtherLabelMode", u"0");
    // The first use of the listener comes after the options are written, so construction sees
    // them. The value "0" turns the hidden flags on but the mode flag off, and the north arrow
    // option, never written, counts as shown.
    EXPECT_TRUE(Listener().otherLabelsHidden);
    EXPECT_TRUE(Listener().sweepHidden);
    EXPECT_FALSE(Listener().northArrowHidden);
    EXPECT_FALSE(Listener().otherLabelMode);
}

TEST_F(CoreTest, OptionsArePolledAtMostEvery1500Milliseconds) {
    Env().clock = 100000;
    CListener& listener = Listener();  // first poll at 100000: all shown
    EXPECT_FALSE(listener.northArrowHidden);
    SetOption(u"ShowNorthLabel", u"0");
    // 1499 ms after the first poll the new value is not read yet; at 101500 exactly 1500 ms have
    // passed and it is. The result tells whether an option changed, so false can mean either too
    // early or unchanged.
    Env().clock = 101499;
    EXPECT_FALSE(listener.PollDisplayOptions());
    EXPECT_FALSE(listener.northArrowHidden);
    Env().clock = 101500;
    EXPECT_TRUE(listener.PollDisplayOptions());
    EXPECT_TRUE(listener.northArrowHidden);
    // Nothing changed since: the next poll reads and reports no change.
    Env().clock = 103000;
    EXPECT_FALSE(listener.PollDisplayOptions());
    // The clock wraps at 2^32: 0x100 after 0xffffff00 is 512 ms later.
    SetOption(u"ShowNorthLabel", u"1");
    Env().clock = 0xffffff00u;
    EXPECT_TRUE(listener.PollDisplayOptions());
    SetOption(u"ShowNorthLabel", u"0");
    // In 32-bit unsigned arithmetic 0x100 - 0xffffff00 is 0x200, or 512, which is below 1500. The
    // changed option therefore stays unread.
    Env().clock = 0x100;
    EXPECT_FALSE(listener.PollDisplayOptions());
    EXPECT_FALSE(listener.northArrowHidden);
}

TEST(Click, LessThanFivePixelsInBothDirections) {
    struct Case {
        POINT down, up;
        bool click;
    };
    // Each axis is judged alone and 5 is already too far: a move of 4 and 4 is a click although
    // the diagonal is about 5.7. In the last case the difference is 2^32 - 1, which would wrap to
    // -1 in 32 bits and pass for a click, so it needs a wider type.
    const Case cases[] = {
        {{100, 100}, {100, 100}, true},
        {{100, 100}, {104, 104}, true},
        {{100, 100}, {96, 96}, true},
        {{100, 100}, {105, 100}, false},
        {{100, 100}, {100, 105}, false},
        {{100, 100}, {95, 104}, false},
        {{INT32_MIN, 0}, {INT32_MAX, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsClick(c.down, c.up), c.click) << c.up.x << "," << c.up.y;
    }
}

TEST_F(CoreTest, MouseDownAndUpTrackTheButton) {
    ASSERT_TRUE(Load());
    Env().pointerOnScreen = {300, 200};
    EXPECT_TRUE(Send(HostMessageCode::MouseButtonDown));
    EXPECT_TRUE(Listener().mouseDown);
    EXPECT_EQ(Listener().mouseDownPoint.x, 300);
    EXPECT_EQ(Listener().mouseDownPoint.y, 200);
    // 40 pixels from the press, too far for a click, but the release must reset the button state
    // all the same.
    Env().pointerOnScreen = {340, 200};
    EXPECT_TRUE(Send(HostMessageCode::MouseButtonUp));
    EXPECT_FALSE(Listener().mouseDown);
}

TEST_F(CoreTest, ReloadPendingIsConsumedByTheNextReload) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Send(HostMessageCode::ReloadPending));
    EXPECT_TRUE(Listener().reloadPending);
    // The reload uses the flag up, so one pending message covers one reload only.
    EXPECT_TRUE(Send(HostMessageCode::DocumentReload));
    EXPECT_FALSE(Listener().reloadPending);
}

TEST_F(CoreTest, SceneChangedIsClearedByTheUpdateTickOnlyInModelMode) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(Listener().otherLabelMode);
    EXPECT_TRUE(Send(HostMessageCode::ViewChanged));
    EXPECT_TRUE(Registry().sceneChanged);
    EXPECT_TRUE(Send(HostMessageCode::LabelUpdateTick));
    EXPECT_FALSE(Registry().sceneChanged);

    // Outside model mode the tick leaves the flag alone, so the view change stays recorded.
    Listener().otherLabelMode = false;
    EXPECT_TRUE(Send(HostMessageCode::ViewChanged));
    EXPECT_TRUE(Send(HostMessageCode::LabelUpdateTick));
    EXPECT_TRUE(Registry().sceneChanged);
}

TEST_F(CoreTest, RemoveLabelModelsMessageDeletesTheirObjects) {
    ASSERT_TRUE(Load());
    LabelModel a, b;
    a.objectId = NewGuid();
    b.objectId = NewGuid();
    Registry().AppendLabelModel(a);
    Registry().AppendLabelModel(b);
    Registry().PutSignboardModel(u"k", SignboardModelEntry{});
    EXPECT_TRUE(Send(HostMessageCode::RemoveLabelModels));
    // Objects are deleted in the order in which their models were appended. The signboard entry is
    // dropped as well but adds no delete call.
    EXPECT_EQ(Journal().Ids("p5.DeleteObject"), (std::vector<GUID>{a.objectId, b.objectId}));
    EXPECT_TRUE(Registry().labelModels.empty());
    EXPECT_TRUE(Registry().signboardModels.empty());
}

TEST_F(CoreTest, OtherLabelsMessageStoresChangedOptions) {
    ASSERT_TRUE(Load());
    LabelModel fixed;
    fixed.kind = LabelKind::FixedLabel;
    fixed.objectId = NewGuid();
    fixed.nodeName = u"node";
    Registry().AppendLabelModel(fixed);
    // The host needs a model with the label's nodeName, because the fixed label is hidden together
    // with the model it names.
    host.AddNamedModel(u"node");
    // Unchanged options: nothing happens.
    EXPECT_TRUE(Send(HostMessageCode::OtherLabelsChanged));
    EXPECT_TRUE(Journal().Hides("p5.SetObjectHidden").empty());

    SetOption(u"ShowOtherLabel", u"0");
    EXPECT_TRUE(Send(HostMessageCode::OtherLabelsChanged));
    EXPECT_TRUE(Listener().otherLabelsHidden);
    // Hiding one fixed label takes two host calls: its own object goes by id, and the model it
    // belongs to by name.
    const auto hidden = Journal().Hides("p5.SetObjectHidden");
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].id, fixed.objectId);
    const auto models = Journal().ModelHides();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].name, u"node");
    EXPECT_TRUE(models[0].hidden);
    EXPECT_TRUE(models[0].hostFlag);
    EXPECT_TRUE(host.ModelHidden(u"node"));
}

TEST_F(CoreTest, DisplayModeMessageFollowsTheModeUnlessLabelsAreHidden) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(Listener().otherLabelMode);
    SetOption(u"ShowOtherLabelMode", u"0");
    EXPECT_TRUE(Send(HostMessageCode::DisplayModeChanged));
    EXPECT_FALSE(Listener().otherLabelMode);
    SetOption(u"ShowOtherLabelMode", u"1");
    // The option now asks for model mode again, but while the other labels are hidden the message
    // does not follow it, so the mode stays off.
    Listener().otherLabelsHidden = true;
    EXPECT_TRUE(Send(HostMessageCode::DisplayModeChanged));
    EXPECT_FALSE(Listener().otherLabelMode);
}

class PlacementTest : public CoreTest {
  protected:
    // Loading is left to the tests, since two of them must change an option or the host table
    // before it.
    void SetUp() override {
        SignboardModelEntry entry;
        entry.SetTemplate(u"template", nullptr);
        entry.currentNode.name = u"current";
        Registry().PutSignboardModel(u"board", entry);
        request.point = AcGePoint3d(5.0, 6.0, 7.0);
        // Three kinds of item: the first names a known signboard and is open, the second names
        // none, and the third names a known one but is already done, with a position of its own
        // that must survive.
        request.items.resize(3);
        request.items[0].name = u"board";
        request.items[0].secondFlag = true;
        request.items[1].name = u"unknown";
        request.items[2].name = u"board";
        request.items[2].done = true;
        request.items[2].position = AcGePoint3d(9.0, 9.0, 9.0);
        // Taken after the items are filled in, as the reference for those that must not move.
        untouched = request.items;
    }
    LabelPlacementRequest request;
    HostVector<LabelPlacementItem> untouched;
};

TEST_F(PlacementTest, FillsTheNamedSignboardsThatAreNotDone) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(Listener().otherLabelMode);
    EXPECT_TRUE(Send(HostMessageCode::PlaceLabelsByName, &request));
    // Only the first item qualifies, so the host is asked once; the second has no entry and the
    // third is finished.
    const auto calls = Journal().Entries("p1.ComputeLabelPosition");
    ASSERT_EQ(calls.size(), 1u);
    // The node has no geometry, so the host answers the requested point.
    EXPECT_EQ(calls[0]->arguments, korax::host::Text(request.point) + " node \"current\" text \"\" from " +
                                       korax::host::Text(AcGePoint3d(0.0, 0.0, 0.0)) + " data given");
    EXPECT_EQ(calls[0]->outputs, korax::host::Text(request.point));
    EXPECT_EQ(request.items[0].position, request.point);
    EXPECT_TRUE(request.items[0].done);
    // Placing an item also clears its secondFlag, which SetUp had turned on.
    EXPECT_FALSE(request.items[0].secondFlag);
    EXPECT_TRUE(request.changed);
    EXPECT_EQ(request.items[1].position, untouched[1].position);
    EXPECT_FALSE(request.items[1].done);
    EXPECT_EQ(request.items[2].position, untouched[2].position);
}

TEST_F(PlacementTest, LeavesTheRequestAloneOutsideModelMode) {
    // Written before Load, so the listener is constructed with model mode off.
    SetOption(u"ShowOtherLabelMode", u"0");
    ASSERT_TRUE(Load());
    ASSERT_FALSE(Listener().otherLabelMode);
    ClearCalls();
    EXPECT_TRUE(Send(HostMessageCode::PlaceLabelsByName, &request));
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(request.changed);
    EXPECT_FALSE(request.items[0].done);
    EXPECT_TRUE(request.items[0].secondFlag);
}

TEST_F(PlacementTest, WithoutTheModelTreeNothingIsPlaced) {
    table.modelTree = nullptr;
    ASSERT_TRUE(Load());
    // A missing model tree is not reported as a failure here, unlike a null request; the caller
    // can tell from changed, which stays false.
    EXPECT_TRUE(Send(HostMessageCode::PlaceLabelsByName, &request));
    EXPECT_FALSE(request.changed);
}

TEST(SplitString, PiecesBetweenSeparators) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> pieces;
    };
    // A separator closes a piece even when the piece is empty, while the rest after the last
    // separator counts only if it has characters. So "a," gives one piece and ",," gives two empty
    // ones, not three.
    const Case cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a,b", {u"a", u"b"}},
        {u"a,,b", {u"a", u"", u"b"}},
        {u"a,", {u"a"}},
        {u",a", {u"", u"a"}},
        {u",", {u""}},
        {u",,", {u"", u""}},
        {u"恢复图层,x", {u"恢复图层", u"x"}},
    };
    // One vector serves all cases and starts with an old entry, so SplitString has to empty it:
    // the first case expects no pieces at all.
    std::vector<CString> pieces{CString(u"stale")};
    for (const Case& c : cases) {
        SplitString(u',', c.text, pieces);
        std::vector<std::u16string> got;
        for (const CString& piece : pieces) got.push_back(piece.Str());
        EXPECT_EQ(got, c.pieces) << CString(c.text).ToUtf8();
    }
}

TEST(ParseGuid, BracedTextOrNull) {
    const GUID parsed = ParseGuid(u"{6256a30c-b63f-431b-9017-8797b0cca595}");
    EXPECT_EQ(GuidToString(parsed), CString(u"{6256A30C-B63F-431B-9017-8797B0CCA595}"));
    // Missing braces, too few digits and a character that is not hexadecimal all give the null
    // GUID. No separate error is reported, so a caller has to test the result with IsNullGuid.
    for (const char16_t* bad : {u"", u"6256A30C-B63F-431B-9017-8797B0CCA595", u"{6256A30C}",
                                u"{zz56A30C-B63F-431B-9017-8797B0CCA595}"}) {
        EXPECT_TRUE(IsNullGuid(ParseGuid(bad))) << CString(bad).ToUtf8();
    }
}

}  // namespace
