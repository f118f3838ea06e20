// No exception crosses from the plug-in back into the host: a host call that throws inside the
// entry function or a message handler stops at the plug-in's boundary, the entry answers false,
// and the plug-in goes on working.

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "host/document/document.h"
#include "host/services/reference_host.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace {

using korax::host::DocumentMessages;
using korax::host::HostConfig;
using korax::host::JournalEntry;
using korax::host::ReferenceHost;
using korax::test::JournalView;

class HostBoundaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Screen mode, so that the refresh pass moves the placed labels.
        korax::test::WriteText(home.path() / "Config.ini", "[Options]\r\nShowOtherLabelMode=0\r\n");
        HostConfig config;
        config.home = home.path();
        host = std::make_unique<ReferenceHost>(config);
    }
    // The next call of the operation throws what make() gives, as a host that fails by throwing.
    template <typename Make>
    void ThrowAt(const std::string& operation, Make make) {
        auto armed = std::make_shared<bool>(true);
        host->Journal().SetObserver([armed, operation, make](const JournalEntry& entry) {
            if (!*armed || entry.operation != operation) return;
            *armed = false;
            throw make();
        });
    }
    bool HasLayer(const char16_t* name) const {
        for (const auto* layer : host->State().screen.LayersInOrder()) {
            if (layer->name == CString(name)) return true;
        }
        return false;
    }
    size_t Mark() const { return host->State().journal.Entries().size(); }

    korax::test::TempFolder home;
    std::unique_ptr<ReferenceHost> host;
};

TEST_F(HostBoundaryTest, AThrowDuringLoadAnswersFalseAndThePlugInStillRuns) {
    ThrowAt("p6.AddListener", [] { return std::bad_alloc(); });
    EXPECT_FALSE(host->LoadPlugin(korax::test::PluginFile()));
    EXPECT_EQ(host->InterfaceVersion(), 116u) << "the next command is answered as ever";
    EXPECT_TRUE(host->StartScene().Answer());
}

TEST_F(HostBoundaryTest, AThrowInsideAMessageAnswersFalseAndTheNextMessageWorks) {
    ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
    ASSERT_TRUE(host->StartScene().Answer());
    host->OpenDocument(korax::host::LoadDocument(korax::test::SourceFile("examples/sample.kxdoc.json")),
                       "sample", DocumentMessages::None);

    ThrowAt("p4.CreateLayer", [] { return std::runtime_error("the host ran out of layers"); });
    EXPECT_FALSE(host->Deliver(HostMessageCode::DocumentReload).Answer());
    EXPECT_FALSE(HasLayer(u"Signboard")) << "the reload stopped where the host threw";

    EXPECT_TRUE(host->Deliver(HostMessageCode::DocumentReload).Answer());
    EXPECT_TRUE(HasLayer(u"FixedLabel"));
    EXPECT_TRUE(HasLayer(u"Signboard"));
}

TEST_F(HostBoundaryTest, ARefreshPassStoppedByAThrowDoesNotBlockTheNextOne) {
    ASSERT_TRUE(host->LoadPlugin(korax::test::PluginFile()));
    ASSERT_TRUE(host->StartScene().Answer());
    host->OpenDocument(korax::host::LoadDocument(korax::test::SourceFile("examples/sample.kxdoc.json")),
                       "sample", DocumentMessages::Reload);

    ThrowAt("p4.MovePicture", [] { return std::bad_alloc(); });
    EXPECT_FALSE(host->Deliver(HostMessageCode::ViewChanged).Answer());

    const size_t before = Mark();
    EXPECT_TRUE(host->Deliver(HostMessageCode::ViewChanged).Answer());
    EXPECT_GT(JournalView(host->State().journal, before).Count("p4.MovePicture"), 1u)
        << "the labels follow the view again";
}

}  // namespace
