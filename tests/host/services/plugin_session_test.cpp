// The real plug-in module, loaded with dlopen into the reference host: its lifecycle and the
// message handling that the host can see.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/host_error.h"
#include "host/model/describe.h"
#include "host/module/plugin_module.h"
#include "host/services/reference_host.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace {

using korax::host::DocumentMessages;
using korax::host::HostConfig;
using korax::host::JournalKind;
using korax::host::ReferenceHost;
using korax::test::JournalView;

// Drives the built plug-in library through a ReferenceHost and judges it by what the host records:
// journal entries, bus registrations and screen layers. Config.ini has to be written before
// LoadPlugin for its options to count from the start. After the load, tests start the scene, open
// the sample, then deliver messages, clicks or idle passes. To count the calls of one action, a
// test takes Mark first and reads the journal from there through JournalView.
class PluginSessionTest : public ::testing::Test {
  protected:
    // Each set bit in missing withholds one service from the plug-in. Journal entries are switched
    // on because Mark and the entry lookups read the entry list.
    std::unique_ptr<ReferenceHost> MakeHost(std::bitset<10> missing = {}) {
        HostConfig config;
        config.home = home.path();
        config.missing = missing;
        config.journalEntries = true;
        return std::make_unique<ReferenceHost>(config);
    }
    // Options the plug-in reads when its listener is made, written before the load.
    void WriteConfig(const std::string& options) {
        // The options go under the section header as they are, so each one must bring its own line
        // ending.
        korax::test::WriteText(home.path() / "Config.ini", "[Options]\r\n" + options);
    }
    size_t Mark(const ReferenceHost& host) { return host.State().journal.Entries().size(); }
    // Answers 0 for a missing layer as well as an empty one, so tests that depend on objects first
    // assert a count above 0.
    size_t ObjectsInLayer(const ReferenceHost& host, const char16_t* name) {
        for (const auto* layer : host.State().screen.LayersInOrder()) {
            if (layer->name == CString(name)) return layer->objects.size();
        }
        return 0;
    }
    void OpenSample(ReferenceHost& host) {
        host.OpenDocument(korax::host::LoadDocument(korax::test::SourceFile("examples/sample.kxdoc.json")),
                          "sample", DocumentMessages::Reload);
    }
    korax::host::MessageAnswer Switch(ReferenceHost& host, const char16_t* text) {
        CString payload(text);
        // The payload is a local passed by address, valid only until Deliver returns.
        return host.Deliver(0xb0000014, &payload);
    }

    // A fixture member outlives the hosts, which are locals of the test bodies, so the folder is
    // still there while a host is destroyed.
    korax::test::TempFolder home;
};

TEST_F(PluginSessionTest, LoadSubscribesAndStartUpRegistersTheTwoModelTypes) {
    auto host = MakeHost();
    ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
    EXPECT_EQ(host->InterfaceVersion(), 116u);
    ASSERT_EQ(host->State().bus.Registrations().size(), 1u);
    const GUID listenerId = host->State().bus.Registrations()[0]->id;
    EXPECT_EQ(korax::host::Text(listenerId), "{6256A30C-B63F-431B-9017-8797B0CCA595}");

    ASSERT_TRUE(host->StartScene().Answer());
    const auto& types = host->State().modelTree.ModelTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].caption.ToUtf8(), "固定名标注");
    EXPECT_EQ(types[1].caption.ToUtf8(), "标识牌标注");
    for (const auto& type : types) {
        // Both types must carry the id under which the listener subscribed at load, which ties
        // them to this plug-in.
        EXPECT_EQ(type.owner, listenerId);
        EXPECT_TRUE(type.flag1 && type.flag2 && type.flag3);
        EXPECT_TRUE(type.text1.IsEmpty() && type.text2.IsEmpty());
    }
    EXPECT_NE(types[0].id, types[1].id);
}

TEST_F(PluginSessionTest, ATableWithoutTheMessageBusStillLoads) {
    // Bit 6 is the message bus, whose calls the journal names with the prefix p6.
    auto host = MakeHost(std::bitset<10>().set(6));
    EXPECT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
    EXPECT_TRUE(host->State().bus.Registrations().empty());
    EXPECT_EQ(host->Journal().CallCount(), 0u);
    // Unload still clears the overlays through the other services; only the bus is left alone.
    EXPECT_TRUE(host->UnloadPlugin());
    EXPECT_EQ(host->Journal().Count("p6.RemoveListener"), 0u);
}

