/*
 * Keeps the tree of records behind dialogs and their controls, and one process-wide registry that
 * maps handles to those records and holds the focus. CreateDialogWindow turns a template into
 * registered records, and ObjectFor lends out CWnd objects that refer to them by handle.
 * DestroyDialogWindow detaches those objects and removes the handles before the tree is freed, so
 * a stale handle looks up as null instead of reaching freed memory.
 */
#include "platform/ui/window_state.h"

#include <unordered_map>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ui_types.h"

namespace ui {

namespace {

// The pointers here are not owning; a record must be unregistered before it is freed. Access is
// not locked.
struct Registry {
    std::unordered_map<HWND, WindowState*> windows;
    uintptr_t next = 0x20000;
    WindowState* focus = nullptr;
};

Registry& Windows() {
    // A function-local static is built on first use, so the registry is ready whichever source
    // file needs it first.
    static Registry registry;
    return registry;
}

int MulDiv(int value, int numerator, int denominator) {
    // The product is taken in 64 bits so it can't overflow, and halves round away from zero: 7 * 6
    // / 4 becomes (42 + 2) / 4 = 11, and -7 gives -11. The rounding assumes a positive
    // denominator.
    const int64_t product = int64_t{value} * numerator;
    const int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// Works through the children first, then cuts each link to the record. CWnd objects that outlive
// the window are left with a null handle, which their methods treat as no window.
void ReleaseObjects(WindowState& window) {
    for (auto& child : window.children) ReleaseObjects(*child);
    // Device contexts still held from GetDC are destroyed here, so pointers to them end with the
    // window.
    window.dcs.clear();
    if (window.attached) {
        window.attached->m_hWnd = nullptr;
        window.attached = nullptr;
    }
    if (window.temporary) {
        // Cleared before the object is deleted, so the CWnd destructor finds no window to detach
        // from.
        window.temporary->m_hWnd = nullptr;
        window.temporary.reset();
    }
    if (window.dialog) window.dialog->m_hWnd = nullptr;
    // The focus is a raw pointer and would dangle if it outlived the record.
    if (Windows().focus == &window) Windows().focus = nullptr;
    UnregisterWindow(window.handle);
    window.handle = nullptr;
}

}  // namespace

bool IsButtonKind(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::CheckBox:
        case ControlKind::AutoCheckBox:
        case ControlKind::RadioButton:
        case ControlKind::AutoRadioButton:
            return true;
        // Group boxes belong to the button class but land here, so the check-state functions skip
        // them.
        default:
            return false;
    }
}

std::u16string WithoutMnemonics(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping ahead means the second character of a pair is copied without being read as a
        // prefix: "Save && E&xit" becomes "Save & Exit".
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out.push_back(text[i]);
    }
    return out;
}

WindowState::WindowState() = default;
// Defined here because the header only forward-declares CWnd, and destroying the temporary object
// needs the complete type.
WindowState::~WindowState() = default;

// Worked out from the class and style on each call, so a later style change can change the kind.
// Dialogs are tested first because their class ordinal stays 0, which would otherwise lead to the
// class-name comparison.
ControlKind WindowState::Kind() const {
    if (dialog) return ControlKind::Dialog;
    switch (classOrdinal) {
        case kClassButton:
            // The low style bits hold one type number rather than separate flags, so they are
            // masked and compared as a whole.
            switch (style & BS_TYPEMASK) {
                case BS_DEFPUSHBUTTON:
                    return ControlKind::DefPushButton;
                case BS_CHECKBOX:
                case BS_3STATE:
                    return ControlKind::CheckBox;
                case BS_AUTOCHECKBOX:
                case BS_AUTO3STATE:
                    return ControlKind::AutoCheckBox;
                case BS_RADIOBUTTON:
                    return ControlKind::RadioButton;
                case BS_AUTORADIOBUTTON:
                    return ControlKind::AutoRadioButton;
                case BS_GROUPBOX:
                    return ControlKind::GroupBox;
                default:
                    return ControlKind::PushButton;
            }
        case kClassEdit:
            return ControlKind::Edit;
        case kClassStatic:
            switch (style & SS_TYPEMASK) {
                case SS_LEFT:
                case SS_CENTER:
                case SS_RIGHT:
                case SS_SIMPLE:
                case SS_LEFTNOWORDWRAP:
                    return ControlKind::Text;
                case SS_ICON:
                case SS_BITMAP:
                    return ControlKind::Picture;
                default:
                    return ControlKind::Frame;
            }
        case 0:
            if (EqualsNoCase(className, kSliderClassName)) return ControlKind::Slider;
            return ControlKind::Other;
        default:
            return ControlKind::Other;
    }
}

bool WindowState::Visible() const {
    // A control in a hidden dialog is not visible even when its own WS_VISIBLE bit is set.
    return (style & WS_VISIBLE) && (!parent || parent->Visible());
}
bool WindowState::Enabled() const {
    // Unlike Visible, this reads only the window's own bit; a disabled parent makes no difference.
    return !(style & WS_DISABLED);
}

RECT WindowState::Border() const {
    if (dialog) {
        RECT border{kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth};
        // The top border of a captioned dialog becomes 3 + 23 = 26 pixels.
        if ((style & WS_CAPTION) == WS_CAPTION) border.top += kCaptionHeight;
        return border;
    }
    int width = 0;
    // The widths don't add up: a client edge takes precedence over WS_BORDER and the static edge.
    if (exStyle & WS_EX_CLIENTEDGE)
        width = 2;
    else if ((style & WS_BORDER) || (exStyle & WS_EX_STATICEDGE))
        width = 1;
    return RECT{width, width, width, width};
}

