#pragma once
// The scene model tests' world: a private folder holding the label style file (beside a fake host
// module whose resources are current) and the picture library, a host main window of
// 1000 x 800 pixels, and the recording host in the interface table.
//
// The settings store fixes its folders once per process, so the folder is made once per process
// and emptied before each test; the registry is emptied too. Tests thus also pass when the whole
// executable runs in one process.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/cstring.h"
#include "plugin/state/label_registry.h"
#include "sdk/label_proc.h"
#include "sdk/scene_records.h"
#include "tests/scene_models/scene_host.h"

namespace scene_test {

// One pixel of a fixture picture, as bytes red, green, blue, alpha.
using PixelAt = std::function<uint32_t(int column, int row)>;

class SceneModelTest : public ::testing::Test {
  protected:
    SceneModelTest();
    ~SceneModelTest() override;

    // Writes a key of the label style section into the style file the plug-in reads.
    void SetStyle(const char16_t* key, const char16_t* value);
    // Writes a 32-bit PNG with alpha into the library's picture folder (or at a native path).
    void SavePicture(const char* name, int width, int height, const PixelAt& pixel);
    void SavePictureAt(const std::filesystem::path& file, int width, int height, const PixelAt& pixel);
    std::filesystem::path Pictures() const;
    std::filesystem::path Root() const;
    CString Windows(const std::filesystem::path& native) const;
    // Sets the host main window's client size as the listener would have measured it.
    void SetClientSize(int width, int height);
    // Installs a table in which the interface at `slot` (1, 4, 5 or 7) is missing.
    void DropInterface(int slot);

    KORAXAppLabel::LabelRegistry& Registry();

    SceneHost host;
};

// A fixed label at (10, 20, 30) with the text "标注", 32 pixels high, limited to 300 m.
KORAXAppLabel::CLabelProc::FixedLabel MakeFixedLabel();
// A signboard "入口" at (10, 20, 30), 3 m wide and 4 m high, picture "door.png", hover text
// "东门", limited to 300 m.
KORAXAppLabel::CLabelProc::PicLabel MakeSignboard();

}  // namespace scene_test
