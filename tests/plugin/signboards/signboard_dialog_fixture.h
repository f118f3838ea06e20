#pragma once
// Fixture of the signboard dialog tests: the plug-in's resources registered, a temporary folder
// of the test's own that is also the platform's temporary folder (so working copies land there),
// pictures made pixel by pixel, and a driver that plays a script and looks at the running dialog
// before every step.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/picture/dc.h"
#include "platform/resources.h"
#include "platform/ui/scripted_driver.h"
#include "tests/support/temp_folder.h"

// Texts in failure messages as UTF-8.
inline void PrintTo(const CString& text, std::ostream* out) {
    *out << '"' << text.ToUtf8() << '"';
}

namespace signboard_tests {

struct Bgra {
    uint8_t b, g, r, a;
};

// One control as a step found it.
struct ControlLook {
    CString text;
    bool visible = false;
    bool enabled = false;
    int checked = 0;
    RECT rect{0, 0, 0, 0};  // in the dialog's client coordinates
    int bitmapWidth = 0;    // the bitmap a picture static shows, 0 without one
    int bitmapHeight = 0;
    COLORREF bitmapCentre = CLR_INVALID;  // the colour at the bitmap's centre
    int sliderPos = 0;
    int sliderMin = 0;
    int sliderMax = 0;
};

// The running dialog as a step found it.
struct Look {
    int dialog = 0;  // template id
    int focus = 0;   // control id with the focus
    HCURSOR cursor = nullptr;
    COLORREF sampled = CLR_INVALID;  // the dialog's own pixel at the driver's sample point
    std::map<int, ControlLook> controls;
    const ControlLook& operator[](int id) const { return controls.at(id); }
};

// Plays the steps and takes a Look of the innermost dialog before each of them.
class LookingDriver final : public ui::UiDriver {
  public:
    explicit LookingDriver(std::unique_ptr<ui::ScriptedDriver> script) : script_(std::move(script)) {}
    ui::UiEvent NextEvent(CDialog& dialog) override;
    int AnswerMessageBox(ui::MessageBoxRecord& box) override { return script_->AnswerMessageBox(box); }
    std::optional<CString> AnswerFileDialog(const CFileDialog& request) override {
        return script_->AnswerFileDialog(request);
    }
    void ReportError(const std::string& what) override { script_->ReportError(what); }

    ui::ScriptedDriver& Script() { return *script_; }
    std::vector<Look> looks;
    std::optional<POINT> samplePoint;  // a client point whose pixel every look reads

  private:
    std::unique_ptr<ui::ScriptedDriver> script_;
};

class SignboardDialogTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a driver for the steps (a JSON list) and runs `body` with it and the plug-in's
    // resources switched in.
    void Play(const std::string& steps, const std::function<void()>& body,
              std::optional<POINT> samplePoint = std::nullopt);
    const std::vector<Look>& Looks() const { return driver_->looks; }
    // The looks taken while dialog `id` was the innermost one.
    std::vector<Look> LooksOf(int id) const;
    ui::ScriptedDriver& Script() { return driver_->Script(); }
    const std::vector<ui::MessageBoxRecord>& Boxes() { return Script().MessageBoxes(); }

    // A PNG in the test folder whose pixel (x, y from the top) is pixel(x, y); 24 or 32 bits.
    CString SavePicture(const std::string& name, int width, int height, int bitsPerPixel,
                        const std::function<Bgra(int x, int y)>& pixel) const;
    CString SaveSolid(const std::string& name, int width, int height, Bgra colour,
                      int bitsPerPixel = 24) const;
    CString WriteFile(const std::string& name, const std::string& bytes) const;
    std::string Native() const { return folder_; }
    static bool Exists(const CString& windowsPath);
    // The pixel of a picture file (x, y from the top); fails the test when it does not load.
    static Bgra PixelOf(const CString& path, int x, int y);
    // Steps as JSON text: a Windows path quoted for a "file" step.
    static std::string Quoted(const CString& text);

  private:
    korax::test::TempFolder temp_{"sbdialogs"};
    std::string folder_;
    std::string savedTmpDir_;
    bool hadTmpDir_ = false;
    std::unique_ptr<LookingDriver> driver_;
};

}  // namespace signboard_tests
