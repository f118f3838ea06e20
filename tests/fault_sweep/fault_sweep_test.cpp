// The example sessions played with one host operation refused (once at one call position, or for
// good from there on) and with each interface pointer missing. Whatever the host refuses, the
// plug-in must go on without a crash, a hang or a sanitizer report, and unload cleanly; a session
// step may fail with its own error. The positions are sampled evenly over every call the session
// makes, so the sweep stays bounded (KORAX_FAULT_SWEEP_RUNS positions per session, 16 unless set).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/host_error.h"
#include "host/services/reference_host.h"
#include "host/session/session_script.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using korax::host::HostConfig;
using korax::host::ReferenceHost;

// A copy of the examples per run: sessions write snapshots, add library items and save settings.
class Workspace {
  public:
    Workspace() {
        fs::copy(fs::path(KORAX_SOURCE_DIR) / "examples", root_ / "examples", fs::copy_options::recursive);
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "tmp");
        // Working copies and temporary files of the run stay in its own folder.
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    }
    ~Workspace() { unsetenv("TMPDIR"); }
    fs::path Script(const std::string& session) const { return root_ / "examples" / "sessions" / session; }
    fs::path Home() const { return root_ / "home"; }

  private:
    const korax::test::TempFolder folder_{"sweep"};
    const fs::path root_ = folder_.path();
};

struct Fault {
    std::string operation;  // empty: no refusal
    uint64_t nth = 0;
    uint64_t count = 1;  // 0: from the nth call on
    int missingSlot = -1;

    std::string Describe() const {
        std::ostringstream text;
        if (missingSlot >= 0) text << "p" << missingSlot << " missing";
        if (!operation.empty())
            text << operation << " refused at call " << nth << (count == 0 ? " and after" : "");
        return text.str();
    }
};

struct Played {
    std::map<std::string, uint64_t, std::less<>> calls;  // per interface operation
    uint64_t refused = 0;
};

// Plays the session once.
Played Play(const std::string& session, const Fault& fault) {
    Workspace workspace;
    const korax::host::SessionScript script = korax::host::ReadSessionScript(workspace.Script(session));
    HostConfig config;
    config.missing = script.missing;
    if (fault.missingSlot >= 0) config.missing.set(static_cast<size_t>(fault.missingSlot));
    config.home = workspace.Home();
    ReferenceHost host(config);
    if (!fault.operation.empty()) host.Journal().RefuseCall(fault.operation, fault.nth, fault.count);
    if (host.LoadPlugin(KORAX_PLUGIN_FILE)) {
        std::ostringstream out;
        try {
            korax::host::PlaySession(script, host, out);
        } catch (const korax::host::HostError&) {
            // A step that cannot be done with what the host refused ends the session: fine.
        }
        host.UnloadPlugin();
    }
    Played played;
    played.refused = host.Journal().RefusedCount();
    for (const auto& [operation, calls] : host.Journal().Counts())
        if (operation.size() > 1 && operation[0] == 'p' && operation[1] >= '0' && operation[1] <= '9')
            played.calls[operation] = calls;
    return played;
}

size_t RunsPerSession() {
    const char* value = std::getenv("KORAX_FAULT_SWEEP_RUNS");
    const long runs = value ? std::atol(value) : 16;
    return runs > 0 ? static_cast<size_t>(runs) : 16;
}

// Every (operation, call) position of the clean run, picked evenly to `limit` of them; half of
// the picks refuse once, the others from there on. Then each interface pointer missing.
std::vector<Fault> Sample(const std::map<std::string, uint64_t, std::less<>>& counts, size_t limit) {
    std::vector<std::pair<std::string, uint64_t>> positions;
    for (const auto& [operation, calls] : counts)
        for (uint64_t nth = 1; nth <= calls; ++nth) positions.emplace_back(operation, nth);
    std::vector<Fault> faults;
    const size_t picks = std::min(limit, positions.size());
    for (size_t i = 0; i < picks; ++i) {
        // Spread over the whole list, with the first and the last position always in.
        const size_t at = picks == 1 ? 0 : i * (positions.size() - 1) / (picks - 1);
        faults.push_back({positions[at].first, positions[at].second, i % 2 == 0 ? 1u : 0u, -1});
    }
    for (int slot = 0; slot < 10; ++slot) faults.push_back({{}, 0, 1, slot});
    return faults;
}

class FaultSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(FaultSweep, RefusedHostCallsAndMissingInterfacesEndCleanly) {
    const std::string session = GetParam();
    const Played clean = Play(session, Fault{});
    ASSERT_FALSE(clean.calls.empty()) << session << " made no host call";
    EXPECT_EQ(clean.refused, 0u);
    for (const Fault& fault : Sample(clean.calls, RunsPerSession())) {
        SCOPED_TRACE(session + ": " + fault.Describe());
        const Played played = Play(session, fault);
        // The session runs the same way up to the refused call, so the call is reached.
        if (!fault.operation.empty()) {
            EXPECT_GT(played.refused, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ExampleSessions, FaultSweep,
                         ::testing::Values("startup.json", "labels.json", "census.json", "edit_label.json",
                                           "hover.json", "measure.json", "north_arrow.json",
                                           "signboards.json", "tour.json"),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (c == '_') c = 'X';
                             return name;
                         });

}  // namespace
