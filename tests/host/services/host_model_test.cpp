// The reference host's own behaviour, driven by a small scripted plug-in in the test process.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "host/picking/view_projection.h"
#include "host/services/reference_host.h"
#include "sdk/entry.h"
#include "sdk/interfaces.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace {

using korax::host::HostConfig;
using korax::host::JournalEntry;
using korax::host::JournalKind;
using korax::host::ReferenceHost;

// A plug-in reduced to what these tests need: it keeps the table, subscribes on load, and lets
// the test decide what a message does.
class ScriptedPlugin final : public KORAX::APP::System::IMessage::IListenerEvent {
  public:
    // Entry is static and gets no object, so the constructor leaves this one in current for it to
    // find. Only one ScriptedPlugin can serve at a time: a second would take the first one's
    // place.
    ScriptedPlugin() {
        registration.id = NewGuid();
        registration.listener = this;
        current = this;
    }
    // Entry dereferences current without a check, so no host may call it after this. The tests
    // keep to that by making each host a local of the test body, which is gone before the
    // fixture's plug-in.
    ~ScriptedPlugin() override { current = nullptr; }

    // The code is noted before the handler runs, so a message delivered from inside a handler
    // appears in seen after the one that caused it. Without a handler the answer is true.
    bool OnMessage(const HostMessage* message) override {
        seen.push_back(message->code);
        return onMessage ? onMessage(*message) : true;
    }
    bool OnNotify(void*) override { return true; }

    // Answers the host's commands by code: 3 takes the interface table and subscribes, 2 leaves, 4
    // writes the interface version into the argument. Other codes are answered with false.
    static bool Entry(EntryCommand* command) {
        ScriptedPlugin& plugin = *current;
        switch (command->code) {
            case 3:
                // The table is copied into the plug-in, so the tests can call the host's services
                // through it after this command has returned.
                std::memcpy(&plugin.table, command->argument, sizeof plugin.table);
                // The bus is null when the host is configured without it. Loading then still
                // succeeds, only with no subscription.
                if (plugin.table.messageBus) plugin.table.messageBus->AddListener(&plugin.registration);
                return true;
            case 2:
                if (plugin.table.messageBus && plugin.leaveOnUnload)
                    plugin.table.messageBus->RemoveListener(&plugin.registration);
                return true;
            case 4:
                *static_cast<uint32_t*>(command->argument) = 116;
                return true;
            default:
                return false;
        }
    }

    // The bus gets the address of this member both to add and to remove the listener, so the
    // plug-in must stay in place while it is subscribed.
    ListenerRegistration registration;
    HostInterfaceTable table{};
    std::function<bool(const HostMessage&)> onMessage;
    std::vector<uint32_t> seen;
    // Set to false, the unload command answers true but leaves the registration on the bus for the
    // host to deal with.
    bool leaveOnUnload = true;

    static inline ScriptedPlugin* current = nullptr;
};

class HostModelTest : public ::testing::Test {
  protected:
    // Entries are switched on because several tests read the journal's entries one by one, not
    // just its counts.
    HostConfig Config() {
        HostConfig config;
        config.home = home.path();
        config.journalEntries = true;
        return config;
    }

    korax::test::TempFolder home;
    ScriptedPlugin plugin;
};

// A perspective camera 100 units from the origin, looking along +y with z up. The angle is given
// in degrees and stored in radians, with acos(-1) as π: 90 becomes about 1.5708.
ViewCamera LookingAlongY(double fovDegrees) {
    ViewCamera camera;
    camera.eye.set(0.0, -100.0, 0.0);
    camera.target.set(0.0, 0.0, 0.0);
    camera.up.set(0.0, 0.0, 1.0);
    camera.angle = fovDegrees * std::acos(-1.0) / 180.0;
    camera.flag = 0;
    return camera;
}