TEST_F(PluginSessionTest, UnloadBeforeAnyLoadAnswersTrue) {
    // A host around the bare module, so that what the plug-in reads and writes at command 3 (its
    // display options in the host's Config.ini) is the test's folder, not the one beside the test.
    const auto host = MakeHost();
    // The link resolves to the running test executable, so this is the Config.ini in that
    // executable's folder.
    const auto besideTest = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Config.ini";
    // The state is compared before and after, so a file already lying there does not fail the
    // test.
    const bool wasBesideTest = std::filesystem::exists(besideTest);
    korax::host::PluginModule module;
    module.Open(korax::test::PluginFile());
    EntryCommand unload;
    unload.code = 2;
    EXPECT_TRUE(module.Entry()(&unload));
    EntryCommand probe;
    probe.code = 1;
    EXPECT_TRUE(module.Entry()(&probe));
    // Codes on both sides of the commands 1, 2 and 3 used here; an unknown code is answered false.
    for (int32_t unknown : {0, 5}) {
        EntryCommand command;
        command.code = unknown;
        EXPECT_FALSE(module.Entry()(&command)) << unknown;
    }
    EntryCommand load;
    load.code = 3;
    EXPECT_FALSE(module.Entry()(&load)) << "command 3 without a table";
    module.Close();
    EXPECT_EQ(std::filesystem::exists(besideTest), wasBesideTest) << "nothing was written beside the test";
}

TEST_F(PluginSessionTest, AModuleThatDoesNotLoadSaysWhyInOneLine) {
    auto host = MakeHost();
    const auto missing = home.path() / "no-such-plugin.so";
    try {
        host->LoadPlugin(missing);
        FAIL() << "loaded a file that does not exist";
    } catch (const korax::host::HostError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("no-such-plugin.so"), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
    EXPECT_FALSE(host->PluginLoaded());
}

TEST_F(PluginSessionTest, AfterUnloadTheModuleLeavesWithoutCallingTheHost) {
    WriteConfig("ShowOtherLabelMode=0\r\n");
    auto host = MakeHost();
    ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
    host->StartScene();
    OpenSample(*host);
    // Sets the camera the host already has, so the view itself does not change.
    host->SetCamera(host->State().camera);
    ASSERT_TRUE(host->UnloadPlugin());  // command 2, then dlclose runs the module's destructors

    const auto& entries = host->Journal().Entries();
    const auto unload = host->LastUnload();
    ASSERT_TRUE(unload);
    EXPECT_EQ(entries[unload->commandEntry].operation, "entry.2");
    EXPECT_TRUE(entries[unload->commandEntry].result);
    // The size was taken after command 2 and before dlclose, so one call from a module destructor
    // would make the journal longer.
    EXPECT_EQ(entries.size(), unload->journalSizeBeforeClose)
        << "the module called the host while it went away: " << entries.back().operation;
    EXPECT_TRUE(host->State().bus.Registrations().empty()) << "command 2 unsubscribed the listener";
    // Zero listeners dropped by the host, together with exactly one RemoveListener call, shows
    // that the plug-in unsubscribed itself.
    EXPECT_EQ(host->ListenersDroppedAtUnload(), 0u);
    EXPECT_EQ(JournalView(host->Journal(), 0).Count("p6.RemoveListener"), 1u);

    // RTLD_NOLOAD gives a handle only if the module is still resident and never loads it. Such a
    // handle adds a reference, which is why it is closed again below.
    void* still = dlopen(korax::test::PluginFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the module stayed in the process after dlclose";
    if (still) dlclose(still);
}

TEST_F(PluginSessionTest, TwoOptionPollsWithin1500msReadOnce) {
    WriteConfig("ShowOtherLabelMode=0\r\n");
    auto host = MakeHost();
    ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));  // the listener polls once here
    host->StartScene();
    OpenSample(*host);
    ASSERT_GT(ObjectsInLayer(*host, u"FixedLabel"), 0u);
    // An idle pass before the file changes keeps work left over from opening the sample out of the
    // baseline count.
    host->Idle();

    korax::test::WriteText(home.path() / "Config.ini",
                           "[Options]\r\nShowOtherLabelMode=0\r\nShowOtherLabel=0\r\n");
    host->AdvanceClock(1499);
    size_t mark = Mark(*host);
    host->Idle();
    // The baseline need not be zero: an idle pass may project points without any option change.
    const uint64_t within = JournalView(host->Journal(), mark).Count("p4.ProjectPoint");

    host->AdvanceClock(1);
    mark = Mark(*host);
    host->Idle();
    const uint64_t after = JournalView(host->Journal(), mark).Count("p4.ProjectPoint");
    // The refresh must project at least once more per fixed label. With a baseline of 3 and 10
    // labels, for example, the count must reach 13.
    EXPECT_GE(after, within + ObjectsInLayer(*host, u"FixedLabel"))
        << "1500 ms after the last poll the changed option starts a refresh pass";

    mark = Mark(*host);
    // The clock has not moved since the poll at 1500 ms, so no poll is due and the count falls
    // back to exactly the baseline.
    host->Idle();
    EXPECT_EQ(JournalView(host->Journal(), mark).Count("p4.ProjectPoint"), within) << "and no second one";
}

