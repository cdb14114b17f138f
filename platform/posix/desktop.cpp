// The in-process desktop of the Linux layer: window classes registered by name, windows with a
// parent, a title, a position and size, styles, extra bytes and properties (named by text or by
// atom), enumerated in creation order. No lock is held while a callback runs, and every
// enumeration works on a list taken before its first callback, so callbacks may create and
// destroy windows.
#include "platform/posix/letters.h"
#include "platform/posix/testhooks.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct classrecord {
    std::string name;
    ATOM atom = 0;
    WNDCLASSEXA record{};
    std::vector<unsigned char> extra;
    unsigned windows = 0;
};

struct property {
    std::string name; // empty when named by atom
    ATOM atom = 0;    // non-zero when named by atom
    HANDLE value = nullptr;
};

struct windowrecord {
    HWND handle = nullptr;
    HWND parent = nullptr;
    std::shared_ptr<classrecord> windowclass;
    std::string title;
    DWORD style = 0;
    DWORD exstyle = 0;
    RECT area{};
    std::vector<unsigned char> extra;
    std::vector<property> properties;
    std::vector<HWND> children;
    DWORD thread = 0;
    DWORD process = 0;
    HINSTANCE instance = nullptr;
};

std::recursive_mutex desktoplock;
std::vector<std::shared_ptr<classrecord>> classes;
std::unordered_map<std::uintptr_t, windowrecord> windows;
std::vector<HWND> toplevel;
std::uintptr_t nextwindow = 0x00020000;

const HINSTANCE ownmodule = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x00400000));

