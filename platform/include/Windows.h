#pragma once
// The window services: extended styles, parenting and layered windows.
//
// A window handle is an opaque number looked up in the services' table, never
// a pointer: a stale or unknown handle makes a call fail the way the window
// system's call fails (0 result), never crash.

#include <Messages.h>
#include <Types.h>

#include <cstdint>

using HWND = std::uintptr_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;
using BOOL = int;
using COLORREF = std::uint32_t;

constexpr int GWL_EXSTYLE = -20;

constexpr LONG WS_EX_TRANSPARENT = 0x00000020;
constexpr LONG WS_EX_TOOLWINDOW = 0x00000080;
constexpr LONG WS_EX_WINDOWEDGE = 0x00000100;
constexpr LONG WS_EX_CONTROLPARENT = 0x00010000;
constexpr LONG WS_EX_APPWINDOW = 0x00040000;
constexpr LONG WS_EX_LAYERED = 0x00080000;

constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// Returns the extended style of the window, or 0 for an unknown handle.
LONG GetWindowLongA(HWND window, int index);
// Replaces the extended style; returns the previous value, or 0 on failure.
LONG SetWindowLongA(HWND window, int index, LONG value);
// The desktop window: the parent of every top-level window.
HWND GetDesktopWindow();
// Moves the window under a new parent (0 or the desktop: top level). Returns
// the previous parent (the desktop for a top-level window), or 0 on failure.
// A layered window never becomes a child: under a window other than the
// desktop it stays top-level in screen coordinates, owned by that window.
HWND SetParent(HWND window, HWND newParent);
// The window's parent: its owner for an owned top-level window, 0 for an
// unowned top-level window or an unknown handle.
HWND GetParent(HWND window);
// Sets a layered window's constant opacity. Fails (returns 0) for a window
// without WS_EX_LAYERED, as the window system's call does.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
// Reads back what SetLayeredWindowAttributes stored; 0 if none was set.
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
// The window's rectangle in screen coordinates.
BOOL GetWindowRect(HWND window, TRect* rect);
// The topmost visible window that takes mouse input at a screen point, as the
// window system hit-tests it (transparent layered windows are passed over).
HWND WindowFromPoint(TPoint screenPoint);

using HINSTANCE = std::uintptr_t;
using LPSTR = char*;
// The show command the process entry passes: show the main window as usual.
constexpr int SW_SHOWNORMAL = 1;
// The program's entry, called by the process entry (LVex::main) with the
// arguments after the program's name, less the toolkit's own options, as one
// command line; its result is the exit code.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
