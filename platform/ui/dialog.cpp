/*
 * Runs modal dialogs without a window system of their own: DoModal turns a template resource into
 * a tree of WindowState objects, then asks the UI driver for one event after another. Apply
 * changes the state of the control concerned (text, check, position, selection, focus) and then
 * calls the dialog's Dispatch methods, which lead to the virtual handlers a derived class
 * overrides. EndDialog just records the result; the loop sees it after the handler returns, and
 * the window is taken down as DoModal leaves. Code that goes on after a handler must therefore
 * check whether the dialog has ended. Focus and the pointer position are shared by nested dialogs.
 */
#include "platform/ui/dialog.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/ui/controls.h"
#include "platform/ui/cursor.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window_state.h"

using ui::ControlKind;
using ui::FindWindow;
using ui::IsButtonKind;
using ui::UiEvent;
using ui::WindowState;
using ui::WithoutMnemonics;

namespace {

// While dialogs run, the pointer is where the last scripted press or move left it.
struct PointerState {
    // How many modal dialogs are running inside one another. The provider is wrapped as this
    // leaves 0 and restored as it returns to 0.
    int depth = 0;
    // In screen coordinates; empty until the first press or move inside a dialog.
    std::optional<POINT> point;
    // The provider in force before the outermost dialog, held for restoring.
    EnvironmentProvider saved;
};

PointerState& Pointer() {
    static PointerState state;
    return state;
}

// Lives as long as one DoModal call. Nested dialogs share the outermost one's wrapping, so a press
// in an inner dialog also moves the pointer the outer one sees.
class PointerScope {
  public:
    PointerScope() {
        PointerState& state = Pointer();
        if (state.depth++ > 0) return;
        state.point.reset();
        // Setting an empty provider is how the present one is obtained; the wrapped copy below
        // then keeps its other members and replaces just the cursor position.
        state.saved = SetEnvironmentProvider({});
        EnvironmentProvider wrapped = state.saved;
        // The former function is captured by copy, so it does not depend on the saved provider. It
        // answers until there is a scripted point, and {0, 0} serves when there was none.
        wrapped.cursorPos = [previous = state.saved.cursorPos]() {
            if (Pointer().point) return *Pointer().point;
            return previous ? previous() : POINT{0, 0};
        };
        SetEnvironmentProvider(std::move(wrapped));
    }
    ~PointerScope() {
        PointerState& state = Pointer();
        // An inner dialog's end leaves the point and the wrapping alone.
        if (--state.depth > 0) return;
        state.point.reset();
        SetEnvironmentProvider(std::move(state.saved));
        state.saved = {};
    }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;
};

// Statics (without SS_NOTIFY) and group boxes let the mouse through to the dialog.
bool IsTransparent(const WindowState& control) {
    switch (control.Kind()) {
        case ControlKind::GroupBox:
            return true;
        case ControlKind::Text:
        case ControlKind::Frame:
        case ControlKind::Picture:
            return !(control.style & SS_NOTIFY);
        default:
            return false;
    }
}

// Looks a control up by caption when the event has one, else by id. The first match in template
// order wins, which matters for ids several controls share, such as IDC_STATIC. A caption may be
// given as it stands in the template or without its mnemonic marks.
WindowState* FindControl(WindowState& dialog, const UiEvent& event) {
    for (auto& child : dialog.children) {
        if (event.caption.IsEmpty() ? child->id == event.control
                                    : (child->text == event.caption ||
                                       WithoutMnemonics(child->text.View()) == event.caption.View()))
            return child.get();
    }
    return nullptr;
}

std::string DescribeControl(const UiEvent& event) {
    return event.caption.IsEmpty() ? "control " + std::to_string(event.control)
                                   : "control \"" + event.caption.ToUtf8() + "\"";
}

// The auto radio buttons of one group: from the control with WS_GROUP before it up to the next.
void CheckInGroup(WindowState& dialog, WindowState& chosen) {
    // The chosen control must be a child of this dialog, since its index is the starting point of
    // both searches. With WS_GROUP on children 0 and 3 and child 2 chosen, the range is 0 up to
    // but not including 3.
    auto& children = dialog.children;
    size_t index = 0;
    while (index < children.size() && children[index].get() != &chosen) ++index;
    // A control that itself has WS_GROUP starts its own group; with no such style before it, the
    // group begins at the first child.
    size_t first = index;
    while (first > 0 && !(children[first]->style & WS_GROUP)) --first;
    size_t last = index + 1;
    while (last < children.size() && !(children[last]->style & WS_GROUP)) ++last;
    // Other kinds of control inside the range keep their state.
    for (size_t i = first; i < last; ++i)
        if (children[i]->Kind() == ControlKind::AutoRadioButton) children[i]->checked = BST_UNCHECKED;
    chosen.checked = BST_CHECKED;
}

// A press and release on a control, as the window system answers it.
void ClickControl(CDialog& dialog, WindowState& window, WindowState& control) {
    const ControlKind kind = control.Kind();
    if (IsButtonKind(kind) || kind == ControlKind::Edit || kind == ControlKind::Slider)
        ui::SetFocusWindow(&control);
    switch (kind) {
        case ControlKind::AutoRadioButton:
            CheckInGroup(window, control);
            break;
        case ControlKind::AutoCheckBox:
            // A three-state box goes 0, 1, 2 and back to 0. A two-state box becomes checked from
            // any state but checked.
            control.checked = (control.style & BS_TYPEMASK) == BS_AUTO3STATE ? (control.checked + 1) % 3
                              : control.checked == BST_CHECKED               ? BST_UNCHECKED
                                                                             : BST_CHECKED;
            break;
        default:
            break;
    }
    // Edits and sliders take the focus but send no click; a text or picture sends one if it has
    // SS_NOTIFY.
    if (IsButtonKind(kind) ||
        ((kind == ControlKind::Text || kind == ControlKind::Picture) && (control.style & SS_NOTIFY)))
        dialog.DispatchCommand(control.id, BN_CLICKED);
}

// Types the text into an edit: the first character replaces the whole text, each one after it
// is added, and every change is notified.
void TypeInto(CDialog& dialog, WindowState& edit, const CString& text) {
    ui::SetFocusWindow(&edit);
    // Empty text clears the edit with one notification, or does nothing when it is empty already.
    if (text.IsEmpty()) {
        if (edit.text.IsEmpty()) return;
        edit.text.Empty();
        edit.selectionStart = edit.selectionEnd = 0;
        ui::NotifyParent(edit, EN_CHANGE);
        return;
    }
    const std::u16string_view all = text.View();
    size_t at = 0;
    // A handler may end the dialog at any change; the characters left are then not typed.
    while (at < all.size() && !dialog.Ended() && FindWindow(edit.handle)) {
        // A surrogate pair counts as one character: a letter followed by an emoji takes two steps,
        // to positions 1 and 3, so no handler sees half a pair.
        at += (all[at] >= 0xD800 && all[at] < 0xDC00 && at + 1 < all.size()) ? 2 : 1;
        // Sets the whole text typed so far, so anything a handler put into the edit is overwritten
        // by the next character.
        edit.text = CString(all.substr(0, at));
        edit.selectionStart = edit.selectionEnd = static_cast<int>(at);
        ui::NotifyParent(edit, EN_CHANGE);
    }
}

// The control under a point of the dialog's client area that takes the mouse, if any.
WindowState* MouseTarget(WindowState& dialog, POINT point, bool& transparentOnly) {
    transparentOnly = false;
    for (auto& child : dialog.children) {
        // The right and bottom edges are outside: a control from 10 to 20 takes 10 up to 19.
        const RECT& r = child->rect;
        if (!child->Visible() || point.x < r.left || point.x >= r.right || point.y < r.top ||
            point.y >= r.bottom)
            continue;
        if (IsTransparent(*child)) {
            transparentOnly = true;
            continue;
        }
        return child.get();
    }
    return nullptr;
}

// The controls Tab visits, in template order: visible and enabled with a tab stop.
std::vector<WindowState*> TabOrder(WindowState& dialog) {
    std::vector<WindowState*> order;
    for (auto& child : dialog.children)
        if ((child->style & WS_TABSTOP) && child->Visible() && child->Enabled()) order.push_back(child.get());
    return order;
}

void MoveFocus(CDialog& dialog, WindowState& window, bool backwards) {
    const std::vector<WindowState*> order = TabOrder(window);
    // Without a tab stop there is nowhere to go, and the remainders below would divide by zero.
    if (order.empty()) return;
    const WindowState* focus = ui::FocusWindow();
    size_t at = 0;
    while (at < order.size() && order[at] != focus) ++at;
    size_t next = 0;
    // The focus is on no tab stop of this dialog: Tab starts at the first, Shift+Tab at the last.
    // Otherwise both wrap round; adding the size before subtracting 1 keeps the unsigned index
    // from going below zero, so with three stops 0 goes back to (0 + 3 - 1) % 3 = 2.
    if (at == order.size())
        next = backwards ? order.size() - 1 : 0;
    else
        next = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
    // Going through GotoDlgCtrl selects an edit's whole text on arrival.
    dialog.GotoDlgCtrl(ui::ObjectFor(order[next]));
}

// The edit with the focus in this dialog that the keyboard may change, if any.
WindowState* FocusedEdit(WindowState& window, bool forChange) {
    // The focus is shared by all windows, so the parent test keeps out an edit of another dialog.
    WindowState* focus = ui::FocusWindow();
    if (!focus || focus->parent != &window || focus->Kind() != ControlKind::Edit || !focus->Enabled())
        return nullptr;
    if (forChange && (focus->style & ES_READONLY)) return nullptr;
    return focus;
}

// Replaces the edit's selection with `text` (an empty one deletes it), leaving the caret after it.
void ReplaceSelection(WindowState& edit, std::u16string_view text) {
    std::u16string all(edit.text.View());
    // The stored ends may be in either order or outside the text, so they are sorted and clamped
    // before use. In "hello" with 1 and 3 selected, "X" gives "hXlo" and the caret goes to 2.
    const int start = std::clamp(std::min(edit.selectionStart, edit.selectionEnd), 0, int(all.size()));
    const int end = std::clamp(std::max(edit.selectionStart, edit.selectionEnd), start, int(all.size()));
    // Nothing selected and nothing to insert: the text stays, and no change is notified.
    if (start == end && text.empty()) return;
    all.replace(size_t(start), size_t(end - start), text);
    edit.text = CString(std::u16string_view(all));
    edit.selectionStart = edit.selectionEnd = start + int(text.size());
    ui::NotifyParent(edit, EN_CHANGE);
}

bool IsSurrogateTail(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// A caret step over one character (a surrogate pair is one).
int StepCaret(std::u16string_view text, int caret, int direction) {
    caret = std::clamp(caret + direction, 0, int(text.size()));
    if (caret > 0 && caret < int(text.size()) && IsSurrogateTail(text[size_t(caret)])) caret += direction;
    return std::clamp(caret, 0, int(text.size()));
}

void EditKey(WindowState& edit, const UiEvent& event) {
    // A view into the edit's own text, valid until ReplaceSelection assigns a new one; the
    // deleting branch does not use it after that.
    const std::u16string_view text = edit.text.View();
    const int length = int(text.size());
    // References, so the assignments below move the control's caret and selection directly.
    int& start = edit.selectionStart;
    int& end = edit.selectionEnd;
    const bool selected = start != end;
    switch (event.control) {
        case VK_LEFT:
        case VK_RIGHT: {
            const int direction = event.control == VK_LEFT ? -1 : 1;
            if (event.shift) {
                if (direction < 0)
                    start = StepCaret(text, start, -1);
                else
                    end = StepCaret(text, end, 1);
            } else if (selected) {
                // An arrow without Shift drops the selection and leaves the caret on that side:
                // with 2..5 selected, Left gives 2 and Right gives 5.
                start = end = direction < 0 ? start : end;
            } else {
                start = end = StepCaret(text, end, direction);
            }
            return;
        }
        case VK_HOME:
            // With Shift the other end stays, so Home from a caret at 3 selects 0..3.
            start = 0;
            if (!event.shift) end = 0;
            return;
        case VK_END:
            end = length;
            if (!event.shift) start = length;
            return;
        case 'A':
            // Only Ctrl+A is handled; a plain letter reaches the edit as a text event through
            // InsertText.
            if (event.ctrl) start = 0, end = length;
            return;
        case VK_BACK:
        case VK_DELETE:
            // A read-only edit still lets the caret move and text be selected; just the deleting
            // keys stop here.
            if (edit.style & ES_READONLY) return;
            // With no selection, the neighbouring character is selected first and then deleted
            // like any selection. At the start of the text Backspace finds none, and
            // ReplaceSelection returns without a notification.
            if (!selected) {
                if (event.control == VK_BACK)
                    start = StepCaret(text, start, -1);
                else
                    end = StepCaret(text, end, 1);
            }
            ReplaceSelection(edit, {});
            return;
        default:
            return;
    }
}

// A key as the dialog manager and the focused control answer it.
void PressKey(CDialog& dialog, WindowState& window, const UiEvent& event) {
    // Tab comes before the focus checks, because it must also work when nothing in this dialog has
    // the focus.
    if (event.control == VK_TAB) return MoveFocus(dialog, window, event.shift);
    WindowState* focus = ui::FocusWindow();
    // Other keys need a visible, enabled control of this very dialog to receive them.
    if (!focus || focus->parent != &window || !focus->Visible() || !focus->Enabled()) return;
    const ControlKind kind = focus->Kind();
    if (kind == ControlKind::Edit) return EditKey(*focus, event);
    if (IsButtonKind(kind) && event.control == VK_SPACE) return ClickControl(dialog, window, *focus);
    if (kind == ControlKind::Slider && (event.control == VK_LEFT || event.control == VK_RIGHT ||
                                        event.control == VK_HOME || event.control == VK_END)) {
        // Guards the clamp, which needs a lower bound no greater than the upper, against a range
        // whose maximum lies below its minimum.
        const int high = std::max(focus->rangeMin, focus->rangeMax);
        const int position = event.control == VK_HOME ? focus->rangeMin
                             : event.control == VK_END
                                 ? high
                                 : focus->position + (event.control == VK_LEFT ? -1 : 1);
        focus->position = std::clamp(position, focus->rangeMin, high);
        // The new position is reported first and the end of the movement after it, as Apply does
        // for a slider event. The second call is dropped when the first one's handler ended the
        // dialog.
        dialog.DispatchHScroll(ui::ObjectFor(focus), TB_THUMBPOSITION, focus->position);
        if (!dialog.Ended() && FindWindow(focus->handle))
            dialog.DispatchHScroll(ui::ObjectFor(focus), TB_ENDTRACK, focus->position);
    }
}

// Typed text: an edit with ES_NUMBER takes digits only, as the system's edit refuses the others.
void InsertText(WindowState& window, const CString& typed) {
    WindowState* edit = FocusedEdit(window, true);
    if (!edit || typed.IsEmpty()) return;
    std::u16string text(typed.View());
    // "12a3" becomes "123". When no digit is left, nothing is inserted, so a selection is not
    // deleted by refused text.
    if (edit->style & ES_NUMBER)
        text.erase(std::remove_if(text.begin(), text.end(), [](char16_t c) { return c < u'0' || c > u'9'; }),
                   text.end());
    if (!text.empty()) ReplaceSelection(*edit, text);
}

bool InsideClient(const WindowState& dialog, POINT point) {
    const RECT area = dialog.ClientArea();
    // Client coordinates start at 0, 0, so an area 100 wide takes x from 0 to 99.
    return point.x >= 0 && point.y >= 0 && point.x < area.right - area.left &&
           point.y < area.bottom - area.top;
}

// Carries out one event. A step naming a control the dialog lacks cancels the dialog; one that
// meets a hidden, disabled or unsuitable control is skipped, and the dialog goes on.
void Apply(CDialog& dialog, WindowState& window, const UiEvent& event, ui::UiDriver& driver) {
    const std::string where = ui::DescribeDialog(dialog);
    // Reports and cancels when there is no such control, so callers just return on null.
    auto control = [&]() -> WindowState* {
        WindowState* found = FindControl(window, event);
        if (!found) {
            driver.ReportError(where + ": there is no " + DescribeControl(event) +
                               "; the dialog is cancelled");
            dialog.EndDialog(IDCANCEL);
        }
        return found;
    };
    auto usable = [&](WindowState& target) {
        if (!target.Visible() || !target.Enabled()) {
            driver.ReportError(where + ": " + DescribeControl(event) + " is " +
                               (target.Visible() ? "disabled" : "hidden") + "; the step is skipped");
            return false;
        }
        return true;
    };
    switch (event.kind) {
        case UiEvent::Kind::None:
            // Ends the dialog so that the loop does not go on asking a driver that gave no event.
            dialog.EndDialog(IDCANCEL);
            return;
        case UiEvent::Kind::Type: {
            WindowState* edit = control();
            if (!edit) return;
            if (edit->Kind() != ControlKind::Edit) {
                driver.ReportError(where + ": " + DescribeControl(event) +
                                   " is not an edit; the step is skipped");
                return;
            }
            if (!usable(*edit)) return;
            // Checked here because TypeInto sets the text directly and does not look at the style.
            if (edit->style & ES_READONLY) {
                driver.ReportError(where + ": " + DescribeControl(event) +
                                   " is read-only; the step is skipped");
                return;
            }
            // Enter in a one-line edit presses the default button; no keyboard puts a line break there.
            if (!(edit->style & ES_MULTILINE) &&
                event.text.View().find_first_of(u"\r\n") != std::u16string_view::npos) {
                driver.ReportError(where + ": " + DescribeControl(event) +
                                   " holds one line; a text with a line break (CR or LF) cannot be typed "
                                   "into it; the step is skipped");
                return;
            }
            TypeInto(dialog, *edit, event.text);
            return;
        }
        case UiEvent::Kind::Click: {
            WindowState* target = control();
            if (target && usable(*target)) ClickControl(dialog, window, *target);
            return;
        }
        case UiEvent::Kind::Slider: {
            WindowState* slider = control();
            if (!slider) return;
            if (slider->Kind() != ControlKind::Slider) {
                driver.ReportError(where + ": " + DescribeControl(event) +
                                   " is not a slider; the step is skipped");
                return;
            }
            if (!usable(*slider)) return;
            ui::SetFocusWindow(slider);
            // The requested position is pulled into the range, so a step to 150 on a slider of
            // 0..100 sets 100. The inner maximum keeps the bounds in order for a reversed range.
            slider->position =
                std::clamp(event.position, slider->rangeMin, std::max(slider->rangeMin, slider->rangeMax));
            CWnd* object = ui::ObjectFor(slider);
            // Copied so that both notifications carry the same value, even if the first handler
            // moves the slider.
            const int position = slider->position;
            dialog.DispatchHScroll(object, TB_THUMBPOSITION, position);
            if (!dialog.Ended() && FindWindow(slider->handle))
                dialog.DispatchHScroll(ui::ObjectFor(slider), TB_ENDTRACK, position);
            return;
        }
        case UiEvent::Kind::Press:
        case UiEvent::Kind::Move: {
            if (!InsideClient(window, event.point)) {
                driver.ReportError(where + ": the point " + std::to_string(event.point.x) + ", " +
                                   std::to_string(event.point.y) +
                                   " is outside the dialog; the step is skipped");
                return;
            }
            // ClientToScreen changes its argument, while the hit test and the mouse handlers below
            // still need the client point.
            POINT screen = event.point;
            dialog.ClientToScreen(&screen);
            // Set before any handler runs, so one that asks the environment for the cursor
            // position gets this point.
            Pointer().point = screen;
            bool transparent = false;
            WindowState* target = MouseTarget(window, event.point, transparent);
            const bool press = event.kind == UiEvent::Kind::Press;
            const UINT message = !press ? WM_MOUSEMOVE : event.rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
            // The cursor is chosen before the press is delivered. Over no control, or a
            // see-through one, the dialog itself is passed. A move ends after this step.
            dialog.DispatchSetCursor(target ? ui::ObjectFor(target) : &dialog, HTCLIENT, message);
            if (!press || dialog.Ended()) return;
            if (target && target->Enabled()) {
                // A right press on an enabled control goes to neither the control nor the dialog.
                if (event.rightButton) return;
                ClickControl(dialog, window, *target);
                const bool notifies = IsButtonKind(target->Kind()) || (target->style & SS_NOTIFY);
                // A double click is a full click first and then this second notification, unless
                // the click's handler ended the dialog. The file dialog's rows rely on it to open
                // an entry.
                if (event.doubleClick && notifies && !dialog.Ended() && FindWindow(target->handle))
                    dialog.DispatchCommand(target->id, BN_DOUBLECLICKED);
                return;
            }
            // Presses on the bare dialog, on see-through controls and on disabled controls arrive
            // here.
            dialog.DispatchMouse(message, event.point);
            return;
        }
        case UiEvent::Kind::Enter: {
            // The default button's id if there is one, else OK. If several have the default style,
            // the last in template order counts.
            int id = IDOK;
            for (auto& child : window.children)
                if (child->Kind() == ControlKind::DefPushButton) id = child->id;
            WindowState* button = nullptr;
            for (auto& child : window.children)
                if (child->id == id) button = child.get();
            // A hidden or disabled default button swallows Enter. When no control has the id, the
            // command is still sent, so a dialog without an OK button can react to it.
            if (button && (!button->Visible() || !button->Enabled())) return;
            dialog.DispatchCommand(id, BN_CLICKED);
            return;
        }
        case UiEvent::Kind::Escape:
        case UiEvent::Kind::Close:
            // Sent whether or not the dialog has a Cancel button; the handler decides, as the
            // message box does when it has none.
            dialog.DispatchCommand(IDCANCEL, BN_CLICKED);
            return;
        case UiEvent::Kind::WindowStep:
            driver.ReportError(where + " has no step \"" + event.caption.ToUtf8() +
                               "\"; the step is skipped");
            return;
        case UiEvent::Kind::Key:
            PressKey(dialog, window, event);
            return;
        case UiEvent::Kind::Text:
            InsertText(window, event.text);
            return;
        case UiEvent::Kind::Select: {
            WindowState* edit = control();
            // Read-only edits are accepted, since selecting does not change the text.
            if (!edit || edit->Kind() != ControlKind::Edit || !usable(*edit)) return;
            ui::SetFocusWindow(edit);
            const int length = edit->text.GetLength();
            // The two ends may come in either order: for a text of 5 characters, 9 and 2 select
            // 2..5.
            edit->selectionStart = std::clamp(std::min(event.position, event.extent), 0, length);
            edit->selectionEnd = std::clamp(std::max(event.position, event.extent), 0, length);
            return;
        }
    }
}

}  // namespace

namespace ui {

// Once the dialog has ended, changes are no longer reported, so handlers do not run on a dialog
// that is closing.
void NotifyParent(WindowState& control, UINT notification) {
    if (control.parent && control.parent->dialog && !control.parent->dialog->Ended())
        control.parent->dialog->DispatchCommand(control.id, notification);
}

}  // namespace ui

// Creates no window; until DoModal the handle stays null, and the methods that need a window do
// nothing.
CDialog::CDialog(int templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

CDialog::~CDialog() = default;

// Answers the value given to EndDialog, or -1 when nothing was shown: the dialog is already open,
// its template is missing or does not decode, or there is no driver.
int CDialog::DoModal() {
    if (m_hWnd) return -1;
    const HINSTANCE module = AfxFindResourceHandle(templateId_, ResourceType::Dialog);
    const auto bytes = FindResource(module, ResourceType::Dialog, templateId_);
    if (!bytes) return -1;
    // The resource holds the template in its binary form, as the resource compiler wrote it.
    const std::optional<ui::DialogTemplate> dialogTemplate = ui::DecodeDialogTemplate(*bytes);
    if (!dialogTemplate || !ui::GetUiDriver()) return -1;

    // Reset on every run, so one object can be shown again after it has closed.
    ended_ = false;
    result_ = IDCANCEL;
    WindowState* before = ui::FocusWindow();
    // The handle is kept instead of the pointer, because the window with the focus may be gone
    // when this dialog closes; the lookup by handle then finds nothing, and the focus is not
    // restored.
    const HWND focusBefore = before ? before->handle : nullptr;
    // Declared before the window, so it is destroyed after it: the pointer stays wrapped until the
    // dialog is down.
    PointerScope pointer;
    std::unique_ptr<WindowState> window = ui::CreateDialogWindow(*dialogTemplate, this);
    m_hWnd = window->handle;
    // Taken down however the dialog ends: a handler that throws (a host override called from a
    // button, memory running out) must not leave a registered window whose object is gone.
    struct TakeDown {
        CDialog& dialog;
        std::unique_ptr<WindowState>& window;
        HWND focusBefore;
        // Clearing the handle after the window is destroyed turns later Dispatch and EndDialog
        // calls into no-ops and lets DoModal be called again.
        ~TakeDown() {
            ui::DestroyDialogWindow(std::move(window));
            dialog.m_hWnd = nullptr;
            if (WindowState* restored = FindWindow(focusBefore)) ui::SetFocusWindow(restored);
        }
    } takeDown{*this, window, focusBefore};

    // An override that returns false has set the focus itself. One that calls EndDialog skips the
    // loop, and its result is returned below.
    if (OnInitDialog() && !ended_) {
        // The framework's default focus: the first visible, enabled control with a tab stop.
        for (auto& child : window->children) {
            // Reads the child's own style bit; the dialog gets its WS_VISIBLE after this loop.
            if ((child->style & WS_TABSTOP) && (child->style & WS_VISIBLE) && child->Enabled()) {
                GotoDlgCtrl(ui::ObjectFor(child.get()));
                break;
            }
        }
    }
    window->style |= WS_VISIBLE;
    return ended_ ? result_ : RunModalLoop();
}

int CDialog::RunModalLoop() {
    while (!ended_) {
        // Driver and window are looked up anew for each event, since a handler may have changed
        // either. If one is gone, the dialog is cancelled.
        ui::UiDriver* driver = ui::GetUiDriver();
        WindowState* window = FindWindow(m_hWnd);
        if (!driver || !window) {
            EndDialog(IDCANCEL);
            break;
        }
        const UiEvent event = driver->NextEvent(*this);
        // The driver gets the dialog and may end it while choosing an event; that event is then
        // dropped.
        if (ended_) break;
        Apply(*this, *window, event, *driver);
    }
    return result_;
}

// Does not unwind the caller: the rest of the handler still runs, and a later call before the loop
// looks again replaces the result. Without a window it does nothing.
void CDialog::EndDialog(int result) {
    if (!m_hWnd) return;
    ended_ = true;
    result_ = result;
}

// False when there is no window or a check failed. The exchange object carries the failure from
// one DDX or DDV call to the next through a single DoDataExchange pass.
bool CDialog::UpdateData(bool saveAndValidate) {
    if (!m_hWnd) return false;
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.Failed();
}

// Selects the whole text of an edit, so the next typed text replaces it. Null and controls without
// a window are ignored.
void CDialog::GotoDlgCtrl(CWnd* control) {
    WindowState* window = control ? FindWindow(control->m_hWnd) : nullptr;
    if (!window) return;
    ui::SetFocusWindow(window);
    if (window->Kind() == ControlKind::Edit) {
        window->selectionStart = 0;
        window->selectionEnd = window->text.GetLength();
    }
}

void CDialog::MapDialogRect(RECT* rect) const {
    // Converts the rectangle in place, edge by edge.
    if (!rect) return;
    *rect = RECT{ui::DialogUnitsToPixelsX(rect->left), ui::DialogUnitsToPixelsY(rect->top),
                 ui::DialogUnitsToPixelsX(rect->right), ui::DialogUnitsToPixelsY(rect->bottom)};
}

// The handle stays set from EndDialog until the window is taken down, so this test alone does not
// stop commands to an ended dialog; callers check Ended() between two notifications.
void CDialog::DispatchCommand(int id, UINT notification) {
    if (m_hWnd) OnCommand(id, notification);
}

void CDialog::DispatchHScroll(CWnd* slider, UINT code, int position) {
    if (m_hWnd) OnHScroll(code, static_cast<UINT>(position), slider);
}

void CDialog::DispatchMouse(UINT message, POINT clientPoint) {
    // Presses go to the button handlers with just that button's flag, without Shift or Ctrl; other
    // messages are ignored.
    if (!m_hWnd) return;
    if (message == WM_LBUTTONDOWN)
        OnLButtonDown(MK_LBUTTON, clientPoint);
    else if (message == WM_RBUTTONDOWN)
        OnRButtonDown(MK_RBUTTON, clientPoint);
}

void CDialog::DispatchSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (!m_hWnd) return;
    // True from the handler means that it chose the cursor itself. Otherwise an edit gets the
    // I-beam, and everything else, the dialog included, the arrow.
    if (OnSetCursor(window, hitTest, message)) return;
    WindowState* state = window ? FindWindow(window->m_hWnd) : nullptr;
    const bool edit = state && state->Kind() == ControlKind::Edit;
    ::SetCursor(LoadStandardCursor(edit ? IDC_IBEAM : IDC_ARROW));
}

// Loads the members into the controls, so an override calls this before it fills controls by hand,
// as the file dialog does.
bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

// Nothing to exchange by default; a dialog with members overrides it, and the same code then
// serves loading and saving.
void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    // A failed check keeps the dialog open, with the focus on the control that failed.
    if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// True means handled. An override passes on what it does not handle itself; without that, OK and
// Cancel would no longer reach OnOK and OnCancel.
bool CDialog::OnCommand(int id, UINT notification) {
    if (notification != BN_CLICKED) return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

// These handlers do nothing by default, so a dialog overrides just those it needs.
void CDialog::OnHScroll(UINT, UINT, CWnd*) {}
void CDialog::OnLButtonDown(UINT, POINT) {}
void CDialog::OnRButtonDown(UINT, POINT) {}
// False asks DispatchSetCursor to set the standard cursor.
bool CDialog::OnSetCursor(CWnd*, UINT, UINT) {
    return false;
}
