// What is on screen and who belongs to whom: the show state of each window, its owner's
// windows and its process, from the extended report's sections or inferred from a plain one.
#include "report/report.h"
#include "report/utf8.h"

#include <algorithm>
#include <unordered_map>

namespace deskreport {

namespace {

const std::uint32_t wsminimize = 0x20000000, wsmaximize = 0x01000000, wsdisabled = 0x08000000;
// Where Windows parks a minimized top-level window.
const std::int32_t parked = -32000;

// The unit of a "\uXXXX" escape at `at`, if one stands there.
bool readunit(std::string_view text, std::size_t at, std::uint32_t& value) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return false;
    value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

} // namespace

std::string widetext(std::string_view quoted) {
    std::string_view text = quoted;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code;
        if (readunit(text, at, code)) {
            at += 6;
            std::uint32_t low;
            if (code >= 0xd800 && code < 0xdc00 && readunit(text, at, low) && low >= 0xdc00 &&
                low < 0xe000) {
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                at += 6;
            }
            appendutf8(out, code >= 0xd800 && code < 0xe000 ? 0xfffd : code);
        } else if (text[at] == '\\' && at + 1 < text.size()) {
            out += text[at + 1]; // an escaped quote or backslash
            at += 2;
        } else {
            out += text[at++];
        }
    }
    return out;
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
