#pragma once
// The UI driver: where a modal dialog's user events and the answers of message boxes and file
// dialogs come from. A scripted driver (scripted_driver.h) plays a list of steps; a windowed one
// can stand behind the same interface.
//
// One driver is installed for the process (the user-interface thread). Without one, DoModal
// answers -1 at once (no window can be shown), message boxes take their default answer and
// file dialogs are cancelled.

#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/ui/ui_types.h"

class CDialog;
class CFileDialog;
class CWnd;

namespace ui {

// A user event for the innermost running dialog. A control is named by id or, when `caption`
// is not empty, by its caption.
struct UiEvent {
    enum class Kind {
        None,    // no more events: the dialog is cancelled and left
        Type,    // replace an edit's text, character by character
        Click,   // press and release a control
        Slider,  // drag a slider to a position
        Press,   // press a mouse button at a point of the dialog's client area
        Move,    // rest the pointer at a point of the dialog's client area
        Enter,   // the Enter key: the default button
        Escape,  // the Escape key: cancel
        Close,   // the window's close box: cancel
        // A step a window defines for itself (a list's selection, a menu entry, …): `caption`
        // names it and `text` holds its value as JSON text. The window's own code carries it out;
        // any other dialog reports it and skips it.
        WindowStep,
        // What a user's keyboard and mouse do beyond the steps above (the window driver):
        Key,     // a key for the focused control; `control` holds its virtual key
        Text,    // text typed at the focused edit's caret, replacing its selection
        Select,  // an edit's selection from `position` to `extent` (the mouse in an edit)
    };
    Kind kind = Kind::None;
    int control = 0;
    CString caption;
    CString text;
    int position = 0;
    int extent = 0;
    POINT point{0, 0};
    bool rightButton = false;
    bool doubleClick = false;  // Press: the second press of a double click
    bool shift = false;        // Key: the modifiers held
    bool ctrl = false;
};

struct MessageBoxRecord {
    CString text;
    CString caption;
    UINT type = 0;
    UINT icon = 0;           // the MB_ICON… bits
    int answer = 0;          // IDOK, IDYES, …
    bool defaulted = false;  // nobody answered: the box took its default button
};

class UiDriver {
  public:
    virtual ~UiDriver() = default;
    // The next event for `dialog`, which is running its modal loop.
    virtual UiEvent NextEvent(CDialog& dialog) = 0;
    // The answer to a box about to be shown; the record holds text, caption, type and icon.
    // The driver fills answer and defaulted and keeps the record.
    virtual int AnswerMessageBox(MessageBoxRecord& box) = 0;
    // The chosen file (a Windows path), or nothing for Cancel.
    virtual std::optional<CString> AnswerFileDialog(const CFileDialog& request) = 0;
    // An event the dialog could not carry out (a control it does not have, a disabled one, …).
    virtual void ReportError(const std::string& what) = 0;
    // A window asks to be drawn now, in the middle of a long operation (UpdateWindow); a driver
    // with real windows draws it, others may look at its controls.
    virtual void Repaint(CWnd& window) {}
};

// Installs a driver (null: none) and answers the previous one. The driver is not owned.
UiDriver* SetUiDriver(UiDriver* driver);
UiDriver* GetUiDriver();

// Describes a dialog in reports: "dialog 113 (固定标注配置)".
std::string DescribeDialog(const CDialog& dialog);

}  // namespace ui

namespace ui {

// Installs a driver for the scope's lifetime and puts the previous one back.
class ScopedUiDriver {
  public:
    explicit ScopedUiDriver(UiDriver& driver) : previous_(SetUiDriver(&driver)) {}
    ~ScopedUiDriver() { SetUiDriver(previous_); }
    ScopedUiDriver(const ScopedUiDriver&) = delete;
    ScopedUiDriver& operator=(const ScopedUiDriver&) = delete;

  private:
    UiDriver* previous_;
};

}  // namespace ui
