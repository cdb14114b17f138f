// What is on screen and who belongs to whom: the show state of each window, its owner's
// windows and its process, from the extended report's sections or inferred from a plain one.
#include "report/report.h"

#include "text/text.h"

#include <algorithm>
#include <unordered_map>

namespace deskreport {

namespace {

// The style bits WS_MINIMIZE, WS_MAXIMIZE and WS_DISABLED, read for windows that have no recorded
// state.
const std::uint32_t wsminimize = 0x20000000, wsmaximize = 0x01000000, wsdisabled = 0x08000000;
// Where Windows parks a minimized top-level window.
const std::int32_t parked = -32000;

} // namespace

std::string widetext(std::string_view quoted) {
    return unquotewide(quoted);
}

std::vector<showstate> showstates(const report& model) {
    std::vector<bool> visible = visiblewindows(model);
    std::vector<showstate> states(model.windows.size());
    for (std::size_t i = 0; i < model.windows.size(); ++i) {
        const window& w = model.windows[i];
        showstate& s = states[i];
        s.visible = visible[i];
        if (hasstatefacts(w)) {
            s.minimized = w.state.minimized;
            s.maximized = w.state.maximized;
            s.enabled = w.state.enabled;
        } else {
            std::uint32_t style = w.haswindowinfo ? w.info.style : 0;
            s.minimized = (style & wsminimize) != 0;
            s.maximized = (style & wsmaximize) != 0;
            s.enabled = (style & wsdisabled) == 0;
        }
    }
    return states;
}

// The position helps where the state does not say minimized; both left and top must be at the
// parking place.
bool offscreen(const window& w, const showstate& state) {
    return state.minimized ||
           (w.haswindowinfo && w.info.window.left == parked && w.info.window.top == parked);
}

std::vector<std::vector<std::size_t>> ownedwindows(const report& model) {
    std::vector<std::vector<std::size_t>> owned(model.windows.size());
    // A plain report names no owner: no index of the handles to build.
    if (std::none_of(model.windows.begin(), model.windows.end(),
                     [](const window& w) { return w.hasstate && w.state.owner != 0; }))
        return owned;
    std::unordered_map<std::uint32_t, std::size_t> byhandle;
    for (std::size_t i = 0; i < model.windows.size(); ++i)
        byhandle.emplace(model.windows[i].handle, i);
    for (std::size_t i = 0; i < model.windows.size(); ++i) {
        const window& w = model.windows[i];
        if (!w.hasstate || w.state.owner == 0)
            continue;
        auto found = byhandle.find(w.state.owner);
        if (found != byhandle.end())
            owned[found->second].push_back(i);
    }
    return owned;
}

// The names are string literals, so the pointer stays valid; any other class gives null.
const char* builtinclassname(std::string_view name) {
    static const std::pair<std::string_view, const char*> builtins[] = {{"#32768", "menu"},
                                                                        {"#32769", "desktop"},
                                                                        {"#32770", "dialog"},
                                                                        {"#32771", "task switch"},
                                                                        {"#32772", "icon title"}};
    for (auto [number, common] : builtins)
        if (name == number)
            return common;
    return nullptr;
}

} // namespace deskreport