std::uintptr_t key(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

bool isatomname(LPCSTR name) {
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF;
}

// Finds a class by its name or by its atom; the caller holds the lock.
std::shared_ptr<classrecord> findclass(LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    for (const auto& c : classes) {
        if (isatomname(name) ? c->atom == reinterpret_cast<std::uintptr_t>(name)
                             : sameletters(c->name, name))
            return c;
    }
    return nullptr;
}

// Finds a window; the caller holds the lock. Sets the Win32 error for a bad handle.
windowrecord* findwindow(HWND window) {
    auto it = windows.find(key(window));
    if (it == windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return &it->second;
}

property* findproperty(windowrecord& w, LPCSTR name) {
    for (property& p : w.properties) {
        if (isatomname(name) ? p.atom != 0 && p.atom == reinterpret_cast<std::uintptr_t>(name)
                             : p.atom == 0 && sameletters(p.name, name))
            return &p;
    }
    return nullptr;
}

UINT copytext(const std::string& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

void destroytree(HWND window) {
    auto it = windows.find(key(window));
    if (it == windows.end())
        return;
    std::vector<HWND> children = it->second.children;
    for (HWND child : children)
        destroytree(child);
    it = windows.find(key(window));
    --it->second.windowclass->windows;
    windows.erase(it);
}

BOOL enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM value, bool recurse) {
    for (HWND window : list) {
        std::vector<HWND> children;
        {
            std::lock_guard<std::recursive_mutex> hold(desktoplock);
            if (windows.find(key(window)) == windows.end())
                continue;
        }
        if (!proc(window, value))
            return FALSE;
        if (!recurse)
            continue;
        {
            std::lock_guard<std::recursive_mutex> hold(desktoplock);
            auto it = windows.find(key(window));
            if (it == windows.end())
                continue;
            children = it->second.children;
        }
        if (!enumerate(children, proc, value, true))
            return FALSE;
    }
    return TRUE;
}

bool extraslot(const std::vector<unsigned char>& extra, int index) {
    return index >= 0 && static_cast<std::size_t>(index) + 4 <= extra.size();
}

LONG readlong(const std::vector<unsigned char>& extra, int index) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | extra[static_cast<std::size_t>(index + i)];
    return static_cast<LONG>(v);
}

void writelong(std::vector<unsigned char>& extra, int index, LONG value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        extra[static_cast<std::size_t>(index + i)] = static_cast<unsigned char>(v >> (8 * i));
}

std::string modulepath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("desksnap");
}

} // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* record) {
    if (record == nullptr || record->cbSize != sizeof(WNDCLASSEXA) ||
        record->lpszClassName == nullptr || isatomname(record->lpszClassName) ||
        record->lpszClassName[0] == 0 || record->cbClsExtra < 0 || record->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    if (findclass(record->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Class atoms are global atoms here, so a class atom names its class.
    ATOM atom = GlobalAddAtomA(record->lpszClassName);
    if (atom == 0)
        return 0;
    auto c = std::make_shared<classrecord>();
    c->name = record->lpszClassName;
    c->atom = atom;
    c->record = *record;
    c->extra.assign(static_cast<std::size_t>(record->cbClsExtra), 0);
    classes.push_back(c);
    return atom;
}

BOOL UnregisterClassA(LPCSTR classname, HINSTANCE instance) {
    (void)instance;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    auto c = findclass(classname);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    GlobalDeleteAtom(c->atom);
    classes.erase(std::find(classes.begin(), classes.end(), c));
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR classname, LPWNDCLASSEXA record) {
    (void)instance;
    if (posixinjected("GetClassInfoExA", classname))
        return FALSE;
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    auto c = findclass(classname);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Every field but cbSize; the name comes back as the caller gave it.
    UINT size = record->cbSize;
    *record = c->record;
    record->cbSize = size;
    record->lpszClassName = classname;
    return TRUE;
}

HWND CreateWindowExA(DWORD exstyle, LPCSTR classname, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    (void)menu;
    (void)param;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    auto c = findclass(classname);
    if (!c) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    LONG originx = 0, originy = 0;
    if (parent != nullptr) {
        windowrecord* p = findwindow(parent);
        if (p == nullptr)
            return nullptr;
        originx = p->area.left;
        originy = p->area.top;
    }
    HWND handle = reinterpret_cast<HWND>(nextwindow);
    nextwindow += 4;
    windowrecord w;
    w.handle = handle;
    w.parent = parent;
    w.windowclass = c;
    w.title = title ? title : "";
    w.style = style;
    w.exstyle = exstyle;
    w.area.left = originx + x;
    w.area.top = originy + y;
    w.area.right = w.area.left + (width > 0 ? width : 0);
    w.area.bottom = w.area.top + (height > 0 ? height : 0);
    w.extra.assign(static_cast<std::size_t>(c->record.cbWndExtra), 0);
    w.thread = GetCurrentThreadId();
    w.process = GetCurrentProcessId();
    w.instance = instance ? instance : ownmodule;
    ++c->windows;
    windows.emplace(key(handle), std::move(w));
    if (parent != nullptr)
        windows[key(parent)].children.push_back(handle);
    else
        toplevel.push_back(handle);
    return handle;
}

BOOL DestroyWindow(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    HWND parent = w->parent;
    destroytree(window);
    std::vector<HWND>* siblings = &toplevel;
    if (parent != nullptr) {
        auto it = windows.find(key(parent));
        siblings = it == windows.end() ? nullptr : &it->second.children;
    }
    if (siblings)
        siblings->erase(std::remove(siblings->begin(), siblings->end(), window), siblings->end());
    return TRUE;
}

BOOL IsWindow(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    return windows.count(key(window)) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    return w ? w->parent : nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM value) {
    if (posixinjected("EnumWindows", nullptr))
        return FALSE;
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> hold(desktoplock);
        list = toplevel;
    }
    return enumerate(list, proc, value, false);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM value) {
    if (posixinjected("EnumChildWindows", parent))
        return FALSE;
    if (parent == nullptr)
        return EnumWindows(proc, value);
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> hold(desktoplock);
        windowrecord* w = findwindow(parent);
        if (w == nullptr)
            return FALSE;
        list = w->children;
    }
    // As on Win32: no children gives 0 and leaves the last error as it was.
    if (list.empty())
        return FALSE;
    return enumerate(list, proc, value, true);
}

