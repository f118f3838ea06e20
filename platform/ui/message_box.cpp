/*
 * Answers message boxes without showing a window. The flags are turned into a list of buttons, the
 * UI driver is asked for an answer, and that answer is checked against the list; the default
 * button stands in when there is no driver or the answer does not fit.
 */
#include "platform/ui/message_box.h"

#include "platform/app.h"
#include "platform/ui/ui_driver.h"

// The caller's array needs room for three entries; only the returned count of them is written.
int MessageBoxButtons(UINT type, int* buttons) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons[0] = IDOK, buttons[1] = IDCANCEL;
            return 2;
        case MB_ABORTRETRYIGNORE:
            buttons[0] = IDABORT, buttons[1] = IDRETRY, buttons[2] = IDIGNORE;
            return 3;
        case MB_YESNOCANCEL:
            buttons[0] = IDYES, buttons[1] = IDNO, buttons[2] = IDCANCEL;
            return 3;
        case MB_YESNO:
            buttons[0] = IDYES, buttons[1] = IDNO;
            return 2;
        case MB_RETRYCANCEL:
            buttons[0] = IDRETRY, buttons[1] = IDCANCEL;
            return 2;
        default:
            buttons[0] = IDOK;
            return 1;
    }
}

int MessageBoxDefaultAnswer(UINT type) {
    int buttons[3];
    const int count = MessageBoxButtons(type, buttons);
    // The default flag sits in bits 8 and up, so MB_DEFBUTTON2 (0x100) gives index 1. An index
    // past the last button falls back to the first.
    const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
    return buttons[index < count ? index : 0];
}

CString AfxMessageBoxCaption() {
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName) return CString(app->m_pszAppName);
    // The executable's file title, as the framework names an application without a name.
    CString file = GetModuleFileName(nullptr);
    file = file.Mid(file.ReverseFind(u'\\') + 1);
    // A dot in first place is not taken as the start of an extension, so the caption cannot become
    // empty that way.
    if (int dot = file.ReverseFind(u'.'); dot > 0) file = file.Left(dot);
    return file;
}

int MessageBox(CWnd*, const char16_t* text, const char16_t* caption, UINT type) {
    ui::MessageBoxRecord box;
    box.text = CString(text ? text : u"");
    box.caption = CString(caption ? caption : u"错误");
    box.type = type;
    box.icon = type & MB_ICONMASK;
    ui::UiDriver* driver = ui::GetUiDriver();
    if (!driver) return MessageBoxDefaultAnswer(type);
    int answer = driver->AnswerMessageBox(box);
    int buttons[3];
    const int count = MessageBoxButtons(type, buttons);
    for (int i = 0; i < count; ++i)
        if (buttons[i] == answer) return answer;
    return MessageBoxDefaultAnswer(type);
}

int AfxMessageBox(const char16_t* text, UINT type) {
    const CString caption = AfxMessageBoxCaption();
    return MessageBox(nullptr, text, caption, type);
}
