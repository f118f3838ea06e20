/*
 * Implements CWnd as a light view on a WindowState record. Methods look the record up from m_hWnd
 * on each call instead of keeping a pointer, so an object whose window is gone gets empty, zero or
 * false results. Control rectangles are relative to the parent's client area, and ClientOrigin
 * adds up the offsets whenever screen coordinates are needed. GetDC hands out a bitmap copy of the
 * rendered dialog, which the window record owns until ReleaseDC or its own destruction.
 */
#include "platform/ui/wnd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ui/message_box.h"
#include "platform/ui/render.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window_state.h"

using ui::ControlKind;
using ui::FindWindow;
using ui::IsButtonKind;
using ui::WindowState;

namespace {

// The screen position of a window's client origin.
POINT ClientOrigin(const WindowState& window) {
    // Recursion adds the parent's client origin, since a child's rectangle starts from there. In a
    // captioned dialog at (100,100) the client origin is (103,126); an edit at (10,20) with a
    // 2-pixel edge then gets (115,148).
    const RECT area = window.ClientArea();
    POINT origin{area.left, area.top};
    if (window.parent) {
        const POINT parent = ClientOrigin(*window.parent);
        origin.x += parent.x;
        origin.y += parent.y;
    }
    return origin;
}

// Searches direct children only. When several share an id, the first in template order is
// returned.
WindowState* Child(const WindowState* window, int id) {
    if (!window) return nullptr;
    for (const auto& child : window->children)
        if (child->id == id) return child.get();
    return nullptr;
}

}  // namespace

CWnd::~CWnd() {
    // Destroying the object doesn't destroy the window. The comparison keeps an object that is not
    // the attached one from detaching another.
    if (WindowState* window = FindWindow(m_hWnd); window && window->attached == this)
        window->attached = nullptr;
}

CWnd* CWnd::FromHandle(HWND handle) {
    return ui::ObjectFor(FindWindow(handle));
}

bool CWnd::SubclassWindow(HWND handle) {
    WindowState* window = FindWindow(handle);
    // One window has at most one permanent object and one object at most one window. Dialog
    // windows are refused because ObjectFor already answers with their CDialog.
    if (!window || m_hWnd || window->dialog || (window->attached && window->attached != this)) return false;
    window->attached = this;
    m_hWnd = handle;
    return true;
}

bool CWnd::SubclassDlgItem(int id, CWnd* parent) {
    WindowState* control = parent ? Child(FindWindow(parent->m_hWnd), id) : nullptr;
    return control && SubclassWindow(control->handle);
}

HWND CWnd::UnsubclassWindow() {
    WindowState* window = FindWindow(m_hWnd);
    // The handle is saved before it is cleared and is returned even if the window no longer
    // exists.
    HWND handle = m_hWnd;
    if (window && window->attached == this) window->attached = nullptr;
    m_hWnd = nullptr;
    return handle;
}

CWnd* CWnd::GetParent() const {
    WindowState* window = FindWindow(m_hWnd);
    return window && window->parent ? ui::ObjectFor(window->parent) : nullptr;
}

int CWnd::GetDlgCtrlID() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->id : 0;
}

CWnd* CWnd::GetDlgItem(int id) const {
    return ui::ObjectFor(Child(FindWindow(m_hWnd), id));
}

void CWnd::GetDlgItem(int id, HWND* handle) const {
    WindowState* control = Child(FindWindow(m_hWnd), id);
    if (handle) *handle = control ? control->handle : nullptr;
}

void CWnd::SetWindowText(const char16_t* text) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return;
    window->text = CString(text ? text : u"");
    if (window->Kind() == ControlKind::Edit) {
        // Text and selection are both in place before the notification goes out, so a handler that
        // reads the edit sees its new state. A handler that sets this edit's text again re-enters
        // this function.
        window->selectionStart = window->selectionEnd = 0;
        // An edit tells its dialog about every new text, set or typed.
        ui::NotifyParent(*window, EN_CHANGE);
    }
}

void CWnd::GetWindowText(CString& text) const {
    WindowState* window = FindWindow(m_hWnd);
    // The caller's string is emptied when there is no window, so it never keeps an earlier value.
    text = window ? window->text : CString();
}

int CWnd::GetWindowTextLength() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->text.GetLength() : 0;
}

void CWnd::SetDlgItemText(int id, const char16_t* text) {
    // Goes through SetWindowText, so filling an edit this way also sends EN_CHANGE.
    if (CWnd* control = GetDlgItem(id)) control->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    WindowState* control = Child(FindWindow(m_hWnd), id);
    text = control ? control->text : CString();
    return text.GetLength();
}

