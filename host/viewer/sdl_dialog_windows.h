#pragma once
// The viewer's windows for the plug-in's dialogs: one SDL window per dialog, at the dialog's pixel
// size, centred on the viewer's window, showing the pictures the window UI driver draws. While a
// dialog waits for input the viewer's own window is kept drawn and its input is dropped.

#include <SDL.h>

#include <functional>
#include <map>

#include "platform/ui/window_driver.h"

namespace korax::host::viewer {

// The virtual key of an SDL key, 0 for one the dialogs do not use.
int VirtualKeyOf(SDL_Keycode key);
// Frees the file name a drop event carries: a drop while a dialog or a pick waits is not taken.
void IgnoreDrop(const SDL_Event& event);

class SdlDialogWindows final : public ui::NativeWindows {
  public:
    // `owner`: the viewer's window; `paintOwner` draws it once.
    SdlDialogWindows(SDL_Window* owner, std::function<void()> paintOwner);
    ~SdlDialogWindows() override;

    int Open(const std::u16string& title, int width, int height) override;
    void Present(int window, const CImage& picture, HCURSOR cursor) override;
    void Close(int window) override;
    ui::WindowInput Wait(int window) override;

    // Hides the dialogs while the user picks a point in the view, and shows them again.
    void HideAll(bool hidden);
    bool AnyOpen() const { return !windows_.empty(); }
    // The SDL window id of the topmost dialog (0: none), for tests and screenshots.
    uint32_t TopWindowId() const;

  private:
    struct Window {
        SDL_Window* window = nullptr;
        int order = 0;
    };
    SDL_Cursor* CursorFor(HCURSOR cursor);

    SDL_Window* owner_;
    std::function<void()> paintOwner_;
    std::map<int, Window> windows_;
    int next_ = 1;
    std::map<HCURSOR, SDL_Cursor*> cursors_;
    SDL_Cursor* arrow_ = nullptr;
};

}  // namespace korax::host::viewer
