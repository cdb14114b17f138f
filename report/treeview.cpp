// One line per window, indented by its true depth:
//   handle class 'title' x,y w×h pid=N (process) STYLES [hidden] [minimized] [maximized]
//   [disabled] [owned by HANDLE] [gone]
// Texts are printable and unambiguous: a backslash shows as \\, a quote in a title as \'. The
// title, the class and the process are the window's facts, as every output shows them.
#include "report/report.h"

#include <ostream>

namespace deskreport {

namespace {

// The styles that say most about a window at a glance.
bool mainstyle(const std::string& name) {
    for (const char* main : {"WS_OVERLAPPEDWINDOW", "WS_POPUPWINDOW", "WS_CAPTION", "WS_POPUP",
                             "WS_CHILD", "WS_VISIBLE", "WS_DISABLED", "WS_MINIMIZE", "WS_MAXIMIZE"})
        if (name == main)
            return true;
    return false;
}

} // namespace

std::string treeline(const report& model, std::size_t index) {
    const window& w = model.windows[index];
    const windowfacts& f = model.facts[index];
    std::string line = handletext(w.handle) + ' ' +
                       (f.hasclassname ? printabletext(f.classname, codepage::utf8) : "?") + ' ' +
                       (f.hastitle ? quotedtext(f.title, codepage::utf8) : "-");
    if (w.haswindowinfo)
        line += ' ' + recttext(w.info.window);
    line += " pid=" + std::to_string(w.pid);
    if (f.hasprocess)
        line += " (" + printabletext(f.processname, codepage::utf8) + ')';
    if (w.haswindowinfo) {
        std::string styles;
        for (const std::string& name : stylenames(w.info.style))
            if (mainstyle(name))
                styles += (styles.empty() ? "" : "|") + name;
        if (!styles.empty())
            line += ' ' + styles;
    }
    // Of a window without its record a plain report tells nothing.
    bool known = f.statesource != factsource::none;
    if (known && !f.visible)
        line += " [hidden]";
    if (known && f.minimized)
        line += " [minimized]";
    if (known && f.maximized)
        line += " [maximized]";
    if (known && !f.enabled)
        line += " [disabled]";
    if (f.owner != 0)
        line += " [owned by " + handletext(f.owner) + ']';
    if (f.gone)
        line += " [gone]";
    return line;
}

std::string recttext(const rectangle& r) {
    return std::to_string(r.left) + ',' + std::to_string(r.top) + ' ' +
           std::to_string(static_cast<std::int64_t>(r.right) - r.left) + "\xc3\x97" +
           std::to_string(static_cast<std::int64_t>(r.bottom) - r.top);
}

std::string classtext(const windowclass& cls, codepage page) {
    if (cls.hasname)
        return printabletext(cls.name, page);
    if (cls.hasatom)
        return "#" + handletext(cls.atom).substr(4);
    return "?";
}

void writetree(std::ostream& out, const report& model) {
    // Depth first without recursion: a made-up report may nest very deep.
    std::vector<std::pair<std::size_t, std::size_t>> stack; // window, depth
    for (auto top = model.toplevel.rbegin(); top != model.toplevel.rend(); ++top)
        stack.emplace_back(*top, 0);
    while (!stack.empty()) {
        auto [index, depth] = stack.back();
        stack.pop_back();
        out << std::string(2 * depth, ' ') << treeline(model, index) << '\n';
        const window& w = model.windows[index];
        for (auto child = w.children.rbegin(); child != w.children.rend(); ++child)
            stack.emplace_back(*child, depth + 1);
    }
}

} // namespace deskreport
