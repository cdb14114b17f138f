// The windows section of the extended report: for each window of the tree its owner, what is
// on screen of it, its Unicode title and class name, and its restored rectangle.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/handlevalue.h"
#include "inspector/inspector.h"
#include "inspector/windowfacts.h"
#include "text/text.h"

#include <unordered_map>

namespace {

int flag(BOOL value) {
    return value ? 1 : 0;
}

int styleflag(DWORD style, DWORD bit) {
    return (style & bit) != 0 ? 1 : 0;
}

// What IsWindowVisible answers: whether the window and every ancestor up to the desktop have
// WS_VISIBLE. Below a top-level window that is the window's style and its parent's answer,
// `shown` holding the answers so far; a top-level window, whose answer has the desktop's part,
// and a window whose record or parent's answer is missing take the call's answer, from the
// facts when they have it.
int effectivevisible(const walkedwindow& w, const std::unordered_map<HWND, int>& shown,
                     const windowfacts& facts) {
    auto called = [&] { return facts.visible ? *facts.visible : flag(IsWindowVisible(w.window)); };
    if (!w.record)
        return called();
    if ((w.record->dwStyle & WS_VISIBLE) == 0)
        return 0;
    auto parent = w.listedunder != nullptr ? shown.find(w.listedunder) : shown.end();
    if (parent == shown.end())
        return called();
    return parent->second;
}

void listwindowstate(const walkedwindow& w, int visible, const windowfacts& facts) {
    HWND window = w.window;
    // The style holds what IsIconic, IsZoomed and IsWindowEnabled read of it.
    std::optional<DWORD> style;
    if (w.record)
        style = w.record->dwStyle;
    int minimized = style ? styleflag(*style, WS_MINIMIZE) : flag(IsIconic(window));
    int maximized = style ? styleflag(*style, WS_MAXIMIZE) : flag(IsZoomed(window));
    int enabled = style ? 1 - styleflag(*style, WS_DISABLED) : flag(IsWindowEnabled(window));
    auto line = [&](const char* format, const std::string& title) {
        return stringformat(format, handlevalue(window), handlevalue(facts.owner), visible,
                            minimized, maximized, enabled, facts.normal.c_str(),
                            facts.classtext.c_str(), title.c_str());
    };
    // The whole line fits in the line limit: a title too long for it is cut to the room that
    // the other fields leave, between two characters, and the line says that it was cut.
    bool cut = facts.titlecut;
    std::string text =
        line(cut ? grammar::windowstatecutformat : grammar::windowstateformat, facts.title);
    if (text.size() > grammar::linelimit) {
        std::size_t others = text.size() - facts.title.size();
        if (!cut)
            others += grammar::titlecutfield.size();
        std::string title = cutquotedwide(facts.title, grammar::linelimit - others);
        text = line(grammar::windowstatecutformat, title);
    }
    debugprint("%hs", text.c_str());
}

void writewindowstates(const std::vector<walkedwindow>& walked,
                       const std::unordered_map<HWND, windowfacts>& asked) {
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
        auto answered = asked.find(window);
        windowfacts facts = answered != asked.end() ? answered->second : askwindowfacts(w, known);
        if (facts.gone) {
            // Its descendants, listed after it, are gone with it or hidden.
            shown.emplace(window, 0);
            debugprint(grammar::windowgoneformat, handlevalue(window));
            continue;
        }
        int visible = effectivevisible(w, shown, facts);
        shown.emplace(window, visible);
        listwindowstate(w, visible, facts);
    }
}

} // namespace

void listwindowstates(const std::vector<walkedwindow>& walked) {
    writewindowstates(walked, {});
}

void listwindowstates(const std::vector<walkedwindow>& walked, windowfactqueries& queries) {
    writewindowstates(walked, queries.finish());
}

void listwindowstates(const std::vector<HWND>& windows) {
    std::vector<walkedwindow> asked;
    asked.reserve(windows.size());
    for (HWND window : windows)
        asked.push_back({window, nullptr, 0, 0, std::nullopt});
    listwindowstates(asked);
}