TEST_F(HostModelTest, ProjectPointGivesViewFractionsFromTheTopLeftAndTheDepthInFront) {
    ReferenceHost host(Config());
    host.Environment().SetViewSize(800, 600);
    host.State().camera = LookingAlongY(90.0);  // tan 45° = 1: at depth d the view is 2d high
    IScreenObjectService* screen = host.Table().screenObjects;

    struct Case {
        AcGePoint3d world;
        double x, y, depth;
        const char* what;
    };
    // The view's sides are 4:3, so at depth 100 it is 200 high and 266.7 wide, and its right edge
    // lies at x = 133.3. At depth 200 the half width is 266.7, so x = -50 is 0.1875 of it to the
    // left; half of that, 0.09375, taken from 0.5 gives 0.40625.
    const Case cases[] = {
        {{0.0, 0.0, 0.0}, 0.5, 0.5, 100.0, "the target is the view's centre"},
        {{0.0, 0.0, 100.0}, 0.5, 0.0, 100.0, "up by the half height reaches the top edge"},
        {{0.0, 0.0, -100.0}, 0.5, 1.0, 100.0, "down by the half height reaches the bottom edge"},
        {{100.0 * 4.0 / 3.0, 0.0, 0.0}, 1.0, 0.5, 100.0, "right by the half width reaches the right edge"},
        {{-50.0, 100.0, 0.0}, 0.5 - 0.25 * 0.75 * 0.5, 0.5, 200.0, "twice as far is half as far off centre"},
        {{0.0, -150.0, 0.0}, 0.5, 0.5, -50.0, "behind the camera the depth is negative"},
    };
    for (const Case& c : cases) {
        AcGePoint3d projected;
        double depth = 0.0;
        ASSERT_TRUE(screen->ProjectPoint(c.world, projected, depth)) << c.what;
        EXPECT_NEAR(projected.x, c.x, 1e-12) << c.what;
        EXPECT_NEAR(projected.y, c.y, 1e-12) << c.what;
        EXPECT_NEAR(depth, c.depth, 1e-12) << c.what;
    }

    // The point has the eye's y, so its depth is 0 and there is nothing to divide by. The sevens
    // show that a failed call leaves the caller's point as it was.
    AcGePoint3d untouched(7.0, 7.0, 7.0);
    double depth = 7.0;
    EXPECT_FALSE(screen->ProjectPoint(AcGePoint3d(30.0, -100.0, 5.0), untouched, depth))
        << "a point in the camera's plane has no place in the view";
    EXPECT_EQ(untouched, AcGePoint3d(7.0, 7.0, 7.0));
}

TEST_F(HostModelTest, ParallelTopViewCoversTheEyeHeightAcross) {
    ViewCamera top;
    top.eye.set(10.0, 20.0, 500.0);
    top.target.set(10.0, 20.0, 0.0);
    top.up.set(0.0, 1.0, 0.0);
    // With no angle at all, the size of a parallel view has to come from the distance between eye
    // and target, here 500.
    top.angle = 0.0;
    top.flag = 1;
    // 500 units across an 800 × 600 view, 375 down, north up.
    const auto east = korax::host::Project(top, 800, 600, AcGePoint3d(260.0, 20.0, 0.0));
    // Half of 500 is 250, so x = 10 + 250 = 260 lies on the right edge. Half of 375 is 187.5, so y
    // = 20 + 187.5 = 207.5 lies on the top edge, where the fraction is 0.
    const auto north = korax::host::Project(top, 800, 600, AcGePoint3d(10.0, 207.5, 0.0));
    ASSERT_TRUE(east && north);
    EXPECT_NEAR(east->screen.x, 1.0, 1e-12);
    EXPECT_NEAR(east->screen.y, 0.5, 1e-12);
    EXPECT_NEAR(north->screen.x, 0.5, 1e-12);
    EXPECT_NEAR(north->screen.y, 0.0, 1e-12);
    EXPECT_NEAR(east->depth, 500.0, 1e-9);
}

