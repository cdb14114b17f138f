// The windows of the in-process desktop of the Linux layer: windows created with a parent (a
// child, with WS_CHILD) or an owner (a top-level window), a title, a position and size, styles
// and extra bytes. As on Win32, the top-level windows are enumerated newest first and the
// children of a window in creation order. No lock is held while a callback runs, and every
// enumeration works on a list taken before its first callback, so callbacks may create and
// destroy windows.
#include "platform/posix/desktoprecords.h"
#include "platform/posix/testhooks.h"
#include "platform/posix/widetext.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

using namespace ownlayer;

// Answers the window calls from records in memory: one map leads from a handle to its window's
// record, and a separate list keeps the order of the top-level windows. CreateWindowExA fills a
// record, completes its styles, places its client area and then enters it in the map and in either
// its parent's child list or the top-level list; DestroyWindow undoes all of this. Calls about a
// single window take desktoplock and find the record through findwindow, which sets the last error
// for an unknown handle. Several calls first ask posixinjected, before they take the lock, whether
// they have to fail.
std::recursive_mutex ownlayer::desktoplock;

namespace {

std::unordered_map<std::uintptr_t, windowrecord> windows;
std::vector<HWND> toplevel; // newest first
// The value only rises, by 4 for each window, and posixresetdesktop does not set it back. A handle
// kept after its window is gone therefore finds nothing instead of a newer window.
std::uintptr_t nextwindow = 0x00020000;
std::string modulename;

// The frame widths and the caption height that Wine draws with its default metrics.
constexpr LONG thickframe = 4;
constexpr LONG dialogframe = 3;
constexpr LONG thinframe = 1;
constexpr LONG captionheight = 19;

std::uintptr_t key(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

// Copies a module file name as Win32 does: a name that does not fit is cut to the whole buffer,
// without a terminator, and sets ERROR_INSUFFICIENT_BUFFER; one that fits sets ERROR_SUCCESS.
UINT copymodulename(const std::string& text, LPSTR buffer, UINT size) {
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The terminator needs a place too: a name of 5 characters fits in 6 bytes and returns 5,
    // while with 5 bytes it is cut and also returns 5. Only the last error tells the two apart.
    if (text.size() >= size) {
        std::memcpy(buffer, text.data(), size);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<UINT>(text.size());
}

// The top-level window of a window: itself or its last ancestor.
HWND toplevelof(HWND window) {
    // A null or unknown handle ends the loop at once and comes back unchanged, so CreateWindowExA
    // may pass a null parent and gets a null owner.
    while (windowrecord* w = lookupwindow(window)) {
        if (w->parent == nullptr)
            break;
        window = w->parent;
    }
    return window;
}

std::string modulepath() {
    char path[4096];
    // readlink writes no terminator, so the string is built from the count it returns. A failed
    // call gives the fixed name instead.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("desksnap");
}

// Destroys a window's children and owned windows, then the window itself.
void destroytree(HWND window) {
    auto it = windows.find(key(window));
    if (it == windows.end())
        return;
    // The handles are copied first because each recursive call erases entries from the map, which
    // must not happen while it is being walked. A dependant that has already gone with another one
    // is skipped by the check at the top.
    std::vector<HWND> dependants = it->second.children;
    for (const auto& entry : windows)
        if (entry.second.owner == window)
            dependants.push_back(entry.second.handle);
    for (HWND other : dependants)
        destroytree(other);
    it = windows.find(key(window));
    windowrecord& w = it->second;
    releaseproperties(w);
    // Takes back the count that CreateWindowExA raised, and has to come before the erase, which
    // ends the record's hold on its class.
    --w.windowclass->windows;
    if (w.parent == nullptr)
        toplevel.erase(std::remove(toplevel.begin(), toplevel.end(), window), toplevel.end());
    windows.erase(it);
}

// Visits each window before its children, depth first, and returns FALSE through all levels as
// soon as a callback does. An empty list gives TRUE.
BOOL enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM value, bool recurse) {
    for (HWND window : list) {
        std::vector<HWND> children;
        {
            std::lock_guard<std::recursive_mutex> hold(desktoplock);
            // An earlier callback may have destroyed this window after the list was taken, so each
            // handle is looked up again before it is reported.
            if (windows.find(key(window)) == windows.end())
                continue;
        }
        if (!proc(window, value))
            return FALSE;
        if (!recurse)
            continue;
        {
            std::lock_guard<std::recursive_mutex> hold(desktoplock);
            // The callback ran without the lock and may have destroyed the window or given it
            // children, so the record is looked up afresh and its children are read only now.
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

// The style that a new window gets: a top-level window clips its siblings, and one that is no
// popup has a caption; a dialog or thick frame brings the raised edge.
void completestyles(windowrecord& w) {
    if (w.parent == nullptr) {
        w.style |= WS_CLIPSIBLINGS;
        if ((w.style & WS_POPUP) == 0)
            w.style |= WS_CAPTION;
    }
    // Has to follow the caption step, since WS_CAPTION contains WS_DLGFRAME: a top-level window
    // created with style 0 gets a caption and through it WS_EX_WINDOWEDGE.
    if (w.style & (WS_DLGFRAME | WS_THICKFRAME))
        w.exstyle |= WS_EX_WINDOWEDGE;
}

} // namespace

// Derives the client rectangle and the border from the style and the outer rectangle, so both must
// be final before the call. A captioned window with a thick frame at 100, 100 to 300, 200 gets the
// client area 104, 123 to 296, 196: 4 for the frame on each side and 19 more at the top.
void ownlayer::placeclient(windowrecord& w) {
    LONG frame = 0;
    if (w.style & WS_THICKFRAME)
        frame = thickframe;
    else if (w.style & WS_DLGFRAME)
        frame = dialogframe;
    else if (w.style & WS_BORDER)
        frame = thinframe;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both are compared; a plain
    // border alone brings no caption.
    LONG caption = (w.style & WS_CAPTION) == WS_CAPTION ? captionheight : 0;
    w.border = static_cast<UINT>(frame);
    // The left and top edges are limited first and the right and bottom ones then measured against
    // them, so a window smaller than its frame gets an empty client area, never a reversed one. At
    // a width of 5 with a thick frame, left and right both end at 4.
    w.client.left = std::min(w.area.left + frame, w.area.right);
    w.client.right = std::max(w.area.right - frame, w.client.left);
    w.client.top = std::min(w.area.top + frame + caption, w.area.bottom);
    w.client.bottom = std::max(w.area.bottom - frame, w.client.top);
}

namespace {

// The whole four-byte value must lie inside the extra bytes: with 8 of them the indexes 0 to 4
// pass and 5 fails. Negative indexes are refused before the conversion to an unsigned type could
// make them huge.
bool extraslot(const std::vector<unsigned char>& extra, int index) {
    return index >= 0 && static_cast<std::size_t>(index) + 4 <= extra.size();
}

// Puts the value together byte by byte, lowest byte first, so an index need not be a multiple of
// 4. The caller must have checked the index with extraslot.
LONG readlong(const std::vector<unsigned char>& extra, int index) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | extra[static_cast<std::size_t>(index + i)];
    return static_cast<LONG>(v);
}

// Stores the lowest byte first, as readlong expects: 0x12345678 becomes 78 56 34 12. The index
// must have passed extraslot.
void writelong(std::vector<unsigned char>& extra, int index, LONG value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        extra[static_cast<std::size_t>(index + i)] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

HINSTANCE ownlayer::ownmodulehandle() {
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x00400000));
}

// The pointer stays good while other windows are added or removed, because the map does not move
// its elements, but it ends with its own window. Callers hold desktoplock for as long as they use
// it.
windowrecord* ownlayer::lookupwindow(HWND window) {
    auto it = windows.find(key(window));
    return it == windows.end() ? nullptr : &it->second;
}

// A top-level window has a null parent, which is never a key of the map, so the lookup fails and
// the top-level list is returned. The result refers to the live list and changes as windows come
// and go.
const std::vector<HWND>& ownlayer::siblingsof(const windowrecord& w) {
    if (windowrecord* p = lookupwindow(w.parent))
        return p->children;
    return toplevel;
}

windowrecord* ownlayer::findwindow(HWND window) {
    windowrecord* w = lookupwindow(window);
    if (w == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

HWND CreateWindowExA(DWORD exstyle, LPCSTR classname, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    (void)menu;
    (void)param;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    auto c = findclass(classname, instance, true);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    RECT origin{};
    // An unknown parent fails here, with the error set by findwindow, before a handle value is
    // used up or the class count is raised.
    if (parent != nullptr) {
        windowrecord* p = findwindow(parent);
        if (p == nullptr)
            return nullptr;
        origin = p->client;
    }
    HWND handle = reinterpret_cast<HWND>(nextwindow);
    nextwindow += 4;
    windowrecord w;
    w.handle = handle;
    // A parent makes a child window only with WS_CHILD; otherwise its top-level window owns a
    // top-level one.
    bool child = parent != nullptr && (style & WS_CHILD) != 0;
    w.parent = child ? parent : nullptr;
    w.owner = child ? nullptr : toplevelof(parent);
    w.windowclass = c;
    w.title = widefromansi(title ? title : "");
    w.style = style;
    w.exstyle = exstyle;
    // Comes before placeclient, because the caption that may be added here changes the frame and
    // the client area.
    completestyles(w);
    // Rectangles are kept in desktop coordinates, while a child's position counts from its
    // parent's client area: with that area at 104, 123, a child at 10, 20 starts at 114, 143. A
    // negative width or height counts as 0.
    w.area.left = (child ? origin.left : 0) + x;
    w.area.top = (child ? origin.top : 0) + y;
    w.area.right = w.area.left + (width > 0 ? width : 0);
    w.area.bottom = w.area.top + (height > 0 ? height : 0);
    placeclient(w);
    // Records the requested place as the one to restore, before applycreationstate may minimize or
    // maximize the window.
    w.normal = w.area;
    w.extra.assign(static_cast<std::size_t>(c->record.cbWndExtra), 0);
    w.thread = GetCurrentThreadId();
    w.process = GetCurrentProcessId();
    w.instance = instance;
    ++c->windows;
    // The new window is in neither the map nor a sibling list at this point, so siblingsof gives
    // only the windows that were there before it.
    applycreationstate(w);
    // The record is moved from here on; the lines below use only the handle and the local flag.
    windows.emplace(key(handle), std::move(w));
    if (child)
        windows[key(parent)].children.push_back(handle);
    else
        toplevel.insert(toplevel.begin(), handle);
    return handle;
}

BOOL DestroyWindow(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    // Saved now because destroytree frees the record that w points to.
    HWND parent = w->parent;
    destroytree(window);
    // destroytree leaves the parent's list alone, as the parents inside the tree vanish as well;
    // only the root's parent survives and must drop the handle. For a top-level window the null
    // parent finds nothing.
    if (windowrecord* p = lookupwindow(parent))
        p->children.erase(std::remove(p->children.begin(), p->children.end(), window),
                          p->children.end());
    return TRUE;
}

BOOL IsWindow(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    return findwindow(window) ? TRUE : FALSE;
}

// A top-level window without WS_POPUP gives null even if it has an owner, and the last error is
// then left as it was. Only an unknown handle sets it.
HWND GetParent(HWND window) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return nullptr;
    // A child's parent, or the owner of a popup.
    return w->parent ? w->parent : (w->style & WS_POPUP) ? w->owner : nullptr;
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
    // A null parent means the top-level windows, without their children. A fault set for
    // EnumWindows then applies to this call too.
    if (parent == nullptr)
        return EnumWindows(proc, value);
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> hold(desktoplock);
        windowrecord* w = lookupwindow(parent);
        if (w != nullptr)
            list = w->children;
    }
    // As on Win32: a window without children, or one that no longer exists, gives 0 and
    // leaves the last error as it was.
    if (list.empty())
        return FALSE;
    return enumerate(list, proc, value, true);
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
    // Emptied before anything can fail, so that the caller finds an empty string rather than old
    // contents after a failure.
    if (buffer != nullptr && size > 0)
        buffer[0] = 0;
    if (posixinjected("GetWindowTextA", window))
        return 0;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return 0;
    return copycut(ansifromwide(w->title), buffer, size);
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    w->title = widefromansi(text ? text : "");
    return TRUE;
}

UINT GetWindowModuleFileNameA(HWND window, LPSTR buffer, UINT size) {
    if (posixinjected("GetWindowModuleFileNameA", window))
        return 0;
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> hold(desktoplock);
        windowrecord* w = findwindow(window);
        if (w == nullptr)
            return 0;
        // Only the program's own module is loaded here.
        if (w->instance != nullptr && w->instance != ownmodulehandle()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // Copied under the lock, so that posixsetmodulename cannot change the text while it is
        // being written to the caller's buffer.
        name = modulename;
    }
    // The program's path is read once, on the first call that gets here, and serves whenever no
    // name has been set.
    static const std::string path = modulepath();
    return copymodulename(name.empty() ? path : name, buffer, size);
}

BOOL GetWindowInfo(HWND window, PWINDOWINFO info) {
    if (posixinjected("GetWindowInfo", window))
        return FALSE;
    if (info == nullptr)
        return FALSE;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    // Only the record itself is written, never what lies behind it.
    info->rcWindow = w->area;
    info->rcClient = w->client;
    info->dwStyle = w->style;
    info->dwExStyle = w->exstyle;
    info->dwWindowStatus = 0;
    info->cxWindowBorders = w->border;
    info->cyWindowBorders = w->border;
    info->atomWindowType = w->windowclass->atom;
    info->wCreatorVersion = 0x0400;
    // Comes after all fields are filled, since later stores would overwrite a change made to the
    // record here.
    posixchanged("GetWindowInfo", window, info);
    return TRUE;
}

// A result of 0 can be a stored value or a failure, and success does not clear the last error. A
// caller that must tell them apart sets it to 0 first.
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

// Returns the value that was there before, with the same double meaning of 0 as in GetWindowLongA.
// A new style is only stored: the client area and the border keep their values.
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

// The bytes belong to the class record, which its windows share, so a value set through one window
// is read through every other window of that class.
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

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)window;
    (void)message;
    (void)wparam;
    (void)lparam;
    return 0;
}

// An empty name brings back the path of the running program.
void ownlayer::posixsetmodulename(const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    modulename = name;
}

void ownlayer::posixresetdesktop() {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    // Has to precede the clearing of the map: the records list the atoms to be released, and
    // without them those references could no longer be given back.
    for (auto& entry : windows)
        releaseproperties(entry.second);
    windows.clear();
    toplevel.clear();
    resetclasses();
    modulename.clear();
    clearrecordchanges();
}

// Changes the process that GetWindowThreadProcessId reports for the window; the thread stays that
// of its creator.
void ownlayer::posixsetwindowprocess(HWND window, DWORD processid) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    if (windowrecord* w = findwindow(window))
        w->process = processid;
}
