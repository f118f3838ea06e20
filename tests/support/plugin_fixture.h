#pragma once
// The fixture of the plug-in's dispatch, state and entry tests: the reference host in a folder of
// its own, whose main window (800 x 600) the tests make known when they need it, and helpers that
// hand the plug-in linked into the test the host's table and deliver messages through the host's
// bus. Every test runs in
// a process of its own, so the plug-in's singletons start fresh.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/dispatch/listener.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "sdk/entry_point.h"
#include "tests/support/test_host.h"

class CoreTest : public ::testing::Test {
  protected:
    CoreTest() {
        // A host whose main window does not exist yet and whose cursor is unknown, so the
        // plug-in's metrics keep their first values until a test says otherwise.
        Env().hasMainWindow = false;
        Env().cursorKnown = false;
        Env().SetViewSize(800, 600);
        Env().mainClientOrigin = {0, 0};
        Env().pointerOnScreen = {0, 0};
        host.State().modelTree.originOffset = AcGeVector3d(10.0, 20.0, 30.0);
    }

    // The entry function itself, with any argument; the plug-in then calls the host through the
    // table it was given.
    bool Command(int32_t code, void* argument) {
        EntryCommand command;
        command.code = code;
        command.argument = argument;
        return KORAXAPPEntryPoint(&command);
    }
    bool Load() { return Command(3, &table); }

    // Through the host's bus, to the listener the load subscribed.
    bool Send(uint32_t code, void* payload = nullptr) { return host.Send(code, payload); }
    bool SendGuid(const char16_t* id, void* payload, const char16_t* parameter = u"") {
        return host.SendCommand(id, payload, parameter);
    }
    void SetOption(const char16_t* key, const char16_t* value) {
        KORAXAppLabel::WriteSetting(u"Options", key, value);
    }

    // The interface calls since the last ClearCalls().
    std::vector<std::string> Calls() const { return host.JournalSince(mark).Calls(); }
    korax::test::JournalView Journal() const { return host.JournalSince(mark); }
    void ClearCalls() { mark = host.Mark(); }
    const std::vector<ListenerRegistration*>& Subscribed() const { return host.State().bus.Registrations(); }

    korax::host::HostEnvironment& Env() { return host.Environment(); }
    KORAXAppLabel::LabelRegistry& Registry() { return KORAXAppLabel::GetLabelRegistry(); }
    KORAXAppLabel::CListener& Listener() { return KORAXAppLabel::GetListener(); }

    korax::test::TestHost host;
    HostInterfaceTable table = host.Host().Table();
    size_t mark = 0;
};