TEST_F(HostModelTest, LayersDrawByOrderAndTheCurrentLayerTakesNewObjects) {
    ReferenceHost host(Config());
    IScreenObjectService* screen = host.Table().screenObjects;
    PictureItem item;
    const GUID first = NewGuid();
    EXPECT_FALSE(screen->AddPicture(item, first, 1.0)) << "no layer is current yet";

    // The layers are made out of order, and B and C share order 20, so the list further down also
    // shows that equal orders keep the order of creation.
    ASSERT_TRUE(screen->CreateLayer(u"B", true, 20));
    ASSERT_TRUE(screen->CreateLayer(u"A", true, 10));
    ASSERT_TRUE(screen->CreateLayer(u"C", false, 20));
    // Visibility and order differ from the first call on purpose: the later checks expect A to
    // keep order 10 and stay visible.
    ASSERT_TRUE(screen->CreateLayer(u"A", false, 99)) << "an existing layer is made current";
    CString current;
    ASSERT_TRUE(screen->GetCurrentLayer(current));
    EXPECT_EQ(current, CString(u"A"));
    ASSERT_TRUE(screen->AddPicture(item, first, 1.0));
    EXPECT_FALSE(screen->AddPicture(item, first, 1.0)) << "an id names one object";

    // A failed switch must not clear the current layer, so A is expected again right after it.
    EXPECT_FALSE(screen->SetCurrentLayer(u"missing"));
    ASSERT_TRUE(screen->GetCurrentLayer(current));
    EXPECT_EQ(current, CString(u"A"));

    std::vector<std::u16string> drawn;
    for (const auto* layer : host.State().screen.LayersInOrder()) drawn.push_back(layer->name.Str());
    EXPECT_EQ(drawn, (std::vector<std::u16string>{u"A", u"B", u"C"}));
    const auto* a = host.State().screen.LayersInOrder().front();
    EXPECT_EQ(a->order, 10) << "re-creating a layer changes nothing of it";
    EXPECT_TRUE(a->visible);

    // A is the current layer here. Deleting it leaves none current, although B and C still exist,
    // so the next AddPicture fails even with a new id.
    ASSERT_TRUE(screen->DeleteLayer(u"A"));
    EXPECT_EQ(host.State().screen.Find(first), nullptr) << "a layer takes its objects with it";
    ASSERT_TRUE(screen->GetCurrentLayer(current));
    EXPECT_TRUE(current.IsEmpty());
    EXPECT_FALSE(screen->AddPicture(item, NewGuid(), 1.0));
    EXPECT_FALSE(screen->DeleteLayer(u"A"));
}

TEST_F(HostModelTest, KeptRecordsAreCopiesAndIdsWrittenBackIntoTheRecordStayWhole) {
    ReferenceHost host(Config());
    IScreenObjectService* screen = host.Table().screenObjects;
    ISceneObjectService* scene = host.Table().sceneObjects;
    ASSERT_TRUE(screen->CreateLayer(u"L", true, 1));
    PictureItem item;
    item.image.width = 2;
    item.image.height = 1;
    item.image.pixels = {PackRgba(1, 2, 3, 4), PackRgba(5, 6, 7, 8)};
    const GUID id = NewGuid();
    ASSERT_TRUE(screen->AddPicture(item, id, 1.0));
    // The caller's record is changed after the call. The kept object must still show the first
    // pixel and the default position it was given.
    item.image.pixels[0] = 0;
    item.position.set(9.0, 9.0, 9.0);
    EXPECT_EQ(host.State().screen.Find(id)->Image().pixels[0], PackRgba(1, 2, 3, 4));
    EXPECT_EQ(host.State().screen.Find(id)->picture.position, AcGePoint3d());

    SceneTexture texture;
    texture.name = u"label";
    texture.image = item.image;
    // The record is read and its id field written in the same call, through two references to one
    // object. The name and pixels checked below would suffer if writing the id disturbed the copy.
    ASSERT_TRUE(scene->AddTexture(texture, texture.id));  // the caller's own id field receives the id
    ASSERT_FALSE(IsNullGuid(texture.id));
    const auto& kept = host.State().scene.Textures().at(texture.id);
    EXPECT_EQ(kept.name, CString(u"label"));
    EXPECT_EQ(kept.Image(), item.image);

    SceneMaterial material;
    material.kind = 2;
    // A new id that no texture has. The material is refused with it and accepted once it names the
    // texture added above, so a texture has to be added before its material.
    material.textureId = NewGuid();
    EXPECT_FALSE(scene->AddMaterial(material, true, material.id)) << "a material naming no texture";
    material.textureId = texture.id;
    // Here too the material's own id field receives the result, and LastMaterial must agree with
    // it.
    ASSERT_TRUE(scene->AddMaterial(material, true, material.id));
    EXPECT_EQ(host.State().scene.LastMaterial(), material.id);
}

