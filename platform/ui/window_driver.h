#pragma once
// The window UI driver: modal dialogs, message boxes, the file dialog and the library's windows as
// windows on the screen, driven by a person's mouse and keyboard. Each dialog is drawn by the
// dialog renderer (render.h) at its own pixel size into a window of that size; what the person
// does in it becomes the same UiEvents a script plays, so the controls behave as they do under
// the scripted driver. Message boxes and the file dialog are dialogs of the platform's own.
//
// The windows themselves come from the application (NativeWindows): the platform only draws the
// pictures and reads the input, so it needs no window system of its own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture/image.h"
#include "platform/resources.h"
#include "platform/ui/ui_driver.h"

namespace ui {

// One input to a window. Points are pixels of the window (its frame and caption included, as
// the dialog renderer draws them).
struct WindowInput {
    enum class Kind { Press, Release, Move, Key, Text, Close, Quit };
    Kind kind = Kind::Quit;
    POINT point{0, 0};
    int button = 1;  // 1 left, 2 middle, 3 right
    int clicks = 1;  // 2 for the second press of a double click
    int key = 0;     // a virtual key code
    bool shift = false;
    bool ctrl = false;
    std::u16string text;  // typed text, UTF-16
};

class NativeWindows {
  public:
    virtual ~NativeWindows() = default;
    // A window of width × height pixels above the application's, with the title; answers its id.
    virtual int Open(const std::u16string& title, int width, int height) = 0;
    // Shows the picture (the window's size) in the window, with the pointer shape (null: arrow).
    virtual void Present(int window, const CImage& picture, HCURSOR cursor) = 0;
    virtual void Close(int window) = 0;
    // The next input to the window, which is modal: input to the application's other windows is
    // dropped meanwhile, and they are kept drawn. Quit when the application is asked to end.
    virtual WindowInput Wait(int window) = 0;
};

class WindowDriver final : public UiDriver {
  public:
    explicit WindowDriver(NativeWindows& windows);
    ~WindowDriver() override;
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    UiEvent NextEvent(CDialog& dialog) override;
    int AnswerMessageBox(MessageBoxRecord& box) override;
    std::optional<CString> AnswerFileDialog(const CFileDialog& request) override;
    void ReportError(const std::string& what) override;

    // Closes the windows of dialogs that have ended; the application calls it once per frame.
    void CloseEndedWindows();
    bool QuitRequested() const { return quit_; }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
    const std::vector<std::string>& Errors() const { return errors_; }

    // The event for one input to `dialog`'s window; nothing when the input only changes what the
    // driver tracks (a release, a move outside the client area, a slider held still).
    std::optional<UiEvent> Translate(CDialog& dialog, const WindowInput& input);

  private:
    struct Shown {
        HWND handle = nullptr;
        int window = 0;
    };
    Shown& ShownFor(CDialog& dialog);

    NativeWindows& windows_;
    std::vector<Shown> shown_;
    int draggedSlider_ = 0;  // the slider the left button holds, by id
    int lastSliderPosition_ = 0;
    int selectingEdit_ = 0;  // the edit the left button selects in
    int selectionAnchor_ = 0;
    bool quit_ = false;
    std::vector<MessageBoxRecord> boxes_;
    std::vector<std::string> errors_;
};

}  // namespace ui
