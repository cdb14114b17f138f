// The records of the in-process desktop, shared by the window, class and property calls of the
// Linux layer. Every access holds desktoplock.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Names of the layer itself, apart from the Win32 ones that it provides.
namespace ownlayer {

// Where a class is found: local classes only for their own module, global classes and the
// system's own classes for every module.
enum class classscope { local, global, system };

struct classrecord {
    std::string name;
    ATOM atom = 0;
    classscope scope = classscope::local;
    HINSTANCE instance = nullptr;
    WNDCLASSEXA record{};
    std::vector<unsigned char> extra;
    unsigned windows = 0;
};

// One property slot; a removed property leaves its slot free (atom 0) for the next one.
struct property {
    ATOM atom = 0;
    HANDLE value = nullptr;
};

struct windowrecord {
    HWND handle = nullptr;
    HWND parent = nullptr; // of a child window
    HWND owner = nullptr;  // the top-level window of the parent a top-level window was made with
    std::shared_ptr<classrecord> windowclass;
    std::wstring title;
    DWORD style = 0;
    DWORD exstyle = 0;
    RECT area{};
    RECT client{};
    UINT border = 0;
    // The place of a minimized or maximized window when it is restored, and where it went when
    // last minimized and maximized (-1, -1: never).
    RECT normal{};
    POINT minposition{-1, -1};
    POINT maxposition{-1, -1};
    bool restoretomaximized = false;
    std::vector<unsigned char> extra;
    std::vector<property> properties;
    std::vector<HWND> children;
    DWORD thread = 0;
    DWORD process = 0;
    HINSTANCE instance = nullptr;
};

extern std::recursive_mutex desktoplock;

// The module handle of the program itself.
HINSTANCE ownmodulehandle();

// True when a name argument holds an atom rather than a text.
inline bool isatomname(LPCSTR name) {
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF;
}

// The window of a handle, or null with ERROR_INVALID_WINDOW_HANDLE set.
windowrecord* findwindow(HWND window);
// The window of a handle, or null; the last error stays as it was.
windowrecord* lookupwindow(HWND window);

// The class of a name or atom as a window of `instance` sees it: its own local classes first
// (when `withlocal`), then the global ones, then the system's.
std::shared_ptr<classrecord> findclass(LPCSTR name, HINSTANCE instance, bool withlocal);
// Forgets every class; the system classes come back on the next lookup.
void resetclasses();

// The windows of the same parent as `w` (the top-level windows for a top-level one), in Z-order.
const std::vector<HWND>& siblingsof(const windowrecord& w);

// Places the client area inside the frame and below the caption of the window's rectangle.
void placeclient(windowrecord& w);
// Minimizes or maximizes a new window made with WS_MINIMIZE or WS_MAXIMIZE, as Win32 does.
void applycreationstate(windowrecord& w);

// Releases the atoms that a window's properties hold.
void releaseproperties(windowrecord& w);
// Ends every record change of posixchangerecord.
void clearrecordchanges();

} // namespace ownlayer
