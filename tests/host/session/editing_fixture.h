#pragma once
// A loaded reference host in a home folder of its own, with helpers to write a document of fixed
// labels, play session steps on the host and read back what its document and layers hold.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "host/document/document.h"
#include "host/document/guid_text.h"
#include "host/records/label_records.h"
#include "host/services/reference_host.h"
#include "host/session/fixed_label_editing.h"
#include "host/session/session_script.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace korax::test {

using Json = nlohmann::ordered_json;
using host::FixedLabel;

inline host::DocumentNode FixedNode(const std::string& name, const Json& fields) {
    host::DocumentNode node;
    node.name = name;
    node.data.id = host::NewGuidText();
    node.data.text2 = host::ModelTypeCaption(host::RecordKind::Fixed);
    node.data.buffers.push_back(host::EncodeRecord(host::RecordKind::Fixed, fields));
    return node;
}

class EditingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Screen mode: each fixed label is a picture object on the "FixedLabel" layer.
        WriteText(home_.path() / "Config.ini", "[Options]\r\nShowOtherLabelMode=0\r\n");
        host::HostConfig config;
        config.home = home_.path();
        host_ = std::make_unique<host::ReferenceHost>(config);
        ASSERT_TRUE(host_->LoadPlugin(PluginFile()));
    }

    const std::filesystem::path& Home() const { return home_.path(); }

    // Writes doc.kxdoc.json into the home folder.
    std::filesystem::path WriteDocument(const host::Document& document) {
        const auto file = home_.path() / "doc.kxdoc.json";
        host::SaveDocument(document, file);
        return file;
    }

    // The steps that start the scene in a 1001 × 801 view (odd, so that pixel (500, 400) aims at
    // the view's centre) and open doc.kxdoc.json, seen from the south.
    static Json OpenSteps() {
        return Json::array({Json{{"do", "start"}}, Json{{"do", "resize"}, {"width", 1001}, {"height", 801}},
                            Json{{"do", "open"}, {"document", "doc.kxdoc.json"}},
                            Json{{"do", "camera"}, {"eye", {0, -100, 100}}, {"target", {10, 20, 0}}}});
    }

    // Plays the steps, then dumps: the dump, with the replies of these steps.
    Json Play(Json steps) {
        steps.push_back(Json{{"do", "dump"}});
        const Json script{{"format", "korax-session"}, {"version", 1}, {"steps", std::move(steps)}};
        const auto parsed = host::SessionScriptFromJson(script, home_.path(), "s.json");
        std::ostringstream out;
        host::PlaySession(parsed, *host_, out);
        return Json::parse(out.str());
    }

    const host::Document& OpenDocument() const {
        return host_->State().modelTree.Documents().back().document;
    }

    // The record in the open document's node of that name; fails the test when there is none.
    FixedLabel Stored(const std::string& name) const {
        FixedLabel label;
        for (const auto& node : OpenDocument().nodes) {
            if (node.name != name) continue;
            EXPECT_TRUE(label.SetDataFromBuffer(node.data.buffers.at(0)));
            return label;
        }
        ADD_FAILURE() << "no node named " << name;
        return label;
    }

    static Json LayerObjects(const Json& dump, const std::string& layer) {
        for (const Json& item : dump["layers"]) {
            if (item["name"] == layer) return item["objects"];
        }
        return Json::array();
    }

    TempFolder home_;
    std::unique_ptr<host::ReferenceHost> host_;
};

}  // namespace korax::test