int EnumPropsExA(HWND window, PROPENUMPROCEXA proc, LPARAM value) {
    if (posixinjected("EnumPropsExA", window))
        return -1;
    std::vector<property> list;
    {
        std::lock_guard<std::recursive_mutex> hold(desktoplock);
        windowrecord* w = findwindow(window);
        if (w == nullptr)
            return -1;
        list = w->properties;
    }
    int result = -1;
    for (property& p : list) {
        LPSTR name = p.atom != 0 ? MAKEINTATOM(p.atom) : &p.name[0];
        result = proc(window, name, p.value, static_cast<ULONG_PTR>(value));
        if (!result)
            break;
    }
    return result;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processid) {
    if (posixinjected("GetWindowThreadProcessId", window))
        return 0;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return 0;
    if (processid)
        *processid = w->process;
    return w->thread;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (buffer != nullptr && size > 0)
        buffer[0] = 0;
    if (posixinjected("GetWindowTextA", window))
        return 0;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return 0;
    return static_cast<int>(copytext(w->title, buffer, size));
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    w->title = text ? text : "";
    return TRUE;
}

UINT GetWindowModuleFileNameA(HWND window, LPSTR buffer, UINT size) {
    if (posixinjected("GetWindowModuleFileNameA", window))
        return 0;
    {
        std::lock_guard<std::recursive_mutex> hold(desktoplock);
        if (findwindow(window) == nullptr)
            return 0;
    }
    static const std::string path = modulepath();
    return copytext(path, buffer, size > INT_MAX ? INT_MAX : static_cast<int>(size));
}

BOOL GetWindowInfo(HWND window, PWINDOWINFO info) {
    if (posixinjected("GetWindowInfo", window))
        return FALSE;
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    // Only the record itself is written, never what lies behind it.
    info->rcWindow = w->area;
    info->rcClient = w->area;
    info->dwStyle = w->style;
    info->dwExStyle = w->exstyle;
    info->dwWindowStatus = 0;
    info->cxWindowBorders = (w->style & WS_BORDER) ? 1 : 0;
    info->cyWindowBorders = (w->style & WS_BORDER) ? 1 : 0;
    info->atomWindowType = w->windowclass->atom;
    info->wCreatorVersion = 0x0400;
    return TRUE;
}

LONG GetWindowLongA(HWND window, int index) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return 0;
    if (index == GWL_STYLE)
        return static_cast<LONG>(w->style);
    if (index == GWL_EXSTYLE)
        return static_cast<LONG>(w->exstyle);
    if (!extraslot(w->extra, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return readlong(w->extra, index);
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return 0;
    LONG previous = 0;
    if (index == GWL_STYLE) {
        previous = static_cast<LONG>(w->style);
        w->style = static_cast<DWORD>(value);
    } else if (index == GWL_EXSTYLE) {
        previous = static_cast<LONG>(w->exstyle);
        w->exstyle = static_cast<DWORD>(value);
    } else if (extraslot(w->extra, index)) {
        previous = readlong(w->extra, index);
        writelong(w->extra, index, value);
    } else {
        SetLastError(ERROR_INVALID_INDEX);
    }
    return previous;
}

DWORD GetClassLongA(HWND window, int index) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return 0;
    if (!extraslot(w->windowclass->extra, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<DWORD>(readlong(w->windowclass->extra, index));
}

DWORD SetClassLongA(HWND window, int index, LONG value) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return 0;
    if (!extraslot(w->windowclass->extra, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    DWORD previous = static_cast<DWORD>(readlong(w->windowclass->extra, index));
    writelong(w->windowclass->extra, index, value);
    return previous;
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE value) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    if (property* p = findproperty(*w, name)) {
        p->value = value;
        return TRUE;
    }
    property p;
    if (isatomname(name))
        p.atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    else
        p.name = name;
    p.value = value;
    w->properties.push_back(std::move(p));
    return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return nullptr;
    property* p = findproperty(*w, name);
    return p ? p->value : nullptr;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return nullptr;
    property* p = findproperty(*w, name);
    if (p == nullptr)
        return nullptr;
    HANDLE value = p->value;
    w->properties.erase(w->properties.begin() + (p - w->properties.data()));
    return value;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    return name == nullptr ? ownmodule : nullptr;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)window;
    (void)message;
    (void)wparam;
    (void)lparam;
    return 0;
}

void posixresetdesktop() {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windows.clear();
    toplevel.clear();
    for (const auto& c : classes)
        GlobalDeleteAtom(c->atom);
    classes.clear();
}

void posixsetwindowprocess(HWND window, DWORD processid) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    if (windowrecord* w = findwindow(window))
        w->process = processid;
}