// Parses the control's text as a decimal number. Leading white space, a sign and trailing spaces
// or tabs are accepted, so "42 " gives 42, while "12abc", an empty text or a missing control gives
// 0 with translated set to false.
int CWnd::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
    CString text;
    GetDlgItemText(id, text);
    const std::string digits = text.ToUtf8();
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't reset it on success, so an old error would
    // otherwise look like a failure.
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    // An end pointer still at the start means no digits were read. The upper limit depends on
    // isSigned; negative values in unsigned mode are rejected further down.
    bool ok = !digits.empty() && end && end != digits.c_str() && errno == 0 && value >= INT32_MIN &&
              value <= (isSigned ? INT32_MAX : int64_t{UINT32_MAX});
    if (ok) {
        while (*end == ' ' || *end == '\t') ++end;
        ok = *end == '\0' && (isSigned || value >= 0);
    }
    if (translated) *translated = ok;
    // Zero stands for failure as well as a real 0, and only translated tells them apart. An
    // unsigned 4294967295 comes back as -1, so the caller has to cast it to unsigned.
    return ok ? static_cast<int>(value) : 0;
}

void CWnd::SetDlgItemInt(int id, int value, bool isSigned) {
    CString text;
    if (isSigned)
        text.Format(u"%d", value);
    else
        text.Format(u"%u", static_cast<unsigned>(value));
    SetDlgItemText(id, text);
}

bool CWnd::EnableWindow(bool enable) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return false;
    // The return value is the state before the call, and true means the window was disabled.
    const bool wasDisabled = !window->Enabled();
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        window->style |= WS_DISABLED;
        // A disabled window can't keep the keyboard focus. The focus is cleared rather than passed
        // to another control, and enabling the window again doesn't restore it.
        if (ui::FocusWindow() == window) ui::SetFocusWindow(nullptr);
    }
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    WindowState* window = FindWindow(m_hWnd);
    return window && window->Enabled();
}

bool CWnd::ShowWindow(int command) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return false;
    // Reports the window's own bit before the change, which can be true while a hidden parent
    // makes IsWindowVisible false.
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        window->style &= ~WS_VISIBLE;
        if (ui::FocusWindow() == window) ui::SetFocusWindow(nullptr);
    } else {
        // Commands other than SW_HIDE are treated alike and simply make the window visible.
        window->style |= WS_VISIBLE;
    }
    return wasVisible;
}

bool CWnd::IsWindowVisible() const {
    WindowState* window = FindWindow(m_hWnd);
    return window && window->Visible();
}

void CWnd::CheckDlgButton(int id, UINT check) {
    // The value is stored as given and no notification is sent. Ids that belong to other kinds of
    // control are ignored.
    if (WindowState* control = Child(FindWindow(m_hWnd), id); control && IsButtonKind(control->Kind()))
        control->checked = static_cast<int>(check);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    WindowState* control = Child(FindWindow(m_hWnd), id);
    return control && IsButtonKind(control->Kind()) ? static_cast<UINT>(control->checked) : 0;
}

void CWnd::CheckRadioButton(int first, int last, int check) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return;
    // Both ends of the id range are included. If check lies outside it, the whole group ends up
    // unchecked.
    for (auto& child : window->children)
        if (child->id >= first && child->id <= last && IsButtonKind(child->Kind()))
            child->checked = child->id == check ? BST_CHECKED : BST_UNCHECKED;
}

uint32_t CWnd::GetStyle() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->style : 0;
}

uint32_t CWnd::GetExStyle() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->exStyle : 0;
}

bool CWnd::ModifyStyle(uint32_t remove, uint32_t add, UINT) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return false;
    // Bits are removed first and added second, so a bit named in both ends up set. Changing the
    // type bits also changes what Kind reports.
    const uint32_t style = (window->style & ~remove) | add;
    if (style == window->style) return false;
    window->style = style;
    return true;
}

void CWnd::GetClientRect(RECT* rect) const {
    WindowState* window = FindWindow(m_hWnd);
    if (!rect) return;
    // Without a window the rectangle is zeroed rather than left untouched, so callers don't
    // compute with old values.
    if (!window) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    const RECT area = window->ClientArea();
    *rect = RECT{0, 0, area.right - area.left, area.bottom - area.top};
}

void CWnd::GetWindowRect(RECT* rect) const {
    WindowState* window = FindWindow(m_hWnd);
    if (!rect) return;
    if (!window) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    *rect = window->rect;
    // A dialog's rectangle is already in screen coordinates; a control's must be shifted by its
    // parent's client origin. A control at (10,20) in a captioned dialog at (100,100) starts at
    // (113,146).
    if (window->parent) {
        const POINT origin = ClientOrigin(*window->parent);
        *rect = RECT{rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
                     rect->bottom + origin.y};
    }
}

void CWnd::ClientToScreen(POINT* point) const {
    WindowState* window = FindWindow(m_hWnd);
    // If there is no window the point is left as it was, and the caller gets no sign of it.
    if (!window || !point) return;
    const POINT origin = ClientOrigin(*window);
    point->x += origin.x;
    point->y += origin.y;
}

