#pragma once
// The environment the plug-in reads from its platform: clock, pointer, keys, windows, cursor,
// module file names and resource handles. The host (or a test) installs the providers; until
// then the defaults below answer, so nothing ever blocks or sleeps.

#include <cstdint>
#include <functional>

#include "platform/cstring.h"

struct POINT {
    int32_t x;
    int32_t y;
};
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
struct SIZE {
    int32_t cx;
    int32_t cy;
};

// Opaque handles, as the platform hands them out.
using HWND = struct HWND__*;
using HINSTANCE = struct HINSTANCE__*;
using HMODULE = HINSTANCE;

// Virtual key codes the plug-in asks about.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;

// What the environment answers. Every member has a harmless default: the clock is a monotonic
// millisecond count cut to 32 bits, the pointer is at 0,0, no key is down, there is no window
// (GetClientRect and ScreenToClient answer false) and the cursor size is unknown
// (GetCurrentCursorSize answers false, so callers keep their own defaults). Outputs are left
// untouched whenever a call answers false.
//
// Providers are installed and called on one thread (the host's user-interface thread).
struct EnvironmentProvider {
    std::function<uint32_t()> tickCount;               // GetTickCount: wraps at 2^32 ms
    std::function<POINT()> cursorPos;                  // screen coordinates
    std::function<bool(int virtualKey)> keyDown;       // GetAsyncKeyState's high bit
    std::function<HWND()> mainWindow;                  // the host application's main window
    std::function<bool(HWND, RECT&)> clientRect;       // GetClientRect
    std::function<bool(HWND, POINT&)> screenToClient;  // ScreenToClient
    std::function<bool(SIZE&)> cursorSize;             // mask bitmap size of the current cursor
};

// Installs a provider; members left empty answer with the defaults. Returns the previous provider,
// so a test can put it back.
EnvironmentProvider SetEnvironmentProvider(EnvironmentProvider provider);

uint32_t GetTickCount();
bool GetCursorPos(POINT& point);
int16_t GetAsyncKeyState(int virtualKey);  // 0x8000 when the key is down
HWND GetHostMainWindow();
bool GetClientRect(HWND window, RECT& rect);
bool ScreenToClient(HWND window, POINT& point);
bool GetCurrentCursorSize(SIZE& size);

// Modules. A module is a handle registered with its Windows file name; the current resource
// handle names the module whose resources (and, for the settings store, folder) are in force.
// Every registration gets a handle of its own, never null; handles are not reused.
HMODULE RegisterModule(std::u16string_view windowsFileName);
// Registers the shared object (or executable) whose code or data holds `address`, under its
// file name in Windows form; null when the address belongs to no loaded object.
HMODULE RegisterModuleContaining(const void* address);
// The handle stops naming a file; a current resource handle equal to it stays as it is.
void UnregisterModule(HMODULE module);
// GetModuleFileName: copies at most bufferSize - 1 characters, terminates them and returns the
// count copied; 0 for an unknown module. A null module names the process's executable.
int GetModuleFileName(HMODULE module, char16_t* buffer, int bufferSize);
CString GetModuleFileName(HMODULE module);
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// The code page that text in the "ANSI" encoding is read in (default 936).
void SetAnsiCodePage(unsigned codePage);
unsigned GetAnsiCodePage();
// 936 is CP936 (GBK); other numbers are iconv's "CP<n>" names, with 65001 as UTF-8.
// MultiByteToWideChar for the ANSI code page, through iconv. False (out untouched) when the bytes
// do not convert, including a sequence cut short at the end or an unknown code page.
bool AnsiToUtf16(std::string_view bytes, std::u16string& out);
// WideCharToMultiByte the other way; false when a character has no form in the code page.
bool Utf16ToAnsi(std::u16string_view text, std::string& out);
