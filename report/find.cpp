// Finding windows by what the report says of them: title, class, process, pid, handle and
// whether they are visible.
#include "report/report.h"

#include "text/text.h"

#include <stdexcept>
#include <unordered_map>

namespace deskreport {

namespace {

const std::uint32_t wsvisible = 0x10000000;

// One text filter: a case-insensitive substring, or a regular expression.
class textmatch {
  public:
    textmatch(const std::string& text, bool regex) : regex_(regex), lower_(lowercase(text)) {
        std::string error;
        if (regex && !compilepattern(text, expression_, error))
            throw std::invalid_argument(error);
    }
    bool operator()(const std::string& utf8) const {
        return regex_ ? patternmatches(expression_, utf8)
                      : lowercase(utf8).find(lower_) != std::string::npos;
    }

  private:
    bool regex_;
    std::string lower_;
    pattern expression_;
};

std::string basename(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string plainclassname(std::string_view name) {
    // "6.0.2600.2982!Button": a class of a side-by-side assembly, named with its version.
    std::size_t mark = name.find('!');
    if (mark == std::string_view::npos || mark == 0 ||
        name.substr(0, mark).find_first_not_of("0123456789.") != std::string_view::npos)
        return std::string(name);
    return std::string(name.substr(mark + 1));
}

std::vector<bool> visiblewindows(const report& model) {
    // Parents come before their children in the tree's order: one walk from the top, each
    // window with whether its parent is visible. The extended report says it of each window.
    std::vector<bool> visible(model.windows.size(), false);
    std::vector<std::pair<std::size_t, bool>> stack;
    for (auto top = model.toplevel.rbegin(); top != model.toplevel.rend(); ++top)
        stack.emplace_back(*top, true);
    while (!stack.empty()) {
        auto [index, parentvisible] = stack.back();
        stack.pop_back();
        const window& w = model.windows[index];
        visible[index] = w.hasstate
                             ? w.state.visible
                             : parentvisible && w.haswindowinfo && (w.info.style & wsvisible) != 0;
        for (std::size_t child : w.children)
            stack.emplace_back(child, visible[index]);
    }
    return visible;
}

std::vector<std::size_t> findwindows(const report& model, const windowfilter& filter,
                                     codepage page) {
    std::optional<textmatch> title, cls, process;
    if (filter.title)
        title.emplace(*filter.title, filter.regex);
    if (filter.classname)
        cls.emplace(*filter.classname, filter.regex);
    if (filter.process)
        process.emplace(*filter.process, filter.regex);
    std::vector<bool> visible;
    if (filter.visible)
        visible = visiblewindows(model);
    std::unordered_map<std::uint32_t, std::string> processes;
    for (const processentry& p : model.processes)
        processes.emplace(p.pid, widetext(p.name));

    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < model.windows.size(); ++i) {
        const window& w = model.windows[i];
        if ((filter.pid && w.pid != *filter.pid) || (filter.handle && w.handle != *filter.handle) ||
            (filter.visible && !visible[i]))
            continue;
        if (title && !(w.hastitle && (*title)(toutf8(w.title, page))))
            continue;
        if (cls) {
            std::string name = w.classname.hasname ? toutf8(w.classname.name, page) : "";
            if (!w.classname.hasname || !((*cls)(name) || (*cls)(plainclassname(name))))
                continue;
        }
        if (process) {
            // The processes section names every process; without it, the window's module
            // is what the report knows of it.
            auto named = processes.find(w.pid);
            std::string name = named != processes.end() ? named->second
                               : w.hasmodule            ? basename(toutf8(w.module, page))
                                                        : "";
            if (name.empty() || !(*process)(name))
                continue;
        }
        found.push_back(i);
    }
    return found;
}

} // namespace deskreport