void CWnd::ClientToScreen(RECT* rect) const {
    if (!rect) return;
    // The conversion is a pure shift, so moving both corners keeps the width and height.
    POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CWnd::ScreenToClient(POINT* point) const {
    WindowState* window = FindWindow(m_hWnd);
    if (!window || !point) return;
    const POINT origin = ClientOrigin(*window);
    point->x -= origin.x;
    point->y -= origin.y;
}

void CWnd::ScreenToClient(RECT* rect) const {
    if (!rect) return;
    POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return;
    // Negative sizes become zero so the rectangle can't turn inside out. The position is relative
    // to the parent's client area for a control and to the screen for a dialog.
    window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
}

void CWnd::MoveWindow(const RECT* rect, bool repaint) {
    if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Takes a point in client coordinates. A point outside the client area gives null, and one that
// hits no child gives the window itself. Hidden and disabled children count as hits, unlike in the
// window driver's search for a pressed control.
CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return nullptr;
    const RECT area = window->ClientArea();
    if (point.x < 0 || point.y < 0 || point.x >= area.right - area.left || point.y >= area.bottom - area.top)
        return nullptr;
    for (const auto& child : window->children) {
        const RECT& r = child->rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return ui::ObjectFor(child.get());
    }
    return ui::ObjectFor(window);
}

CWnd* CWnd::SetFocus() {
    // Read before the change so the former owner can be returned. If this object has no window,
    // the focus stays where it is.
    WindowState* previous = ui::FocusWindow();
    if (WindowState* window = FindWindow(m_hWnd)) ui::SetFocusWindow(window);
    return ui::ObjectFor(previous);
}

CWnd* CWnd::GetFocus() {
    return ui::ObjectFor(ui::FocusWindow());
}

CDC* CWnd::GetDC() {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return nullptr;
    // Only a dialog can be rendered, so even for a control the whole dialog is drawn and the
    // control's part is cut out.
    WindowState* root = window;
    while (root->parent) root = root->parent;
    CImage pixels;
    if (!root->dialog || !ui::RenderDialog(*root->dialog, pixels, true)) return nullptr;
    // The part of the dialog's client area this window's client area covers.
    RECT area{0, 0, pixels.GetWidth(), pixels.GetHeight()};
    // Both origins are on the screen, so their difference is the position in the rendered picture:
    // (115,148) minus (103,126) gives (12,22).
    if (window != root) {
        const POINT origin = ClientOrigin(*window);
        const POINT rootOrigin = ClientOrigin(*root);
        const RECT client = window->ClientArea();
        area = RECT{origin.x - rootOrigin.x, origin.y - rootOrigin.y,
                    origin.x - rootOrigin.x + (client.right - client.left),
                    origin.y - rootOrigin.y + (client.bottom - client.top)};
    }
    // A bitmap needs at least one pixel each way, so an empty client area still gets a 1 x 1
    // context.
    const int width = std::max(1, static_cast<int>(area.right - area.left));
    const int height = std::max(1, static_cast<int>(area.bottom - area.top));
    auto dc = std::make_unique<ui::WindowDc>();
    void* bits = nullptr;
    // The negative height makes the bitmap top-down, so row 0 is the top row as in the copy loop
    // below.
    dc->bitmap = CreateDIBSection(width, -height, 32, &bits);
    if (!dc->bitmap || !dc->dc.CreateCompatibleDC(nullptr) || !dc->dc.SelectObject(dc->bitmap))
        return nullptr;
    auto* target = static_cast<uint8_t*>(bits);
    // Rows of 32-bit pixels are always aligned to four bytes, so there is no padding to add.
    const int stride = width * 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = area.left + x, sy = area.top + y;
            uint8_t* pixel = target + static_cast<size_t>(y) * stride + x * 4;
            // A control may reach beyond the dialog's client area; pixels there have no source and
            // keep their initial content.
            if (sx < 0 || sy < 0 || sx >= pixels.GetWidth() || sy >= pixels.GetHeight()) continue;
            std::memcpy(pixel, pixels.GetPixelAddress(sx, sy), 4);
        }
    }
    // The WindowDc sits on the heap, so this address stays valid when its owner moves into the
    // vector and when the vector grows. The caller must not delete it.
    CDC* handed = &dc->dc;
    window->dcs.push_back(std::move(dc));
    return handed;
}

int CWnd::ReleaseDC(CDC* dc) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window || !dc) return 0;
    // The context must be released through the window that handed it out; any other pointer gives
    // 0. Erasing the entry also destroys its bitmap, and nothing drawn into it is copied back to
    // the dialog.
    auto found = std::find_if(window->dcs.begin(), window->dcs.end(),
                              [dc](const std::unique_ptr<ui::WindowDc>& held) { return &held->dc == dc; });
    if (found == window->dcs.end()) return 0;
    window->dcs.erase(found);
    return 1;
}

// No dirty region is kept, since the window driver renders the whole dialog before each wait for
// input.
void CWnd::Invalidate(bool) {}
void CWnd::UpdateWindow() {
    // With no driver installed this does nothing.
    if (ui::UiDriver* driver = ui::GetUiDriver()) driver->Repaint(*this);
}
bool CWnd::RedrawWindow() {
    // Only tells whether the window still exists; nothing is drawn here.
    return FindWindow(m_hWnd) != nullptr;
}

int CWnd::MessageBox(const char16_t* text, const char16_t* caption, UINT type) {
    return ::MessageBox(this, text, caption, type);
}
