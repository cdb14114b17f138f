// Window relations and show state of the in-process desktop, as Win32 has them: owners and
// Z-order neighbours, visibility through every ancestor, minimized and maximized windows with
// their restored place, disabled windows, wide titles and class names.
#include "platform/posix/desktoprecords.h"
#include "platform/posix/screen.h"
#include "platform/posix/testhooks.h"
#include "platform/posix/widetext.h"

#include <algorithm>

using namespace ownlayer;

namespace {

// Where Win32 hides minimized top-level windows, and the size that it gives them.
constexpr LONG hiddenposition = -32000;
constexpr LONG minimizedwidth = 160;
constexpr LONG minimizedheight = 24;

// The window of a handle under the lock, or null with the error of a bad handle; `call` names
// the call for an injected fault.
windowrecord* windowfor(const char* call, HWND window) {
    if (posixinjected(call, window))
        return nullptr;
    return findwindow(window);
}

void moveto(windowrecord& w, const RECT& area) {
    w.area = area;
    placeclient(w);
}

// The rectangle of a child's parent client area, or the area that a top-level window fills
// when maximized: the work area for a captioned window with a maximize box, else the monitor.
RECT maximizedarea(const windowrecord& w) {
    if (windowrecord* p = lookupwindow(w.parent))
        return p->client;
    bool captioned = (w.style & WS_CAPTION) == WS_CAPTION || (w.style & WS_POPUP) == 0;
    return (w.style & WS_MAXIMIZEBOX) && captioned ? primaryworkarea() : primarymonitor();
}

void minimize(windowrecord& w) {
    w.restoretomaximized = (w.style & WS_MAXIMIZE) != 0;
    w.style = (w.style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    POINT at{hiddenposition, hiddenposition};
    // A minimized child lies at the bottom left of its parent's client area.
    if (windowrecord* p = lookupwindow(w.parent))
        at = {p->client.left, p->client.bottom - minimizedheight};
    moveto(w, {at.x, at.y, at.x + minimizedwidth, at.y + minimizedheight});
    // A minimized window has no client area.
    w.client = {w.area.left, w.area.top, w.area.left, w.area.top};
    w.minposition = at;
}

// A maximized window fills its area with its frame outside it.
void maximize(windowrecord& w) {
    w.style = (w.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    RECT area = maximizedarea(w);
    LONG frame = static_cast<LONG>(w.border);
    moveto(w, {area.left - frame, area.top - frame, area.right + frame, area.bottom + frame});
    w.maxposition = {w.area.left, w.area.top};
}

void restore(windowrecord& w) {
    if ((w.style & WS_MINIMIZE) && w.restoretomaximized) {
        maximize(w);
        return;
    }
    w.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    w.restoretomaximized = false;
    moveto(w, w.normal);
}

// A place relative to the parent's client area, as Win32 gives a child's placement.
RECT parentrelative(const windowrecord& w, RECT r) {
    if (windowrecord* p = lookupwindow(w.parent)) {
        r.left -= p->client.left;
        r.right -= p->client.left;
        r.top -= p->client.top;
        r.bottom -= p->client.top;
    }
    return r;
}

POINT parentrelative(const windowrecord& w, POINT at) {
    if (at.x == -1 && at.y == -1)
        return at;
    RECT r = parentrelative(w, RECT{at.x, at.y, at.x, at.y});
    return {r.left, r.top};
}

// The class of a window; for a bad handle null with ERROR_INVALID_PARAMETER, as the class name
// calls of USER32 set it under Wine.
const classrecord* classof(const char* call, HWND window) {
    if (posixinjected(call, window))
        return nullptr;
    windowrecord* w = lookupwindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w->windowclass.get();
}

// Whether a window has a style bit; FALSE for a bad handle.
BOOL hasstyle(const char* call, HWND window, DWORD bit) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor(call, window);
    return w != nullptr && (w->style & bit) ? TRUE : FALSE;
}

// Sets or clears style bits of a window; whether they were all set before, or FALSE for a bad
// handle.
BOOL changestyle(const char* call, HWND window, DWORD bits, bool set) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor(call, window);
    if (w == nullptr)
        return FALSE;
    BOOL before = (w->style & bits) == bits ? TRUE : FALSE;
    if (set)
        w->style |= bits;
    else
        w->style &= ~bits;
    return before;
}

} // namespace