TEST_F(HostModelTest, AnEqualPictureShownByManyObjectsIsKeptOnce) {
    ReferenceHost host(Config());
    IScreenObjectService* screen = host.Table().screenObjects;
    ISceneObjectService* scene = host.Table().sceneObjects;
    ASSERT_TRUE(screen->CreateLayer(u"L", true, 1));
    // A text picture as the host renders one, and one pixel off it.
    RgbaImage text;
    ASSERT_TRUE(scene->RenderTextImage(u"标注 17", LOGFONTA{.lfHeight = -25, .lfCharSet = 134}, 0xFFFFFFFFu,
                                       0u, text));
    RgbaImage other = text;
    // Flips a single bit in the last pixel. Size and all earlier pixels stay equal, so a
    // comparison that stopped short of the end would take the two pictures for one.
    other.pixels.back() ^= 0x01000000u;

    PictureItem item;
    item.image = text;
    const GUID onScreen = NewGuid();
    ASSERT_TRUE(screen->AddPicture(item, onScreen, 1.0));
    SceneTexture texture;
    texture.image = text;
    ASSERT_TRUE(scene->AddTexture(texture, texture.id));
    SceneTexture differing;
    differing.image = other;
    ASSERT_TRUE(scene->AddTexture(differing, differing.id));

    const auto& textures = host.State().scene.Textures();
    // The picture came in once through the screen service and once through the scene service, and
    // both must refer to the same kept one. The Image() checks then show that sharing changed no
    // pixels.
    EXPECT_EQ(host.State().screen.Find(onScreen)->image, textures.at(texture.id).picture);
    EXPECT_NE(textures.at(differing.id).picture, textures.at(texture.id).picture);
    EXPECT_EQ(textures.at(texture.id).Image(), text);
    EXPECT_EQ(textures.at(differing.id).Image(), other);
    // Rendering the same text again gives the same picture.
    RgbaImage again;
    // Sharing relies on this: if equal text and font gave differing pixels, repeated labels would
    // not find the picture already kept.
    ASSERT_TRUE(scene->RenderTextImage(u"标注 17", LOGFONTA{.lfHeight = -25, .lfCharSet = 134}, 0xFFFFFFFFu,
                                       0u, again));
    EXPECT_EQ(again, text);
}

