#pragma once
// CDialog: a modal dialog over a template resource.
//
// DoModal finds the template by id in the module of the current resource handle (so a dialog
// of the plug-in opens only while the plug-in's handle is switched in), builds the window and
// its controls, calls OnInitDialog and then runs the modal loop: each user event comes from the
// installed UI driver (ui_driver.h) and is dispatched as the window system would. DoModal
// answers the value given to EndDialog, or -1 when the template is missing or unreadable, or
// when no driver is installed.
//
// Events reach the dialog through virtual handlers: OnCommand for clicks (BN_CLICKED) and edit
// changes (EN_CHANGE), OnHScroll for sliders, OnLButtonDown/OnRButtonDown for presses on the
// dialog itself (statics and group boxes let presses through, as does a disabled control),
// OnSetCursor before each press or pointer move. A derived dialog keeps its handlers in a small
// table and dispatches it from OnCommand with DispatchCommand. Escape and the close box call
// OnCancel; the default OnCommand sends IDOK to OnOK and IDCANCEL to OnCancel.

#include <span>

#include "platform/ui/wnd.h"

class CDataExchange;

class CDialog : public CWnd {
  public:
    explicit CDialog(int templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual int DoModal();
    // Ends the modal loop once the current handler returns.
    void EndDialog(int result);

    // Moves the members into the controls (false) or the controls into the members (true).
    // False when a check of the data exchange failed: its message was shown and the control
    // that failed has the focus.
    bool UpdateData(bool saveAndValidate = true);

    // Focus to a control, selecting an edit's whole text as dialog navigation does.
    void GotoDlgCtrl(CWnd* control);
    // Dialog units to pixels with the dialog's base units.
    void MapDialogRect(RECT* rect) const;

    int TemplateId() const { return templateId_; }
    CWnd* Owner() const { return parent_; }
    bool Ended() const { return ended_; }

    // Dispatch entry points for the driver; each runs the handler the window system would.
    void DispatchCommand(int id, UINT notification);
    void DispatchHScroll(CWnd* slider, UINT code, int position);
    void DispatchMouse(UINT message, POINT clientPoint);
    void DispatchSetCursor(CWnd* window, UINT hitTest, UINT message);

  protected:
    // The default moves the members into the controls; answer true to let the framework give
    // the focus to the first control with a tab stop.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void OnOK();
    virtual void OnCancel();
    // True when the command was handled.
    virtual bool OnCommand(int id, UINT notification);
    virtual void OnHScroll(UINT code, UINT position, CWnd* scrollBar);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    // True when the handler set the cursor; otherwise the window's class cursor is used.
    virtual bool OnSetCursor(CWnd* window, UINT hitTest, UINT message);

    // One line of a dialog's command table: the handler for a notification of a control.
    template <class Dialog>
    struct CommandEntry {
        int id;
        UINT notification;
        void (Dialog::*handler)();
    };
    // Runs the matching entry; false when there is none.
    template <class Dialog>
    static bool DispatchCommand(Dialog& dialog, std::span<const CommandEntry<Dialog>> table, int id,
                                UINT notification) {
        for (const CommandEntry<Dialog>& entry : table) {
            if (entry.id == id && entry.notification == notification) {
                (dialog.*entry.handler)();
                return true;
            }
        }
        return false;
    }

  private:
    int RunModalLoop();

    int templateId_;
    CWnd* parent_;
    bool ended_ = false;
    int result_ = IDCANCEL;
};
