/*
 * Defines the constants with their Win32 names and values, so dialog code and resource styles
 * written for Windows keep their meaning. Some groups are single bits to be combined, others are
 * numbers packed into a few bits that must be masked out and compared. The same value may recur in
 * different groups, so a number means something only together with the field or control kind it
 * belongs to.
 */
#pragma once
// Numbers the dialog framework shares with the code written against it: command results,
// message box flags, window and control styles, notifications and states.

#include <cstdint>

#include "platform/environment.h"

using UINT = unsigned int;

// Dialog and message box results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
// No answer is zero, so a plain truth test cannot tell yes from no; compare with the id.
inline constexpr int IDNO = 7;
// Controls without an id of their own.
inline constexpr int IDC_STATIC = -1;

// Message box buttons, icons and default button.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
// The buttons are a number, not flags: 0x3 is yes/no/cancel, not 0x1 and 0x2 together. A type of
// 0x124 splits into 0x4 (yes/no), 0x20 (question) and 0x100 (second button as default).
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
// Shares its bits with the hand (0x10) and the question mark (0x20), so mask with MB_ICONMASK and
// compare for equality.
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;

// ShowWindow.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_SHOW = 5;

// Button states.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
// Also nonzero, so testing a state for truth would take the third state for checked.
inline constexpr int BST_INDETERMINATE = 2;

// Window styles.
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
// Made of WS_BORDER and WS_DLGFRAME. A window has a caption only when both bits are set, so
// compare (style & WS_CAPTION) with WS_CAPTION; a bare border also gives a nonzero result.
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_GROUP = 0x00020000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
// The same bit as WS_GROUP, as WS_MAXIMIZEBOX is the same as WS_TABSTOP. On a control the bits
// steer keyboard navigation, on a framed window they add caption buttons.
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
// The WS_EX_ values belong to the separate extended style word; in the ordinary one 0x00020000
// would read as WS_GROUP.
inline constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr uint32_t WS_EX_STATICEDGE = 0x00020000;

// Dialog styles.
inline constexpr uint32_t DS_SETFONT = 0x40;
inline constexpr uint32_t DS_MODALFRAME = 0x80;
inline constexpr uint32_t DS_FIXEDSYS = 0x0008;
inline constexpr uint32_t DS_CENTER = 0x0800;
// Two bits, 0x48 in all; DS_SETFONT alone already makes a plain & test nonzero.
inline constexpr uint32_t DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Button styles (the low four bits name the kind).
inline constexpr uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
inline constexpr uint32_t BS_CHECKBOX = 0x2;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
inline constexpr uint32_t BS_RADIOBUTTON = 0x4;
inline constexpr uint32_t BS_3STATE = 0x5;
inline constexpr uint32_t BS_AUTO3STATE = 0x6;
inline constexpr uint32_t BS_GROUPBOX = 0x7;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
// Mask before comparing: an auto radio button (0x9) contains the bit of BS_DEFPUSHBUTTON (0x1)
// without being one.
inline constexpr uint32_t BS_TYPEMASK = 0xF;
inline constexpr uint32_t BS_LEFTTEXT = 0x20;
inline constexpr uint32_t BS_BITMAP = 0x80;
inline constexpr uint32_t BS_LEFT = 0x100;
inline constexpr uint32_t BS_RIGHT = 0x200;
// Left and right together mean centred, so a test for BS_LEFT alone also matches centred text.
// BS_VCENTER combines top and bottom in the same way.
inline constexpr uint32_t BS_CENTER = 0x300;
inline constexpr uint32_t BS_TOP = 0x400;
inline constexpr uint32_t BS_BOTTOM = 0x800;
inline constexpr uint32_t BS_VCENTER = 0xC00;
inline constexpr uint32_t BS_MULTILINE = 0x2000;
inline constexpr uint32_t BS_NOTIFY = 0x4000;
inline constexpr uint32_t BS_FLAT = 0x8000;