void ownlayer::applycreationstate(windowrecord& w) {
    if (w.style & WS_MINIMIZE) {
        w.style &= ~WS_MINIMIZE;
        minimize(w);
    } else if (w.style & WS_MAXIMIZE) {
        maximize(w);
    }
}

HWND GetWindow(HWND window, UINT command) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor("GetWindow", window);
    if (w == nullptr)
        return nullptr;
    if (command == GW_OWNER)
        return w->owner;
    if (command == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    const std::vector<HWND>& siblings = siblingsof(*w);
    auto at = std::find(siblings.begin(), siblings.end(), window);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
        return at > siblings.begin() ? *(at - 1) : nullptr;
    default:
        // An unknown relation relates nothing, without an error.
        return nullptr;
    }
}

BOOL IsWindowVisible(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor("IsWindowVisible", window);
    // Visible only when the window and every ancestor are; owners do not count.
    for (; w != nullptr; w = lookupwindow(w->parent)) {
        if ((w->style & WS_VISIBLE) == 0)
            return FALSE;
        if (w->parent == nullptr)
            return TRUE;
    }
    return FALSE;
}

BOOL IsIconic(HWND window) {
    return hasstyle("IsIconic", window, WS_MINIMIZE);
}

BOOL IsZoomed(HWND window) {
    return hasstyle("IsZoomed", window, WS_MAXIMIZE);
}

BOOL IsWindowEnabled(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor("IsWindowEnabled", window);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    // Whether the window was disabled before.
    return changestyle("EnableWindow", window, WS_DISABLED, !enable);
}

BOOL ShowWindow(HWND window, int command) {
    if (command == SW_HIDE)
        return changestyle("ShowWindow", window, WS_VISIBLE, false);
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor("ShowWindow", window);
    if (w == nullptr)
        return FALSE;
    // Whether the window was visible before.
    BOOL wasvisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if ((w->style & WS_MINIMIZE) == 0)
            minimize(*w);
        break;
    case SW_SHOWMAXIMIZED:
        if ((w->style & WS_MAXIMIZE) == 0)
            maximize(*w);
        break;
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_RESTORE:
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
            restore(*w);
        break;
    case SW_SHOW:
    case SW_SHOWNA:
        break;
    default:
        // An unknown command changes nothing.
        return wasvisible;
    }
    w->style |= WS_VISIBLE;
    return wasvisible;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor("GetWindowPlacement", window);
    if (w == nullptr)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->flags = 0;
    if (w->restoretomaximized)
        placement->flags |= WPF_RESTORETOMAXIMIZED;
    placement->ptMinPosition = parentrelative(*w, w->minposition);
    // A top-level window maximized to the work area, the only way here, has no maximized
    // position of its own; a child has the place where it was last maximized.
    placement->ptMaxPosition = w->parent ? parentrelative(*w, w->maxposition) : POINT{-1, -1};
    placement->rcNormalPosition = parentrelative(*w, w->normal);
    return TRUE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
    if (buffer != nullptr && size > 0)
        buffer[0] = 0;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor("GetWindowTextW", window);
    if (w == nullptr)
        return 0;
    return copycut(w->title, buffer, size);
}

int GetWindowTextLengthW(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = windowfor("GetWindowTextLengthW", window);
    return w == nullptr ? 0 : static_cast<int>(w->title.size());
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    w->title = text ? text : L"";
    return TRUE;
}

int GetClassNameW(HWND window, LPWSTR buffer, int size) {
    // No room for a character besides the terminator is a buffer too small.
    if (size <= 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    const classrecord* c = classof("GetClassNameW", window);
    return c == nullptr ? 0 : copycut(widefromansi(c->name.c_str()), buffer, size);
}

int GetClassNameA(HWND window, LPSTR buffer, int size) {
    if (size <= 0)
        return 0;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    const classrecord* c = classof("GetClassNameA", window);
    return c == nullptr ? 0 : copycut(c->name, buffer, size);
}
