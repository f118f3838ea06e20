#pragma once
// The framework's own record of each window (a dialog or one of its controls). CWnd objects are
// views onto these records through their handle; nothing outside platform/ui includes this.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/picture/dc.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"

class CWnd;
class CDialog;
class CDC;

namespace ui {

// What a window is, from its class and style (a static can become a picture at run time).
enum class ControlKind {
    Dialog,
    Edit,
    PushButton,
    DefPushButton,
    CheckBox,
    AutoCheckBox,
    RadioButton,
    AutoRadioButton,
    GroupBox,
    Text,
    Frame,
    Picture,
    Slider,
    Other,
};

// Push buttons, check boxes and radio buttons: the kinds that are clicked and can be checked.
bool IsButtonKind(ControlKind kind);

// A caption as it is shown: each '&' gives way to the character after it ("&&" shows one '&');
// a final '&' stays.
std::u16string WithoutMnemonics(std::u16string_view text);

// A device context handed out by GetDC, with the bitmap of pixels selected into it.
struct WindowDc {
    CDC dc;
    HBITMAP bitmap = nullptr;
    ~WindowDc() {
        dc.DeleteDC();
        if (bitmap) ::DeleteObject(bitmap);
    }
};

struct WindowState {
    WindowState();
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    HWND handle = nullptr;
    WindowState* parent = nullptr;
    std::vector<std::unique_ptr<WindowState>> children;  // the dialog's controls, in template order
    CDialog* dialog = nullptr;                           // set for a dialog window

    int id = 0;
    uint16_t classOrdinal = 0;
    std::u16string className;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    CString text;
    // Window rectangle in pixels: a control's in its dialog's client coordinates, a dialog's on the
    // screen.
    RECT rect{0, 0, 0, 0};

    int checked = 0;   // buttons
    int rangeMin = 0;  // sliders
    int rangeMax = 100;
    int position = 0;
    HBITMAP bitmap = nullptr;  // picture statics; owned by whoever set it, as on Windows
    int selectionStart = 0;    // edits
    int selectionEnd = 0;

    CWnd* attached = nullptr;         // a permanent object subclassing this window
    std::unique_ptr<CWnd> temporary;  // the object handed out when none is attached
    std::vector<std::unique_ptr<WindowDc>> dcs;

    ControlKind Kind() const;
    bool Visible() const;
    bool Enabled() const;
    // Non-client border widths (left, top, right, bottom) in pixels.
    RECT Border() const;
    // The client rectangle in the coordinates `rect` is given in.
    RECT ClientArea() const;
};

// Registry of live windows by handle.
HWND RegisterWindow(WindowState* window);
void UnregisterWindow(HWND handle);
WindowState* FindWindow(HWND handle);

// The CWnd for a window: the attached object, else a temporary one owned by the window.
CWnd* ObjectFor(WindowState* window);

// Builds a dialog window and its controls from the template; the dialog's origin on the screen
// is kDialogScreenOrigin.
std::unique_ptr<WindowState> CreateDialogWindow(const DialogTemplate& dialog, CDialog* owner);
// Detaches every object and releases the handles (the window tree itself is then destroyed).
void DestroyDialogWindow(std::unique_ptr<WindowState> window);

// Tells the control's dialog about a notification of it (EN_CHANGE, BN_CLICKED), as WM_COMMAND would.
void NotifyParent(WindowState& control, UINT notification);

// The keyboard focus (null when no window has it).
WindowState* FocusWindow();
void SetFocusWindow(WindowState* window);

// Where every dialog's window rectangle starts on the screen. Dialogs are not centred on their
// owner: a fixed origin keeps screen coordinates in scripts and tests the same on every run.
inline constexpr POINT kDialogScreenOrigin{100, 100};
// Non-client sizes of a dialog with a caption, in pixels.
inline constexpr int kFrameWidth = 3;
inline constexpr int kCaptionHeight = 23;

// Dialog units to pixels with the base units of "MS Shell Dlg" 8 (6 x 13): MulDiv rounding.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

}  // namespace ui
