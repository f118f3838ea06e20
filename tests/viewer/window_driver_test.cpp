// The window UI driver without a screen: a person's mouse and keyboard input, played into the
// platform's own file dialog and message box, drives their controls as the window system would.

#include "platform/ui/window_driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_state.h"
#include "tests/support/temp_folder.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;
using ui::WindowInput;
using Kind = WindowInput::Kind;

// Plays the inputs in order; Quit once they run out. Keeps what the windows showed.
class PlayedWindows final : public ui::NativeWindows {
  public:
    explicit PlayedWindows(std::deque<WindowInput> inputs) : inputs_(std::move(inputs)) {}
    // The handle is the number of windows opened so far, counting from 1. Closing doesn't lower
    // it, so no handle is used twice and titles[handle - 1] is that window's title.
    int Open(const std::u16string& title, int width, int height) override {
        titles.push_back(title);
        sizes.emplace_back(width, height);
        ++open;
        return int(titles.size());
    }
    void Present(int, const CImage& picture, HCURSOR) override {
        presented.emplace_back(picture.GetWidth(), picture.GetHeight());
    }
    // The handle isn't checked: open is just opens minus closes, so 0 at the end means they
    // balance.
    void Close(int) override { --open; }
    WindowInput Wait(int) override {
        // All windows draw on this one queue, whatever the handle, so an input goes to whichever
        // window is waiting when its turn comes. A default WindowInput stands for Quit and is
        // handed out again on every later call.
        if (inputs_.empty()) return WindowInput{};
        WindowInput input = inputs_.front();
        inputs_.pop_front();
        return input;
    }
    // Inputs nobody waited for. 0 shows that the script was played to its end.
    size_t Left() const { return inputs_.size(); }

    std::vector<std::u16string> titles;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::pair<int, int>> presented;
    int open = 0;

  private:
    std::deque<WindowInput> inputs_;
};

// The centre of a control given in dialog units, in window pixels.
POINT At(int x, int y, int width, int height) {
    // Both edges are converted before halving their sum. The frame, and for y also the caption, is
    // added because input points count from the window's corner, not from the client area's.
    return POINT{ui::kFrameWidth + (ui::DialogUnitsToPixelsX(x) + ui::DialogUnitsToPixelsX(x + width)) / 2,
                 ui::kFrameWidth + ui::kCaptionHeight +
                     (ui::DialogUnitsToPixelsY(y) + ui::DialogUnitsToPixelsY(y + height)) / 2};
}

WindowInput Press(POINT point, int clicks = 1) {
    WindowInput input;
    input.kind = Kind::Press;
    input.point = point;
    input.clicks = clicks;
    return input;
}
// Built on Press, so it carries clicks = 1 even after a double click.
WindowInput Release(POINT point) {
    WindowInput input = Press(point);
    input.kind = Kind::Release;
    return input;
}
WindowInput Key(int key, bool shift = false) {
    WindowInput input;
    input.kind = Kind::Key;
    input.key = key;
    input.shift = shift;
    return input;
}
WindowInput Text(std::u16string text) {
    WindowInput input;
    input.kind = Kind::Text;
    input.text = std::move(text);
    return input;
}

// The file dialog's controls.
const POINT kNameEdit = At(52, 168, 238, 12);
const POINT kFilterButton = At(52, 185, 238, 14);
// Rows count from 0 at the top of the list, 12 units apart and 11 high: row 0 spans y 25 to 36,
// row 2 spans 49 to 60.
POINT Row(int row) {
    return At(12, 25 + row * 12, 276, 11);
}

class WindowDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_ / "sub");
        for (const fs::path& file : {folder_ / "a.png", folder_ / "b.txt", folder_ / "sub" / "c.png"})
            std::ofstream(file) << "x";
    }

    // An open dialog for PNG files in the folder, played with the inputs.
    std::optional<std::string> Choose(std::deque<WindowInput> inputs, PlayedWindows** played = nullptr) {
        // On the heap so that the record outlives this call: the driver refers to the object, and
        // the tests read it through played afterwards.
        auto windows = std::make_unique<PlayedWindows>(std::move(inputs));
        ui::WindowDriver driver(*windows);
        ui::ScopedUiDriver installed(driver);
        // m_ofn keeps only a pointer to these characters, so the string must live until DoModal
        // returns.
        const CString initial = FromNativePath(folder_.string());
        CFileDialog dialog(true, u"png", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           u"图片 (*.png)|*.png|所有文件 (*.*)|*.*||");
        dialog.m_ofn.lpstrInitialDir = initial.GetString();
        std::optional<std::string> chosen;
        if (dialog.DoModal() == IDOK) chosen = ToNativePath(dialog.GetPathName().View());
        driver.CloseEndedWindows();
        // Moving the pointer leaves the object where it is, so the driver's reference still holds.
        // The record of an earlier Choose is destroyed here, which ends the life of any pointer it
        // gave out.
        last_ = std::move(windows);
        if (played) *played = last_.get();
        return chosen;
    }

    // Must stay above folder_, which is initialised from it.
    const korax::test::TempFolder temp_{"window-driver"};
    const fs::path folder_ = temp_.path();
    std::unique_ptr<PlayedWindows> last_;
};

