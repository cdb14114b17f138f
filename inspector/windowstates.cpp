// The windows section of the extended report: for each window of the tree its owner, what is
// on screen of it, its Unicode title and class name, and its restored rectangle.
#include "diag/diag.h"
#include "inspector/handlevalue.h"
#include "inspector/inspector.h"
#include "report/grammar.h"
#include "text/text.h"

#include <unordered_set>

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

void listwindowstate(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    int visible = flag(IsWindowVisible(window));
    int minimized = flag(IsIconic(window));
    int maximized = flag(IsZoomed(window));
    int enabled = flag(IsWindowEnabled(window));
    std::string normal = normaltext(window);
    wchar_t classname[classbuffersize] = {};
    int classlength = GetClassNameW(window, classname, classbuffersize);
    std::string classtext = classlength > 0 ? quotedresult(classname, classlength, classbuffersize)
                                            : std::string(grammar::failedvalue);
    wchar_t title[titlebuffersize] = {};
    int titlelength = GetWindowTextW(window, title, titlebuffersize);
    std::string titletext = quotedresult(title, titlelength, titlebuffersize);
    debugprint(grammar::windowstateformat, handlevalue(window), handlevalue(owner), visible,
               minimized, maximized, enabled, normal.c_str(), classtext.c_str(), titletext.c_str());
}

} // namespace

void listwindowstates(const std::vector<HWND>& windows) {
    debugprint("%hs", grammar::windowsheader);
    std::unordered_set<HWND> listed;
    listed.reserve(windows.size());
    for (HWND window : windows)
        if (listed.insert(window).second)
            listwindowstate(window);
}
