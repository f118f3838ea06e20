/*
 * Shows modal dialogs in native windows and turns raw input into UiEvents. NextEvent finds or
 * opens the window for a dialog, then repeats render, present, wait and translate until an input
 * produces an event. Translate maps window pixels to client coordinates and remembers, between
 * calls, which slider or edit the left button is holding. A quit request is latched: from then on
 * NextEvent answers Close, and message boxes and file dialogs are answered without opening a
 * window.
 */
#include "platform/ui/window_driver.h"

#include <algorithm>

#include "platform/ui/built_dialogs.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/render.h"
#include "platform/ui/window_state.h"

namespace ui {

namespace {

// Subtracting the window's own corner leaves just the border offset, in window pixels. A captioned
// dialog at (100,100) has its client area at (103,126), which gives (3,26).
POINT ClientOrigin(const WindowState& window) {
    const RECT area = window.ClientArea();
    return POINT{area.left - window.rect.left, area.top - window.rect.top};
}

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The close box as the renderer draws it, in window pixels.
bool OnCloseBox(const WindowState& window, POINT point) {
    // WS_CAPTION is itself made of two bits, so the whole mask is compared; a plain non-zero test
    // would accept a window with only a border.
    if ((window.style & (WS_CAPTION | WS_SYSMENU)) != (WS_CAPTION | WS_SYSMENU)) return false;
    // For a window 300 pixels wide, right is 299, so the box covers x 254 to 298 and y 1 to 25.
    const int right = int(window.rect.right - window.rect.left) - 1;
    return Contains(RECT{right - 45, 1, right, kFrameWidth + kCaptionHeight}, point);
}

// The visible control under a client point, first in template order as presses find it.
WindowState* ControlAt(WindowState& window, POINT client) {
    // Child rectangles are already in client coordinates. Disabled controls are returned too, so
    // callers test Enabled themselves.
    for (auto& child : window.children)
        if (child->Visible() && Contains(child->rect, client)) return child.get();
    return nullptr;
}

// The slider position under x (client pixels), as the renderer lays out its channel.
int SliderPositionAt(const WindowState& slider, int x) {
    const RECT client = slider.ClientArea();
    // Eight pixels are kept free at each end of the channel. The minimum of 1 prevents a division
    // by zero on sliders 16 pixels wide or less.
    const int travel = std::max(1, int(client.right - client.left) - 16);
    const int span = std::max(0, slider.rangeMax - slider.rangeMin);
    // Clamping pins the position to an end of the range when the pointer is dragged past it. With
    // a client width of 116 and a range of 0 to 10, x 34 pixels from the left gives 26/100, then
    // 2.6 + 0.5, truncated to 3.
    const double fraction = std::clamp(double(x - (client.left + 8)) / travel, 0.0, 1.0);
    return slider.rangeMin + int(fraction * span + 0.5);
}

UiEvent Event(UiEvent::Kind kind) {
    UiEvent event;
    event.kind = kind;
    return event;
}

}  // namespace

WindowDriver::WindowDriver(NativeWindows& windows) : windows_(windows) {}

// The destructor still calls windows_, so the NativeWindows object must outlive the driver.
WindowDriver::~WindowDriver() {
    for (const Shown& shown : shown_) windows_.Close(shown.window);
}

void WindowDriver::CloseEndedWindows() {
    for (auto it = shown_.begin(); it != shown_.end();) {
        const WindowState* window = FindWindow(it->handle);
        // A destroyed dialog is recognised by its handle no longer resolving. Handles count
        // upwards and are not reissued, so an old entry can't match a newer dialog.
        if (!window || !window->dialog || window->dialog->Ended()) {
            windows_.Close(it->window);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
}

// The reference points into shown_ and is valid only until an entry is added or erased.
WindowDriver::Shown& WindowDriver::ShownFor(CDialog& dialog) {
    CloseEndedWindows();
    for (Shown& shown : shown_)
        if (shown.handle == dialog.m_hWnd) return shown;
    const WindowState* window = FindWindow(dialog.m_hWnd);
    CString caption;
    dialog.GetWindowText(caption);
    const int width = window ? int(window->rect.right - window->rect.left) : 1;
    const int height = window ? int(window->rect.bottom - window->rect.top) : 1;
    // The tracked ids belong to controls of another dialog, so a drag must not carry over into a
    // newly opened one.
    draggedSlider_ = selectingEdit_ = 0;
    shown_.push_back(Shown{dialog.m_hWnd, windows_.Open(std::u16string(caption.View()), width, height)});
    return shown_.back();
}

UiEvent WindowDriver::NextEvent(CDialog& dialog) {
    // Answering Close without opening a window lets nested modal dialogs end one after another
    // once the application is quitting.
    if (quit_) return Event(UiEvent::Kind::Close);
    Shown& shown = ShownFor(dialog);
    const int window = shown.window;
    for (;;) {
        CImage picture;
        // The dialog is drawn again on each round, because the previous event may have changed it.
        // If rendering fails, the old picture stays and input is still read.
        if (RenderDialog(dialog, picture, false, true)) windows_.Present(window, picture, ::GetCursor());
        const WindowInput input = windows_.Wait(window);
        if (std::optional<UiEvent> event = Translate(dialog, input)) return *event;
    }
}

std::optional<UiEvent> WindowDriver::Translate(CDialog& dialog, const WindowInput& input) {
    WindowState* window = FindWindow(dialog.m_hWnd);
    // A dialog without a live window gets Close, so its loop doesn't wait for input that has
    // nowhere to go.
    if (!window) return Event(UiEvent::Kind::Close);
    const POINT origin = ClientOrigin(*window);
    const POINT client{input.point.x - origin.x, input.point.y - origin.y};
    const RECT area = window->ClientArea();
    const bool inClient = client.x >= 0 && client.y >= 0 && client.x < area.right - area.left &&
                          client.y < area.bottom - area.top;
    switch (input.kind) {
        case WindowInput::Kind::Quit:
            quit_ = true;
            return Event(UiEvent::Kind::Close);
        case WindowInput::Kind::Close:
            return Event(UiEvent::Kind::Close);
        case WindowInput::Kind::Press: {
            // The close box lies in the caption, outside the client area, so it has to be tested
            // before the inClient check rejects the press.
            if (input.button == 1 && OnCloseBox(*window, input.point)) return Event(UiEvent::Kind::Close);
            if (!inClient || input.button == 2) return std::nullopt;
            WindowState* control = ControlAt(*window, client);
            const bool left = input.button == 1;
            // Pressing anywhere on the slider moves it there at once and starts a drag. A disabled
            // slider falls through to the ordinary Press event.
            if (left && control && control->Enabled() && control->Kind() == ControlKind::Slider) {
                draggedSlider_ = control->id;
                lastSliderPosition_ = SliderPositionAt(*control, client.x);
                UiEvent event = Event(UiEvent::Kind::Slider);
                event.control = control->id;
                event.position = lastSliderPosition_;
                return event;
            }
            if (left && control && control->Enabled() && control->Kind() == ControlKind::Edit) {
                UiEvent event = Event(UiEvent::Kind::Select);
                event.control = control->id;
                // A double click selects from 0 to the text length and starts no drag selection.
                if (input.clicks >= 2) {
                    event.position = 0;
                    event.extent = control->text.GetLength();
                    return event;
                }
                selectingEdit_ = control->id;
                selectionAnchor_ = EditCaretAt(dialog, control->id, client.x - control->rect.left);
                event.position = event.extent = selectionAnchor_;
                return event;
            }
            UiEvent event = Event(UiEvent::Kind::Press);
            event.point = client;
            event.rightButton = input.button == 3;
            event.doubleClick = input.clicks >= 2;
            return event;
        }
        case WindowInput::Kind::Release:
            // No event is needed here, since slider positions and selections were already reported
            // during the drag.
            draggedSlider_ = selectingEdit_ = 0;
            return std::nullopt;
        case WindowInput::Kind::Move: {
            // Drags are handled before the inClient test, so they continue when the pointer leaves
            // the client area.
            if (draggedSlider_) {
                for (auto& child : window->children) {
                    if (child->id != draggedSlider_) continue;
                    const int position = SliderPositionAt(*child, client.x);
                    // Movement that maps to the same position, such as a purely vertical one, is
                    // swallowed to avoid repeated Slider events.
                    if (position == lastSliderPosition_) return std::nullopt;
                    lastSliderPosition_ = position;
                    UiEvent event = Event(UiEvent::Kind::Slider);
                    event.control = draggedSlider_;
                    event.position = position;
                    return event;
                }
                // No child has the tracked id any more; the drag is dropped and the input is
                // treated as an ordinary move.
                draggedSlider_ = 0;
            }
            if (selectingEdit_) {
                for (auto& child : window->children) {
                    if (child->id != selectingEdit_) continue;
                    UiEvent event = Event(UiEvent::Kind::Select);
                    event.control = selectingEdit_;
                    // The anchor stays in position while extent follows the pointer, so the
                    // direction of the selection is kept.
                    event.position = selectionAnchor_;
                    event.extent = EditCaretAt(dialog, selectingEdit_, client.x - child->rect.left);
                    return event;
                }
                selectingEdit_ = 0;
            }
            if (!inClient) return std::nullopt;
            UiEvent event = Event(UiEvent::Kind::Move);
            event.point = client;
            return event;
        }
        case WindowInput::Kind::Key: {
            if (input.key == VK_RETURN) return Event(UiEvent::Kind::Enter);
            if (input.key == VK_ESCAPE) return Event(UiEvent::Kind::Escape);
            UiEvent event = Event(UiEvent::Kind::Key);
            // For Key events the control field carries the virtual key code, not a control id.
            event.control = input.key;
            event.shift = input.shift;
            event.ctrl = input.ctrl;
            return event;
        }
        case WindowInput::Kind::Text: {
            if (input.text.empty()) return std::nullopt;
            UiEvent event = Event(UiEvent::Kind::Text);
            event.text = CString(std::u16string_view(input.text));
            return event;
        }
    }
    return std::nullopt;
}

int WindowDriver::AnswerMessageBox(MessageBoxRecord& box) {
    box.defaulted = false;
    const std::optional<int> answer = quit_ ? std::nullopt : RunMessageBoxWindow(box);
    // Marks an answer that came from the box type's default because quitting or the box window
    // itself gave none. The record is copied to boxes_ only after the answer is filled in.
    if (!answer) box.defaulted = true;
    box.answer = answer ? *answer : MessageBoxDefaultAnswer(box.type);
    boxes_.push_back(box);
    return box.answer;
}

std::optional<CString> WindowDriver::AnswerFileDialog(const CFileDialog& request) {
    if (quit_) return std::nullopt;
    return RunFileDialogWindow(request);
}

void WindowDriver::ReportError(const std::string& what) {
    errors_.push_back(what);
}

}  // namespace ui