RECT WindowState::ClientArea() const {
    const RECT border = Border();
    RECT area{rect.left + border.left, rect.top + border.top, rect.right - border.right,
              rect.bottom - border.bottom};
    // Borders can exceed a tiny window. A control 2 pixels wide with 2-pixel borders would get a
    // right edge 2 pixels before its left; it collapses to zero width instead.
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
    return area;
}

HWND RegisterWindow(WindowState* window) {
    Registry& registry = Windows();
    auto handle = reinterpret_cast<HWND>(registry.next);
    registry.next += 0x10;
    registry.windows.emplace(handle, window);
    window->handle = handle;
    return handle;
}

void UnregisterWindow(HWND handle) {
    Windows().windows.erase(handle);
}

WindowState* FindWindow(HWND handle) {
    if (!handle) return nullptr;
    auto found = Windows().windows.find(handle);
    return found == Windows().windows.end() ? nullptr : found->second;
}

// Repeated calls for a control without an attached object return the same temporary, which lives
// until the window is destroyed. Its class is fixed by the kind at the first request.
CWnd* ObjectFor(WindowState* window) {
    if (!window) return nullptr;
    if (window->attached) return window->attached;
    if (window->dialog) return window->dialog;
    if (!window->temporary) {
        // Of the control's own class, so the framework idiom of casting GetDlgItem to it holds.
        switch (window->Kind()) {
            case ControlKind::Edit:
                window->temporary = std::make_unique<CEdit>();
                break;
            case ControlKind::PushButton:
            case ControlKind::DefPushButton:
            case ControlKind::CheckBox:
            case ControlKind::AutoCheckBox:
            case ControlKind::RadioButton:
            case ControlKind::AutoRadioButton:
            case ControlKind::GroupBox:
                window->temporary = std::make_unique<CButton>();
                break;
            case ControlKind::Text:
            case ControlKind::Frame:
            case ControlKind::Picture:
                window->temporary = std::make_unique<CStatic>();
                break;
            case ControlKind::Slider:
                window->temporary = std::make_unique<CSliderCtrl>();
                break;
            default:
                window->temporary = std::make_unique<CWnd>();
        }
        // The handle is set directly instead of through SubclassWindow, so attached stays null and
        // a permanent object can still subclass the control.
        window->temporary->m_hWnd = window->handle;
    }
    return window->temporary.get();
}

int DialogUnitsToPixelsX(int units) {
    return MulDiv(units, 6, 4);
}
int DialogUnitsToPixelsY(int units) {
    return MulDiv(units, 13, 8);
}

std::unique_ptr<WindowState> CreateDialogWindow(const DialogTemplate& dialog, CDialog* owner) {
    auto window = std::make_unique<WindowState>();
    window->dialog = owner;
    // The dialog starts hidden whatever its template says; showing it is a separate step.
    window->style = dialog.style & ~WS_VISIBLE;
    window->exStyle = dialog.exStyle;
    window->text = CString(dialog.caption);
    window->id = 0;
    RegisterWindow(window.get());
    // Border depends on dialog, style and exStyle, so those are set before this call.
    const RECT border = window->Border();
    // The template gives the client size and the borders are added around it. A captioned dialog
    // of 200 x 100 units becomes 300 + 6 = 306 by 163 + 29 = 192 pixels.
    const int width = DialogUnitsToPixelsX(dialog.cx) + border.left + border.right;
    const int height = DialogUnitsToPixelsY(dialog.cy) + border.top + border.bottom;
    window->rect = RECT{kDialogScreenOrigin.x, kDialogScreenOrigin.y, kDialogScreenOrigin.x + width,
                        kDialogScreenOrigin.y + height};
    for (const ControlTemplate& item : dialog.controls) {
        auto control = std::make_unique<WindowState>();
        control->parent = window.get();
        control->id = item.id;
        control->classOrdinal = item.classOrdinal;
        control->className = item.className;
        control->style = item.style;
        control->exStyle = item.exStyle;
        control->text = CString(item.caption);
        // The dialog manager gives bordered edits the sunken client edge.
        if (control->Kind() == ControlKind::Edit && (control->style & WS_BORDER)) {
            // Swaps the 1-pixel border for the 2-pixel client edge, which shrinks the client area
            // and is visible through GetStyle and GetExStyle.
            control->style &= ~WS_BORDER;
            control->exStyle |= WS_EX_CLIENTEDGE;
        }
        const int left = DialogUnitsToPixelsX(item.x);
        const int top = DialogUnitsToPixelsY(item.y);
        // Position and size are rounded separately, so equal template sizes give equal pixel
        // sizes. With x 3 and width 3, both become 5 and the right edge is 10, whereas converting
        // 6 units directly would give 9.
        control->rect =
            RECT{left, top, left + DialogUnitsToPixelsX(item.cx), top + DialogUnitsToPixelsY(item.cy)};
        RegisterWindow(control.get());
        window->children.push_back(std::move(control));
    }
    return window;
}

void DestroyDialogWindow(std::unique_ptr<WindowState> window) {
    // The records are freed when the parameter goes out of scope, after their handles are gone.
    // Null is accepted.
    if (window) ReleaseObjects(*window);
}

WindowState* FocusWindow() {
    return Windows().focus;
}
void SetFocusWindow(WindowState* window) {
    // The pointer is stored unchecked, so it must be null or a live record; ReleaseObjects clears
    // it when that window goes.
    Windows().focus = window;
}

}  // namespace ui