TEST_F(HostModelTest, RefusedCallsAnswerFalseDoNothingAndAreJournaled) {
    ReferenceHost host(Config());
    IScreenObjectService* screen = host.Table().screenObjects;
    ASSERT_TRUE(screen->CreateLayer(u"L", true, 1));
    // The number picks the call to refuse, counted per operation: the second AddPicture fails
    // while the first and third pass. The third argument below says how many calls are refused,
    // and 0 sets no end.
    host.Journal().RefuseCall("p4.AddPicture", 2);
    host.Journal().RefuseCall("p4.DeleteObject", 1, 0);

    const GUID ids[3] = {NewGuid(), NewGuid(), NewGuid()};
    PictureItem item;
    EXPECT_TRUE(screen->AddPicture(item, ids[0], 1.0));
    EXPECT_FALSE(screen->AddPicture(item, ids[1], 1.0));
    EXPECT_TRUE(screen->AddPicture(item, ids[2], 1.0));
    EXPECT_EQ(host.State().screen.Find(ids[1]), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(screen->DeleteObject(ids[0])) << "count 0 refuses from then on";
    EXPECT_NE(host.State().screen.Find(ids[0]), nullptr);

    // One refused AddPicture and three refused DeleteObject calls make 4. Refused calls also count
    // as calls, which is why AddPicture stands at 3.
    EXPECT_EQ(host.Journal().RefusedCount(), 4u);
    EXPECT_EQ(host.Journal().Count("p4.AddPicture"), 3u);
    // Entry 0 is CreateLayer and entry 1 the first AddPicture, so the refused one is entry 2.
    const JournalEntry& refused = host.Journal().Entries()[2];
    EXPECT_EQ(refused.operation, "p4.AddPicture");
    EXPECT_TRUE(refused.refused);
    EXPECT_FALSE(refused.result);
}

TEST_F(HostModelTest, MissingInterfacesAreHandedOverAsNull) {
    HostConfig config = Config();
    // Interfaces are left out by number: these two are the message bus and the screen objects, as
    // the null checks below show.
    config.missing.set(6).set(4);
    ReferenceHost host(config);
    ASSERT_TRUE(host.AttachPlugin(&ScriptedPlugin::Entry));
    EXPECT_EQ(plugin.table.messageBus, nullptr);
    EXPECT_EQ(plugin.table.screenObjects, nullptr);
    EXPECT_NE(plugin.table.sceneObjects, nullptr);
    EXPECT_EQ(host.InterfaceVersion(), 116u);
    // Attaching succeeded, but Entry found no bus and skipped AddListener.
    EXPECT_TRUE(host.State().bus.Registrations().empty());
    host.StartScene();
    EXPECT_TRUE(plugin.seen.empty()) << "no listener, no delivery";
}

TEST_F(HostModelTest, ACameraChangeInsideAHandlerIsDeliveredThere) {
    ReferenceHost host(Config());
    ASSERT_TRUE(host.AttachPlugin(&ScriptedPlugin::Entry));
    // The handler reads the camera only for the first of the two messages a camera change sends.
    // That call is journaled, which is the moment the observer uses to change the camera in the
    // middle of the delivery.
    plugin.onMessage = [&](const HostMessage& message) {
        ViewCamera camera;
        if (message.code == 0x60000008) plugin.table.view->GetViewCamera(camera);
        return true;
    };
    bool moved = false;
    ViewCamera elsewhere = host.State().camera;
    elsewhere.eye.set(1.0, -50.0, 20.0);
    host.Journal().SetObserver([&](const JournalEntry& entry) {
        // The inner SetCamera makes the handler read the camera again and so wakes this observer a
        // second time. The flag is set before the call; set after it, the nesting would go on.
        if (entry.operation == "p2.GetViewCamera" && !moved) {
            moved = true;
            host.SetCamera(elsewhere);
        }
    });
    host.SetCamera(host.State().camera);
    // The outer change sends 0x60000008. Inside its handler the inner change sends both of its
    // messages, and only then does the outer one send 0x60000001. The third code thus belongs to
    // the inner change and the fourth to the outer.
    EXPECT_EQ(plugin.seen, (std::vector<uint32_t>{0x60000008, 0x60000008, 0x60000001, 0x60000001}));
    // The inner camera stays: the outer SetCamera must not put its own back once its deliveries
    // return.
    EXPECT_EQ(host.State().camera, elsewhere);
    int deepest = 0;
    for (const JournalEntry& entry : host.Journal().Entries()) {
        if (entry.kind == JournalKind::Message) deepest = std::max(deepest, entry.depth);
    }
    // The outer deliveries are at depth 0 and the nested ones at depth 1.
    EXPECT_EQ(deepest, 1);
}

TEST_F(HostModelTest, EndlessNestingStopsAtTheDepthLimit) {
    ReferenceHost host(Config());
    ASSERT_TRUE(host.AttachPlugin(&ScriptedPlugin::Entry));
    host.State().bus.maxDepth = 5;
    plugin.onMessage = [&](const HostMessage& message) {
        // Unlike the test above, no flag ends the recursion here, so the bus limit is the only
        // thing that stops it.
        if (message.code == 0x60000008) host.SetCamera(host.State().camera);  // every change causes another
        return true;
    };
    host.SetCamera(host.State().camera);
    EXPECT_GT(host.State().bus.Dropped(), 0u);
    // Each nested delivery has to lower the depth again on its way out; a count left above 0 would
    // use up part of the limit for later messages.
    EXPECT_EQ(host.State().bus.Depth(), 0);
    int deepest = 0;
    for (const JournalEntry& entry : host.Journal().Entries()) {
        if (entry.kind == JournalKind::Message && !entry.refused) deepest = std::max(deepest, entry.depth);
    }
    EXPECT_EQ(deepest, 5) << "the dropped deliveries are journaled at the limit";
}

TEST_F(HostModelTest, AListenerLeavingDuringADeliveryHearsNoMoreOfIt) {
    ReferenceHost host(Config());
    ASSERT_TRUE(host.AttachPlugin(&ScriptedPlugin::Entry));
    struct Second final : KORAX::APP::System::IMessage::IListenerEvent {
        int heard = 0;
        bool OnMessage(const HostMessage*) override { return ++heard, true; }
        bool OnNotify(void*) override { return true; }
    } second;
    ListenerRegistration secondRegistration;
    secondRegistration.listener = &second;
    // The plug-in subscribed while attaching, so it is ahead of this listener and is called first.
    // That order lets its handler remove the second listener before its turn comes.
    ASSERT_TRUE(plugin.table.messageBus->AddListener(&secondRegistration));
    ASSERT_TRUE(plugin.table.messageBus->AddListener(&secondRegistration))
        << "the same address subscribes once";
    plugin.onMessage = [&](const HostMessage&) {
        return plugin.table.messageBus->RemoveListener(&secondRegistration);
    };

    const auto answer = host.Deliver(0x60000005);
    // The only answer is the plug-in's. A delivery walking a list copied at its start, without
    // checking it again, would still have called the second listener.
    EXPECT_EQ(answer.answers.size(), 1u);
    EXPECT_EQ(second.heard, 0);
    // The handler has already removed it. A true here would mean that the repeated AddListener had
    // left a second registration behind.
    EXPECT_FALSE(plugin.table.messageBus->RemoveListener(&secondRegistration));
}

TEST_F(HostModelTest, UnloadForgetsAListenerTheModuleLeftSubscribed) {
    ReferenceHost host(Config());
    ASSERT_TRUE(host.AttachPlugin(&ScriptedPlugin::Entry));
    // Entry now answers the unload command without calling RemoveListener, so the host itself has
    // to drop the registration.
    plugin.leaveOnUnload = false;
    ASSERT_TRUE(host.UnloadPlugin());
    EXPECT_EQ(host.ListenersDroppedAtUnload(), 1u);
    EXPECT_TRUE(host.State().bus.Registrations().empty());
    EXPECT_FALSE(host.UnloadPlugin()) << "nothing left to unload";
    // The plug-in object is still alive here, so a registration left on the bus would show up in
    // seen.
    host.Deliver(0x60000005);
    EXPECT_TRUE(plugin.seen.empty());
}

TEST_F(HostModelTest, TheHostModuleIsTheResourceHandleAndNamesTheHome) {
    {
        // The inner block ends the host's life before the last check, which looks at what its
        // destruction leaves behind.
        ReferenceHost host(Config());
        EXPECT_EQ(AfxGetResourceHandle(), host.Environment().HostModule());
        const CString file = GetModuleFileName(host.Environment().HostModule());
        EXPECT_TRUE(file.View().ends_with(u"\\korax-host")) << file.ToUtf8();
        // The configuration file sits beside the module: everything up to the last backslash of
        // the module's path, then the file name.
        EXPECT_EQ(host.Environment().ConfigFile(), file.Left(file.ReverseFind(u'\\')) + u"\\Config.ini");
        POINT pointer{};
        host.Environment().SetPointerInView(POINT{10, 20});
        ASSERT_TRUE(GetCursorPos(pointer));
        // The pointer is set in view coordinates while GetCursorPos answers in screen coordinates,
        // so it takes this conversion to get 10, 20 back.
        ASSERT_TRUE(ScreenToClient(host.Environment().ViewWindow(), pointer));
        EXPECT_EQ(pointer.x, 10);
        EXPECT_EQ(pointer.y, 20);
        // GetTickCount reads this clock, so a test sets the time itself instead of waiting for it.
        host.Environment().clock = 1234;
        EXPECT_EQ(GetTickCount(), 1234u);
    }
    EXPECT_EQ(GetHostMainWindow(), nullptr) << "the environment is put back";
}

}  // namespace
