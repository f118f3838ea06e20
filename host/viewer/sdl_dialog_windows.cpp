/*
 * Gives dialogs real SDL windows: Open creates one and returns its id, Present copies a finished
 * picture into it, Wait blocks until it gets input, and Close destroys it and hands the keyboard
 * back. The windows are kept by rising id, so the last entry is the dialog opened latest, which
 * Close, HideAll and TopWindowId rely on. While Wait blocks, it keeps calling paintOwner_ so that
 * the viewer behind goes on being drawn. Cursors are converted once and kept until the destructor.
 */
#include "host/viewer/sdl_dialog_windows.h"

#include <cstring>

#include "platform/resources.h"
#include "platform/ui/ui_types.h"
#include "platform/utf.h"

namespace korax::host::viewer {

namespace {

// A frame at about 60 per second while a dialog waits.
constexpr uint32_t kWaitMilliseconds = 16;

}  // namespace

// Windows numbers its letter keys by the capital's ASCII code while SDL uses the small letter, so
// SDLK_c gives 'A' + 2 = 'C', with or without Shift. 0 means the key has no counterpart here, and
// Wait passes over it.
int VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    switch (key) {
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_END:
            return VK_END;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        default:
            return 0;
    }
}

SdlDialogWindows::SdlDialogWindows(SDL_Window* owner, std::function<void()> paintOwner)
    : owner_(owner), paintOwner_(std::move(paintOwner)) {}

// The cursor map holds only cursors made from shapes, and the shared arrow is freed apart from it,
// so each is freed once.
SdlDialogWindows::~SdlDialogWindows() {
    for (auto& [id, window] : windows_) SDL_DestroyWindow(window.window);
    for (auto& [handle, cursor] : cursors_) SDL_FreeCursor(cursor);
    if (arrow_) SDL_FreeCursor(arrow_);
}

// Returns 0 when SDL cannot create the window; Present and Close ignore an id that is not open.
// The size is in window units, centred on the owner.
int SdlDialogWindows::Open(const std::u16string& title, int width, int height) {
    int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
    SDL_GetWindowPosition(owner_, &ownerX, &ownerY);
    SDL_GetWindowSize(owner_, &ownerWidth, &ownerHeight);
    // Each dialog opened from another one sits a little lower and to the right of it.
    const int nested = static_cast<int>(windows_.size()) * 24;
    SDL_Window* window =
        SDL_CreateWindow(Utf16ToUtf8(title).c_str(), ownerX + (ownerWidth - width) / 2 + nested,
                         ownerY + (ownerHeight - height) / 2 + nested, width, height,
                         SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!window) return 0;
    // Nested dialogs are modal for the viewer's window too, not for the dialog that opened them.
    SDL_SetWindowModalFor(window, owner_);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    const int id = next_++;
    windows_[id] = Window{window, id};
    return id;
}

// The cursor returned stays owned by this object; callers must not free it. A null handle stands
// for the arrow, made at first use.
SDL_Cursor* SdlDialogWindows::CursorFor(HCURSOR cursor) {
    if (!cursor) {
        if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        return arrow_;
    }
    if (auto found = cursors_.find(cursor); found != cursors_.end()) return found->second;
    SDL_Cursor* made = nullptr;
    CursorShape shape;
    if (GetCursorShape(cursor, shape) && shape.width > 0 && shape.height > 0) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, shape.width, shape.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            for (int y = 0; y < shape.height; ++y) {
                // Rows are found through pitch, in bytes, since SDL may pad them beyond width * 4.
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
                for (int x = 0; x < shape.width; ++x) {
                    const size_t i = size_t(y) * shape.width + x;
                    const RGBQUAD c = shape.colour[i];
                    // Where the mask lets the screen through the cursor is clear; elsewhere its colour shows.
                    const bool clear = shape.andMask[i] != 0;
                    // Monochrome shapes have no alpha, and a colour pixel with 0 there is taken as
                    // opaque. Pure red with 128 in rgbReserved becomes 0x80FF0000, with 0 it
                    // becomes 0xFFFF0000.
                    const uint32_t alpha =
                        clear ? 0 : (shape.monochrome || c.rgbReserved == 0 ? 255 : c.rgbReserved);
                    row[x] = alpha << 24 | uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
                }
            }
            // SDL copies the pixels into the cursor, so the surface can be freed at once.
            made = SDL_CreateColorCursor(surface, shape.hotSpot.x, shape.hotSpot.y);
            SDL_FreeSurface(surface);
        }
    }
    // Falls back to the arrow without storing it under this handle: a stored arrow would be freed
    // twice by the destructor. The conversion is tried again at the next call.
    if (!made) return CursorFor(nullptr);
    cursors_[cursor] = made;
    return made;
}

