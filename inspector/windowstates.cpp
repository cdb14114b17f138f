// The windows section of the extended report: for each window of the tree its owner, what is
// on screen of it, its Unicode title and class name, and its restored rectangle.
#include "diag/diag.h"
#include "inspector/handlevalue.h"
#include "inspector/inspector.h"
#include "report/grammar.h"
#include "text/text.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace {

constexpr int titlebuffersize = 1024;
// Class names have at most 256 characters.
constexpr int classbuffersize = 257;

int flag(BOOL value) {
    return value ? 1 : 0;
}

std::string recttext(const RECT& r) {
    return stringformat(grammar::rectformat, static_cast<long>(r.left), static_cast<long>(r.top),
                        static_cast<long>(r.right), static_cast<long>(r.bottom));
}

std::string normaltext(HWND window) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return std::string(grammar::failedvalue);
    return recttext(placement.rcNormalPosition);
}

// The text that a wide text call copied, `length` its result, at most its buffer's room.
std::string quotedresult(const wchar_t* buffer, int length, int room) {
    std::size_t n = length < 0 ? 0 : static_cast<std::size_t>(length < room ? length : room - 1);
    return quotewide(buffer, n);
}

int styleflag(DWORD style, DWORD bit) {
    return (style & bit) != 0 ? 1 : 0;
}

// What IsWindowVisible answers: whether the window and every ancestor up to the desktop have
// WS_VISIBLE. Below a top-level window that is the window's style and its parent's answer,
// `shown` holding the answers so far; a top-level window, whose answer has the desktop's part,
// and a window whose record or parent's answer is missing are asked.
int effectivevisible(const walkedwindow& w, const std::unordered_map<HWND, int>& shown) {
    if (!w.record)
        return flag(IsWindowVisible(w.window));
    if ((w.record->dwStyle & WS_VISIBLE) == 0)
        return 0;
    auto parent = w.listedunder != nullptr ? shown.find(w.listedunder) : shown.end();
    if (parent == shown.end())
        return flag(IsWindowVisible(w.window));
    return parent->second;
}

std::string classnametext(HWND window) {
    wchar_t classname[classbuffersize] = {};
    int length = GetClassNameW(window, classname, classbuffersize);
    return length > 0 ? quotedresult(classname, length, classbuffersize)
                      : std::string(grammar::failedvalue);
}

// The class names asked so far, by process and class atom: the windows of one class share its
// name. Two classes of one atom in one process could differ only past an activation context's
// version prefix ("6.0.2600.2982!Edit" registered as such beside a versioned "Edit"); the
// later windows would get the first one's name.
using classnames = std::map<std::pair<DWORD, ATOM>, std::string>;

std::string windowclasstext(const walkedwindow& w, classnames& known) {
    // Our own process's classes keep the spelling they were registered with; they are asked.
    if (!w.record || w.record->atomWindowType == 0 || w.processid == GetCurrentProcessId())
        return classnametext(w.window);
    auto [at, added] = known.try_emplace({w.processid, w.record->atomWindowType});
    if (added)
        at->second = classnametext(w.window);
    return at->second;
}

void listwindowstate(const walkedwindow& w, int visible, classnames& known) {
    HWND window = w.window;
    HWND owner = GetWindow(window, GW_OWNER);
    // The style holds what IsIconic, IsZoomed and IsWindowEnabled read of it.
    std::optional<DWORD> style;
    if (w.record)
        style = w.record->dwStyle;
    int minimized = style ? styleflag(*style, WS_MINIMIZE) : flag(IsIconic(window));
    int maximized = style ? styleflag(*style, WS_MAXIMIZE) : flag(IsZoomed(window));
    int enabled = style ? 1 - styleflag(*style, WS_DISABLED) : flag(IsWindowEnabled(window));
    std::string normal = normaltext(window);
    std::string classtext = windowclasstext(w, known);
    wchar_t title[titlebuffersize] = {};
    int titlelength = GetWindowTextW(window, title, titlebuffersize);
    std::string titletext = quotedresult(title, titlelength, titlebuffersize);
    debugprint(grammar::windowstateformat, handlevalue(window), handlevalue(owner), visible,
               minimized, maximized, enabled, normal.c_str(), classtext.c_str(), titletext.c_str());
}

} // namespace

void listwindowstates(const std::vector<walkedwindow>& walked) {
    debugprint("%hs", grammar::windowsheader);
    // The child enumeration lists every descendant, so that a window is listed more than once;
    // its deepest listing is the one among its parent's children, and that parent was listed
    // before it.
    std::unordered_map<HWND, std::size_t> deepest;
    std::vector<HWND> order;
    deepest.reserve(walked.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
        auto [at, added] = deepest.emplace(walked[i].window, i);
        if (added)
            order.push_back(walked[i].window);
        else if (walked[i].depth > walked[at->second].depth)
            at->second = i;
    }
    std::unordered_map<HWND, int> shown;
    shown.reserve(order.size());
    classnames known;
    for (HWND window : order) {
        const walkedwindow& w = walked[deepest[window]];
        int visible = effectivevisible(w, shown);
        shown.emplace(window, visible);
        listwindowstate(w, visible, known);
    }
}

void listwindowstates(const std::vector<HWND>& windows) {
    std::vector<walkedwindow> asked;
    asked.reserve(windows.size());
    for (HWND window : windows)
        asked.push_back({window, nullptr, 0, 0, std::nullopt});
    listwindowstates(asked);
}
