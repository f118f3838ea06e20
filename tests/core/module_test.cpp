// The shipped module, loaded as the host loads it: attach, the entry commands, messages through
// the registered listener, unload and detach.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "sdk/entry_point.h"
#include "tests/core/fake_host.h"

namespace {

class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module = dlopen(KORAX_LABEL_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        entry = reinterpret_cast<KORAXAPPEntryPointFunction>(dlsym(module, "KORAXAPPEntryPoint"));
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override {
        if (module) dlclose(module);
    }
    bool Command(int32_t code, void* argument) {
        EntryCommand command;
        command.code = code;
        command.argument = argument;
        return entry(&command);
    }

    fake::FakeEnvironment env;
    fake::FakeHost host;
    void* module = nullptr;
    KORAXAPPEntryPointFunction entry = nullptr;
};

TEST_F(ModuleTest, LoadMessagesAndUnload) {
    uint32_t version = 0;
    EXPECT_TRUE(Command(4, &version));
    EXPECT_EQ(version, 116u);

    HostInterfaceTable table = host.Table();
    ASSERT_TRUE(Command(3, &table));
    ASSERT_EQ(host.addedListeners.size(), 1u);
    ListenerRegistration* registration = host.addedListeners[0];
    ASSERT_NE(registration->listener, nullptr);

    HostMessage message;
    message.code = HostMessageCode::SceneStartup;
    EXPECT_TRUE(registration->listener->OnMessage(&message));
    ASSERT_EQ(host.modelTypes.size(), 2u);
    EXPECT_EQ(host.modelTypes[0].owner, registration->id);

    ASSERT_TRUE(Command(2, nullptr));
    EXPECT_EQ(host.removedListeners, std::vector<ListenerRegistration*>{registration});
}

TEST_F(ModuleTest, DetachDestroysTheSingletonsWithoutHostCalls) {
    HostInterfaceTable table = host.Table();
    ASSERT_TRUE(Command(3, &table));
    host.calls.clear();
    ASSERT_EQ(dlclose(module), 0);
    module = dlopen(KORAX_LABEL_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (module) {
        // The loader keeps a module with unique (STB_GNU_UNIQUE) symbols for the process's life.
        GTEST_SKIP()
            << "the module cannot be unloaded: it exports unique symbols (build it with -fno-gnu-unique)";
    }
    EXPECT_TRUE(host.calls.empty());

    // Attached again, it starts from nothing: no table, so an unload calls no host.
    module = dlopen(KORAX_LABEL_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    entry = reinterpret_cast<KORAXAPPEntryPointFunction>(dlsym(module, "KORAXAPPEntryPoint"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(Command(2, nullptr));
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