TEST_F(WindowDriverTest, FileDialogListsFoldersThenFilesOfTheFilterAndOpensByDoubleClick) {
    PlayedWindows* windows = nullptr;
    // Row 0 is the folder, row 1 the one PNG file: into the folder, then its file.
    const auto chosen = Choose({Press(Row(0), 2), Release(Row(0)), Press(Row(0), 2)}, &windows);
    ASSERT_TRUE(chosen);
    // The second double click is on row 0 again, yet gives c.png: the list now shows the contents
    // of "sub", with no row for the parent folder.
    EXPECT_EQ(fs::path(*chosen), folder_ / "sub" / "c.png");
    // Entering a folder reuses the window. The assertion also guards the titles[0] and sizes[0]
    // reads below.
    ASSERT_EQ(windows->titles.size(), 1u);
    EXPECT_EQ(windows->titles[0], u"打开");
    EXPECT_EQ(windows->open, 0) << "the window was not closed";
    // Every picture shown has the window's size.
    for (const auto& size : windows->presented) EXPECT_EQ(size, windows->sizes[0]);
}

// The field goes "b.pnx", ".pnx" after Home and Delete, "a.pnx" after typing; End and Shift+Left
// then select the "x", which "g" replaces. Only the final name exists on disk, so one failed edit
// would keep the dialog from returning it.
TEST_F(WindowDriverTest, NameFieldTakesTypingWithCaretAndSelection) {
    // "a.pnx" typed, the caret moved and the selection replaced: "a.png".
    const auto chosen = Choose({Press(kNameEdit), Text(u"b.pnx"), Key(VK_HOME), Key(VK_DELETE), Text(u"a"),
                                Key(VK_END), Key(VK_LEFT, true), Text(u"g"), Key(VK_RETURN)});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(fs::path(*chosen), folder_ / "a.png");
}

TEST_F(WindowDriverTest, TheFilterDecidesWhichFilesAreListed) {
    // With the PNG filter row 2 is empty; with all files it is b.txt.
    EXPECT_FALSE(Choose({Press(Row(2), 2), Key(VK_ESCAPE)}));
    // One click on the button moves from the PNG filter to the next, all files. Each Choose builds
    // a new dialog, so this one starts from the PNG filter again.
    const auto chosen = Choose({Press(kFilterButton), Release(kFilterButton), Press(Row(2), 2)});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(fs::path(*chosen), folder_ / "b.txt");
}

// The first Enter submits the name and brings up the box, the second answers the box, and Escape
// then cancels the dialog, which has stayed open behind it.
TEST_F(WindowDriverTest, AMissingFileIsRefusedInABoxOfItsOwn) {
    PlayedWindows* windows = nullptr;
    const auto chosen = Choose(
        {Press(kNameEdit), Text(u"nothing.png"), Key(VK_RETURN), Key(VK_RETURN), Key(VK_ESCAPE)}, &windows);
    EXPECT_FALSE(chosen);
    ASSERT_EQ(windows->titles.size(), 2u);
    EXPECT_EQ(windows->titles[1], u"打开");
    // Had the first Enter ended the dialog, the other two keys would still be here.
    EXPECT_EQ(windows->Left(), 0u);
}

// One message box: its type flags, the inputs played into it and the button ID it must return. The
// name only labels failures.
struct BoxCase {
    const char* name;
    UINT type;
    std::vector<WindowInput> inputs;
    int answer;
};

// In the Yes/No case Escape leaves the box open, Tab moves from Yes to No and Space presses it,
// hence IDNO. The last case has no inputs, so the first Wait already gives Quit.
TEST(WindowDriverBoxes, AnswerAsTheSystemsBoxesDo) {
    const BoxCase cases[] = {
        {"Escape in an OK box is OK", MB_OK, {Key(VK_ESCAPE)}, IDOK},
        {"Escape in a Yes/No box does nothing", MB_YESNO, {Key(VK_ESCAPE), Key(VK_TAB), Key(VK_SPACE)}, IDNO},
        {"Enter takes the default button", MB_YESNO | MB_DEFBUTTON2, {Key(VK_RETURN)}, IDNO},
        {"Escape is Cancel where there is one", MB_YESNOCANCEL, {Key(VK_ESCAPE)}, IDCANCEL},
        {"the application ends: Cancel", MB_OKCANCEL, {}, IDCANCEL},
    };
    for (const BoxCase& box : cases) {
        PlayedWindows windows({box.inputs.begin(), box.inputs.end()});
        // A new driver for each case, so its list of boxes starts empty and must hold exactly one
        // entry afterwards.
        ui::WindowDriver driver(windows);
        ui::ScopedUiDriver installed(driver);
        EXPECT_EQ(MessageBox(nullptr, u"要继续吗？", u"提示", box.type), box.answer) << box.name;
        ASSERT_EQ(driver.MessageBoxes().size(), 1u) << box.name;
        // The driver's own record must agree with what the caller of MessageBox received.
        EXPECT_EQ(driver.MessageBoxes()[0].answer, box.answer) << box.name;
    }
}

}  // namespace
}  // namespace korax::test