// The picture must hold 32 bits per pixel, since four bytes are copied for each. Where picture and
// window differ in size, only the part common to both is drawn.
void SdlDialogWindows::Present(int id, const CImage& picture, HCURSOR cursor) {
    auto found = windows_.find(id);
    if (found == windows_.end()) return;
    // Asked for at each call because SDL invalidates the surface when the window is resized. It
    // belongs to the window and is not freed here.
    SDL_Surface* surface = SDL_GetWindowSurface(found->second.window);
    if (!surface) return;
    const int width = std::min(surface->w, picture.GetWidth());
    const int height = std::min(surface->h, picture.GetHeight());
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    // Copied row by row, as the picture's rows need not lie as far apart in memory as the
    // surface's.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(source->pixels) + y * source->pitch, picture.GetPixelAddress(0, y),
                    size_t(width) * 4);
    // The blit converts to the window's own pixel format, which need not be ARGB; nothing shows
    // until SDL_UpdateWindowSurface.
    SDL_BlitSurface(source, nullptr, surface, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(found->second.window);
    SDL_SetCursor(CursorFor(cursor));
}

// An unknown id is ignored, so closing twice does nothing the second time.
void SdlDialogWindows::Close(int id) {
    auto found = windows_.find(id);
    if (found == windows_.end()) return;
    SDL_DestroyWindow(found->second.window);
    // Erased before the next window is chosen, or the keyboard could go to the one just destroyed.
    windows_.erase(found);
    SDL_SetCursor(CursorFor(nullptr));
    // The keyboard goes back to the window below: the dialog that opened it, or the viewer.
    SDL_Window* below = windows_.empty() ? owner_ : windows_.rbegin()->second.window;
    SDL_RaiseWindow(below);
    SDL_SetWindowInputFocus(below);
}

// The windows stay in windows_ while hidden, so their ids remain valid and a Wait on one goes on.
void SdlDialogWindows::HideAll(bool hidden) {
    for (auto& [id, window] : windows_) {
        if (hidden)
            SDL_HideWindow(window.window);
        else
            SDL_ShowWindow(window.window);
    }
    // Hiding gives the keyboard to the viewer, showing gives it to the dialog opened last.
    SDL_Window* focus = hidden || windows_.empty() ? owner_ : windows_.rbegin()->second.window;
    SDL_RaiseWindow(focus);
    SDL_SetWindowInputFocus(focus);
}

uint32_t SdlDialogWindows::TopWindowId() const {
    // 0 is not the id of any SDL window, so it can stand for no dialog.
    return windows_.empty() ? 0 : SDL_GetWindowID(windows_.rbegin()->second.window);
}

// Returns one input at a time and leaves later events in SDL's queue for the next call. A default
// WindowInput means quit: it comes back when the application quits, the viewer's window is closed,
// or id is not open. Input for other windows is taken off the queue and dropped, which keeps the
// viewer and lower dialogs from reacting meanwhile.
ui::WindowInput SdlDialogWindows::Wait(int id) {
    using Kind = ui::WindowInput::Kind;
    for (;;) {
        // Looked up again each round, so that a window closed while paintOwner_ ran ends the wait
        // instead of being used after its destruction.
        auto found = windows_.find(id);
        if (found == windows_.end()) return ui::WindowInput{};
        const uint32_t windowId = SDL_GetWindowID(found->second.window);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ui::WindowInput input;
            auto mine = [&](uint32_t eventWindow) { return eventWindow == windowId; };
            switch (event.type) {
                case SDL_QUIT:
                    return ui::WindowInput{};  // Quit
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                        if (mine(event.window.windowID)) {
                            input.kind = Kind::Close;
                            return input;
                        }
                        // Closing the viewer's window counts as quit; a close meant for another
                        // dialog is dropped.
                        if (event.window.windowID == SDL_GetWindowID(owner_)) return ui::WindowInput{};
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (!mine(event.button.windowID)) break;
                    input.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::Press : Kind::Release;
                    input.point = POINT{event.button.x, event.button.y};
                    // Any button other than left and right is reported as 2, the extra side
                    // buttons included.
                    input.button = event.button.button == SDL_BUTTON_LEFT    ? 1
                                   : event.button.button == SDL_BUTTON_RIGHT ? 3
                                                                             : 2;
                    input.clicks = event.button.clicks;
                    return input;
                case SDL_MOUSEMOTION:
                    if (!mine(event.motion.windowID)) break;
                    input.kind = Kind::Move;
                    input.point = POINT{event.motion.x, event.motion.y};
                    return input;
                case SDL_KEYDOWN: {
                    if (!mine(event.key.windowID)) break;
                    const int key = VirtualKeyOf(event.key.keysym.sym);
                    // Leaves only the switch, so the remaining events are still read.
                    if (!key) break;
                    input.kind = Kind::Key;
                    input.key = key;
                    input.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
                    input.ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
                    return input;
                }
                // Typed characters come here as UTF-8, apart from the key presses, and one event
                // may hold several, for instance from an input method.
                case SDL_TEXTINPUT:
                    if (!mine(event.text.windowID)) break;
                    input.kind = Kind::Text;
                    input.text = Utf8ToUtf16(event.text.text);
                    return input;
                default:
                    break;
            }
        }
        // Reached only once the queue is empty, so waiting input goes before repainting; the delay
        // keeps the loop from using a whole processor core.
        if (paintOwner_) paintOwner_();
        SDL_Delay(kWaitMilliseconds);
    }
}

}  // namespace korax::host::viewer
