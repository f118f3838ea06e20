#pragma once
// The fixture of the label tests: a fake environment with its own settings folder, a picture
// library in a temporary folder (with the overlay pictures beside it), the scene host, and helpers
// that make stored label nodes and deliver messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugin/dispatch/listener.h"
#include "plugin/state/label_registry.h"
#include "sdk/label_proc.h"
#include "tests/core/fake_host.h"
#include "tests/labels/scene_host.h"

namespace labels_test {

// A stored fixed label node.
SceneModelNode FixedLabelNode(const std::u16string& name, const KORAXAppLabel::CLabelProc::FixedLabel& label);
// A stored signboard node; pictureCopy, when given, becomes its second buffer.
SceneModelNode SignboardNode(const std::u16string& name, const KORAXAppLabel::CLabelProc::PicLabel& label,
                             const std::vector<uint8_t>* pictureCopy = nullptr);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
// A small PNG picture from the repository.
std::filesystem::path SamplePicture();

class LabelsTest : public ::testing::Test {
  protected:
    LabelsTest();
    ~LabelsTest() override;

    bool Send(uint32_t code, void* payload = nullptr);
    // Loads the plug-in and delivers the host's scene start-up.
    void Start();
    // Reports a node as the host does when a document is opened.
    void Report(const SceneModelNode& node);

    KORAXAppLabel::LabelRegistry& Registry();
    KORAXAppLabel::CListener& Listener();

    // The library's picture folder (native) and a picture put into it under a relative name.
    std::filesystem::path PictureFolder() const;
    void PutPicture(const std::string& relativeName);

    fake::FakeEnvironment env;
    SceneHost host;
    HostInterfaceTable table = host.Table();
    std::filesystem::path library;
};

}  // namespace labels_test
