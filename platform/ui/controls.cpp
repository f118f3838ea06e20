/*
 * Implements the control wrappers as thin views over shared window state. The accessors look up
 * the WindowState behind m_hWnd through FindWindow afresh on each call and keep nothing in the
 * wrapper object. Where no window is attached, getters answer a neutral value (unchecked, 0 or
 * null) and setters do nothing. Selections are stored as an ordered pair of character offsets, and
 * slider positions are held within the stored range.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/window_state.h"

using ui::FindWindow;
using ui::WindowState;

int CButton::GetCheck() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->checked : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    if (WindowState* window = FindWindow(m_hWnd)) window->checked = check;
}

void CEdit::SetSel(int start, int end, bool) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return;
    const int length = window->text.GetLength();
    if (start < 0) {
        // A negative start collapses the selection to a caret at its old end, clamped because the
        // text may have become shorter since.
        window->selectionStart = window->selectionEnd = std::clamp(window->selectionEnd, 0, length);
        return;
    }
    if (end < 0) end = length;
    start = std::min(start, length);
    end = std::min(end, length);
    // The ends are stored in order whichever way round they came. With three characters, SetSel(5,
    // 2) first cuts 5 to 3 and then stores 2..3, while SetSel(0, -1) stores 0..3.
    window->selectionStart = std::min(start, end);
    window->selectionEnd = std::max(start, end);
}

void CEdit::GetSel(int& start, int& end) const {
    WindowState* window = FindWindow(m_hWnd);
    start = window ? window->selectionStart : 0;
    end = window ? window->selectionEnd : 0;
}

void CEdit::ReplaceSel(const char16_t* text, bool) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return;
    const CString inserted(text ? text : u"");
    CString result =
        window->text.Left(window->selectionStart) + inserted + window->text.Mid(window->selectionEnd);
    // Worked out from the old selection before the text is set and written back after it.
    // Replacing 1..3 of "abcd" with "X" gives "aXd" and a caret at 2.
    const int caret = window->selectionStart + inserted.GetLength();
    SetWindowText(result);
    window->selectionStart = window->selectionEnd = caret;
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return nullptr;
    HBITMAP previous = window->bitmap;
    window->bitmap = bitmap;
    return previous;
}

HBITMAP CStatic::GetBitmap() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->bitmap : nullptr;
}

void CSliderCtrl::SetRange(int minimum, int maximum, bool) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return;
    window->rangeMin = minimum;
    window->rangeMax = maximum;
    // std::clamp needs its low bound not above its high one, so a reversed range pins the position
    // to minimum: SetRange(10, 5) leaves the position at 10.
    window->position = std::clamp(window->position, minimum, std::max(minimum, maximum));
}

// Goes through SetRange with the other bound unchanged, so the position is clamped again.
void CSliderCtrl::SetRangeMin(int minimum, bool redraw) {
    SetRange(minimum, GetRangeMax(), redraw);
}
void CSliderCtrl::SetRangeMax(int maximum, bool redraw) {
    SetRange(GetRangeMin(), maximum, redraw);
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->rangeMin : 0;
}

int CSliderCtrl::GetRangeMax() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->rangeMax : 0;
}

void CSliderCtrl::SetPos(int position) {
    WindowState* window = FindWindow(m_hWnd);
    if (!window) return;
    window->position = std::clamp(position, window->rangeMin, std::max(window->rangeMin, window->rangeMax));
}

int CSliderCtrl::GetPos() const {
    WindowState* window = FindWindow(m_hWnd);
    return window ? window->position : 0;
}