// Edit styles.
inline constexpr uint32_t ES_LEFT = 0x0;
// ES_LEFT is zero and has no bit to test: text is left-aligned when neither this bit nor ES_RIGHT
// is set.
inline constexpr uint32_t ES_CENTER = 0x1;
inline constexpr uint32_t ES_RIGHT = 0x2;
inline constexpr uint32_t ES_MULTILINE = 0x4;
inline constexpr uint32_t ES_PASSWORD = 0x20;
inline constexpr uint32_t ES_AUTOVSCROLL = 0x40;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x80;
inline constexpr uint32_t ES_READONLY = 0x800;
inline constexpr uint32_t ES_NUMBER = 0x2000;

// Static styles (the low five bits name the kind).
inline constexpr uint32_t SS_LEFT = 0x0;
inline constexpr uint32_t SS_CENTER = 0x1;
inline constexpr uint32_t SS_RIGHT = 0x2;
inline constexpr uint32_t SS_ICON = 0x3;
inline constexpr uint32_t SS_BLACKRECT = 0x4;
inline constexpr uint32_t SS_GRAYRECT = 0x5;
inline constexpr uint32_t SS_WHITERECT = 0x6;
inline constexpr uint32_t SS_BLACKFRAME = 0x7;
inline constexpr uint32_t SS_GRAYFRAME = 0x8;
inline constexpr uint32_t SS_WHITEFRAME = 0x9;
inline constexpr uint32_t SS_SIMPLE = 0xB;
inline constexpr uint32_t SS_LEFTNOWORDWRAP = 0xC;
inline constexpr uint32_t SS_BITMAP = 0xE;
inline constexpr uint32_t SS_ETCHEDHORZ = 0x10;
inline constexpr uint32_t SS_ETCHEDVERT = 0x11;
inline constexpr uint32_t SS_ETCHEDFRAME = 0x12;
// Five bits are needed: cut to four, SS_ETCHEDFRAME (0x12) would read as SS_RIGHT (0x2).
inline constexpr uint32_t SS_TYPEMASK = 0x1F;
inline constexpr uint32_t SS_NOPREFIX = 0x80;
inline constexpr uint32_t SS_NOTIFY = 0x100;
inline constexpr uint32_t SS_CENTERIMAGE = 0x200;
inline constexpr uint32_t SS_REALSIZEIMAGE = 0x800;
inline constexpr uint32_t SS_SUNKEN = 0x1000;

// Slider (trackbar) styles and scroll codes.
inline constexpr uint32_t TBS_AUTOTICKS = 0x1;
inline constexpr uint32_t TBS_VERT = 0x2;
// Zero, like TBS_BOTTOM: a slider is horizontal when TBS_VERT is absent.
inline constexpr uint32_t TBS_HORZ = 0x0;
inline constexpr uint32_t TBS_TOP = 0x4;
inline constexpr uint32_t TBS_BOTTOM = 0x0;
inline constexpr uint32_t TBS_BOTH = 0x8;
inline constexpr uint32_t TBS_NOTICKS = 0x10;
inline constexpr uint32_t TBS_NOTHUMB = 0x80;
inline constexpr UINT TB_THUMBPOSITION = 4;
// Sent repeatedly while the thumb is dragged; TB_THUMBPOSITION gives the place where it was
// released.
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_ENDTRACK = 8;

// Notification codes of WM_COMMAND.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT EN_SETFOCUS = 0x100;
inline constexpr UINT EN_KILLFOCUS = 0x200;
inline constexpr UINT EN_CHANGE = 0x300;

// Messages the handlers are told about.
inline constexpr UINT WM_MOUSEMOVE = 0x200;
inline constexpr UINT WM_LBUTTONDOWN = 0x201;
inline constexpr UINT WM_RBUTTONDOWN = 0x204;
// Bits for the buttons held during a mouse message, so both together give 0x3.
inline constexpr UINT MK_LBUTTON = 0x1;
inline constexpr UINT MK_RBUTTON = 0x2;

// Virtual keys of the dialog keyboard interface.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
// The arrow keys run from 0x25 to 0x28 in the order left, up, right, down.
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;

// Hit-test codes of OnSetCursor.
inline constexpr UINT HTCLIENT = 1;
inline constexpr UINT HTCAPTION = 2;
inline constexpr UINT HTCLOSE = 20;

// The standard cursors (LoadStandardCursor).
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
// Lies outside the run 32512 to 32515, so a range check over the other cursors misses it.
inline constexpr int IDC_HAND = 32649;

// System colours the framework paints with.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
