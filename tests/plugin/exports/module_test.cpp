// The shipped module, loaded as the host loads it: attach, the entry commands, messages through
// the registered listener, unload and detach.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "sdk/entry_point.h"
#include "tests/support/files.h"
#include "tests/support/test_host.h"

namespace {

TEST(ModuleTest, LoadMessagesAndUnload) {
    korax::test::TestHost host;
    ASSERT_TRUE(host.Load(korax::test::PluginFile()));
    EXPECT_EQ(host.Host().InterfaceVersion(), 116u);
    ASSERT_EQ(host.State().bus.Registrations().size(), 1u);
    ListenerRegistration* registration = host.State().bus.Registrations()[0];
    ASSERT_NE(registration->listener, nullptr);

    EXPECT_TRUE(host.Host().StartScene().Answer());
    const auto& types = host.State().modelTree.ModelTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].owner, registration->id);

    const size_t mark = host.Mark();
    ASSERT_TRUE(host.Unload());
    EXPECT_EQ(host.JournalSince(mark).Count("p6.RemoveListener"), 1u);
    EXPECT_TRUE(host.State().bus.Registrations().empty());
    EXPECT_EQ(host.Host().ListenersDroppedAtUnload(), 0u) << "the plug-in left the bus itself";
}

TEST(ModuleTest, DetachDestroysTheSingletonsWithoutHostCalls) {
    korax::test::TestHost host;
    ASSERT_TRUE(host.Load(korax::test::PluginFile()));
    ASSERT_TRUE(host.Unload());  // command 2, then dlclose
    const std::string file = korax::test::PluginFile().string();
    if (void* kept = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        dlclose(kept);
        // The loader keeps a module with unique (STB_GNU_UNIQUE) symbols for the process's life.
        GTEST_SKIP()
            << "the module cannot be unloaded: it exports unique symbols (build it with -fno-gnu-unique)";
    }
    const auto unload = host.Host().LastUnload();
    ASSERT_TRUE(unload.has_value());
    EXPECT_EQ(host.Journal().End(), unload->journalSizeBeforeClose)
        << "the module's destructors called the host";

    // Attached again, it starts from nothing: no table, so an unload calls no host.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto entry = reinterpret_cast<KORAXAPPEntryPointFunction>(dlsym(module, "KORAXAPPEntryPoint"));
    ASSERT_NE(entry, nullptr);
    EntryCommand command;
    command.code = 2;
    const size_t mark = host.Mark();
    EXPECT_TRUE(entry(&command));
    EXPECT_EQ(host.JournalSince(mark).CallCount(), 0u);
    dlclose(module);
}

}  // namespace
