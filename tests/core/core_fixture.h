#pragma once
// The fixture of the core tests: a fake environment with its own settings folder, a recording
// host, and helpers to load the plug-in and send it messages. Every test runs in a process of
// its own, so the plug-in's singletons start fresh each time.

#include <gtest/gtest.h>

#include "plugin/dispatch/listener.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "sdk/entry_point.h"
#include "tests/core/fake_host.h"

class CoreTest : public ::testing::Test {
  protected:
    bool Command(int32_t code, void* argument) {
        EntryCommand command;
        command.code = code;
        command.argument = argument;
        return KORAXAPPEntryPoint(&command);
    }
    bool Load() { return Command(3, &table); }

    bool Send(uint32_t code, void* payload = nullptr) {
        HostMessage message;
        message.code = code;
        message.payload = payload;
        return KORAXAppLabel::GetListener().OnMessage(&message);
    }
    bool SendGuid(const char16_t* id, void* payload, const char16_t* parameter = u"") {
        HostMessage message;
        message.code = HostMessageCode::GuidCommand;
        message.commandId = KORAXAppLabel::ParseGuid(id);
        message.parameter = parameter;
        message.payload = payload;
        return KORAXAppLabel::GetListener().OnMessage(&message);
    }
    void SetOption(const char16_t* key, const char16_t* value) {
        KORAXAppLabel::WriteSetting(u"Options", key, value);
    }

    KORAXAppLabel::LabelRegistry& Registry() { return KORAXAppLabel::GetLabelRegistry(); }
    KORAXAppLabel::CListener& Listener() { return KORAXAppLabel::GetListener(); }

    fake::FakeEnvironment env;
    fake::FakeHost host;
    HostInterfaceTable table = host.Table();
};
