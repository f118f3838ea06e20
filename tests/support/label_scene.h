#pragma once
// The label tests' scene: the plug-in attached to the reference host with an 800 x 600 view seen
// from (0, -100, 0) toward the origin, a picture library in the host's folder (with the overlay
// pictures beside it), text rendered as blocks of a known size, and helpers that make stored label
// nodes, report them and read back what the host holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/dispatch/listener.h"
#include "plugin/state/label_registry.h"
#include "sdk/label_proc.h"
#include "tests/support/picture_library.h"
#include "tests/support/test_host.h"

namespace korax::test {

// A stored fixed label node.
SceneModelNode FixedLabelNode(const std::u16string& name, const KORAXAppLabel::CLabelProc::FixedLabel& label);
// A stored signboard node; pictureCopy, when given, becomes its second buffer.
SceneModelNode SignboardNode(const std::u16string& name, const KORAXAppLabel::CLabelProc::PicLabel& label,
                             const std::vector<uint8_t>* pictureCopy = nullptr);

// A small PNG picture from the repository.
std::filesystem::path SamplePicture();

// The host renders text as a picture glyphWidth pixels per character wide and height high, in the
// background colour with a row of text-coloured pixels through the middle; nothing for an empty text.
void RenderTextAsBlocks(host::HostState& state, uint32_t glyphWidth, uint32_t height);

class LabelSceneTest : public ::testing::Test {
  protected:
    LabelSceneTest();

    bool Send(uint32_t code, void* payload = nullptr) { return host.Send(code, payload); }
    // Attaches the plug-in and delivers the host's scene start-up.
    void Start();
    // Reports a node as the host does when a document is opened.
    void Report(const SceneModelNode& node);

    KORAXAppLabel::LabelRegistry& Registry();
    KORAXAppLabel::CListener& Listener();

    // The library's picture folder (native) and a picture put into it under a relative name.
    std::filesystem::path PictureFolder() const { return library.Pictures(); }
    void PutPicture(const std::string& relativeName) const;

    // What the host holds: the picture objects of a layer in the order added, the model nodes of
    // the scene, and how often an object was moved (p4) or placed (p5).
    std::vector<const host::ScreenObject*> PicturesIn(const std::u16string& layer) const;
    std::vector<const host::SceneObject*> Nodes() const;
    const host::SceneObject& Node(const GUID& id) const;
    size_t Moves(const GUID& id) const;
    size_t Transforms(const GUID& id) const;
    // The host's camera model: where it shows a world point.
    host::ProjectedPoint Project(const AcGePoint3d& world) const;

    TestHost host;
    PictureLibrary library{host.Home()};
    ViewCamera& camera = host.State().camera;
};

}  // namespace korax::test
