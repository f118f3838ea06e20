#pragma once
// The scene model tests' world: the plug-in attached to the reference host with a view of
// 800 x 600 pixels in a main window of 1000 x 800, a picture library in the host's folder, and a
// layer current as the reload leaves one. The host renders text as a picture of a size the test
// sets (pixels numbered 1, 2, 3…) and shows every point where the test says.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "plugin/state/label_registry.h"
#include "sdk/label_proc.h"
#include "sdk/scene_records.h"
#include "tests/support/picture_library.h"
#include "tests/support/test_host.h"

namespace scene_test {

// One pixel of a fixture picture, as bytes red, green, blue, alpha.
using PixelAt = std::function<uint32_t(int column, int row)>;

class SceneModelTest : public ::testing::Test {
  protected:
    SceneModelTest();

    // Writes a key of the label style section into the style file the plug-in reads.
    void SetStyle(const char16_t* key, const char16_t* value);
    // Writes a 32-bit PNG with alpha into the library's picture folder (or at a native path).
    void SavePicture(const char* name, int width, int height, const PixelAt& pixel);
    void SavePictureAt(const std::filesystem::path& file, int width, int height, const PixelAt& pixel);
    std::filesystem::path Pictures() const { return library.Pictures(); }
    std::filesystem::path Root() const { return host.Home(); }
    CString Windows(const std::filesystem::path& native) const;
    // Sets the host main window's client size and lets the plug-in measure it.
    void SetClientSize(int width, int height);
    // Installs a table in which the interface at `slot` (1, 4, 5 or 7) is missing.
    void DropInterface(int slot);

    KORAXAppLabel::LabelRegistry& Registry();

    // The picture the host renders for any text.
    RgbaImage RenderedPicture() const;

    // What the plug-in asked of the host since the mark, by operation without its interface
    // ("RenderTextImage", "AddPicture", …), and the entries of one operation.
    std::vector<std::string> Calls() const;
    std::vector<const korax::host::JournalEntry*> Entries(const char* operation) const {
        return host.JournalSince(mark).Entries(operation);
    }
    void ClearCalls() { mark = host.Mark(); }
    // The id the host gave the texture added last.
    GUID HostTextureId() const;
    // The material the host keeps, and whether the plug-in let it write the id into the record.
    const SceneMaterial& KeptMaterial() const;
    bool MaterialIdWrittenIntoRecord() const;
    std::vector<const korax::host::SceneObject*> Nodes() const {
        return host.SceneObjects(korax::host::SceneObjectKind::ModelNode);
    }
    // The picture objects added, from an earlier count of Added() on.
    std::vector<korax::host::ScreenObject> AddedPictures(size_t fromAdded = 0) const;
    size_t Added() const { return host.AddedScreenObjects().size(); }
    std::vector<korax::test::ModelHideCall> ModelHides() const {
        return host.JournalSince(mark).ModelHides();
    }

    korax::test::TestHost host;
    korax::test::PictureLibrary library{host.Home()};
    uint32_t renderedWidth = 200;
    uint32_t renderedHeight = 40;
    AcGePoint3d screenPoint{0.5, 0.5, 0.25};
    double depth = 100.0;
    size_t mark = 0;
};

// A fixed label at (10, 20, 30) with the text "标注", 32 pixels high, limited to 300 m.
KORAXAppLabel::CLabelProc::FixedLabel MakeFixedLabel();
// A signboard "入口" at (10, 20, 30), 3 m wide and 4 m high, picture "door.png", hover text
// "东门", limited to 300 m.
KORAXAppLabel::CLabelProc::PicLabel MakeSignboard();

}  // namespace scene_test