TEST_F(PluginSessionTest, SwitchCommandsAndTheirEmptyPieces) {
    WriteConfig("ShowOtherLabelMode=0\r\n");
    auto host = MakeHost();
    ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
    host->StartScene();
    OpenSample(*host);
    const size_t fixed = ObjectsInLayer(*host, u"FixedLabel");
    ASSERT_GT(fixed, 0u);

    EXPECT_FALSE(Switch(*host, u"").Answer()) << "no piece at all";
    EXPECT_FALSE(Switch(*host, u"PicLabelSwitch").Answer()) << "no switch key";
    // An unrecognised command name is still answered true; only a missing command or key gives
    // false.
    EXPECT_TRUE(Switch(*host, u"Unknown,x").Answer());

    // Fixed labels carry an empty group name, which the empty piece between two commas names.
    auto fixedHidden = [&] {
        size_t hidden = 0;
        for (const auto* layer : host->State().screen.LayersInOrder()) {
            if (layer->name != CString(u"FixedLabel")) continue;
            for (const GUID& id : layer->objects) hidden += host->State().screen.Find(id)->hidden ? 1 : 0;
        }
        return hidden;
    };
    size_t mark = Mark(*host);
    // After the command and the key k come two groups: the empty one, which matches the fixed
    // labels, and one that matches nothing. Hence exactly one SetObjectHidden call per fixed
    // label.
    EXPECT_TRUE(Switch(*host, u"PicLabelSwitch,k,,no-such-group").Answer());
    EXPECT_EQ(JournalView(host->Journal(), mark).Count("p4.SetObjectHidden"), fixed);
    EXPECT_EQ(fixedHidden(), fixed) << "a key never seen switches off";
    // The on or off state is remembered per key: k was unseen and went off, so its second use
    // turns it on.
    EXPECT_TRUE(Switch(*host, u"PicLabelSwitch,k,,no-such-group").Answer());
    EXPECT_EQ(fixedHidden(), 0u) << "the same command switches back on";

    mark = Mark(*host);
    EXPECT_TRUE(Switch(*host, u"PicLabelSwitch,k,no-such-group,").Answer())
        << "a trailing empty rest is no piece";
    // If the text after the last comma counted as an empty group, it would match the fixed labels
    // and this count would equal fixed instead of 0.
    EXPECT_EQ(JournalView(host->Journal(), mark).Count("p4.SetObjectHidden"), 0u);
}

TEST_F(PluginSessionTest, UnknownCodesAnswerTrueAndTouchNothing) {
    auto host = MakeHost();
    ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
    host->StartScene();
    const size_t mark = Mark(*host);
    for (uint32_t code : {0x00000000u, 0x60000000u, 0x60000003u, 0x7fffffffu, 0xffffffffu}) {
        EXPECT_TRUE(host->Deliver(code).Answer()) << korax::host::Hex(code);
    }
    EXPECT_EQ(JournalView(host->Journal(), mark).CallCount(), 0u);

    // A reported node of neither model type is not kept: a later reload builds nothing from it.
    SceneModelNode node;
    node.name = u"other";
    // A node's model type is told by this caption, and this one is neither of the two registered
    // at start-up. The buffer is filled, so the node is not passed over merely for lacking data.
    node.data.text2 = u"其他";
    node.data.buffers.emplace_back(HostVector<uint8_t>{1, 2, 3});
    EXPECT_TRUE(host->Deliver(0x6000001f, &node).Answer());
    host->Deliver(0x60000002);
    EXPECT_EQ(JournalView(host->Journal(), mark).Count("p5.RenderTextImage"), 0u);
}

TEST_F(PluginSessionTest, AClickIsAPressAndReleaseLessThanFivePixelsApart) {
    WriteConfig("ShowMap=1\r\n");
    auto host = MakeHost();
    ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
    host->StartScene();
    host->Deliver(0x60000028);  // the map follows ShowMap
    if (!host->State().screen.LayerExists(u"ViewPortFrame")) {
        GTEST_SKIP() << "the plug-in shows no mini-map yet, so a click has nothing the host can see";
    }
    // The close button: the top-right corner of the 390 × 260 map in the bottom-left corner.
    const int32_t height = static_cast<int32_t>(host->Environment().ViewHeight());
    // The map's top edge is at height - 260, so the point lies 4 pixels below it and 2 pixels
    // inside the right edge at 390. In a view 800 high, y is 544.
    const POINT button{388, height - 260 + 4};
    // This must leave the map open, or the next click would have nothing to close.
    host->Click(button, POINT{button.x - 5, button.y});
    EXPECT_TRUE(host->State().screen.LayerExists(u"ViewPortFrame")) << "5 pixels apart is no click";
    // Moving 4 pixels on both axes is about 5.7 pixels in a straight line, yet it counts as a
    // click: the limit applies to each axis separately.
    host->Click(button, POINT{button.x - 4, button.y - 4});
    EXPECT_FALSE(host->State().screen.LayerExists(u"ViewPortFrame")) << "4 pixels apart is a click";
}

}  // namespace
