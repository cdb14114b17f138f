// Finding windows by their facts: title, class, process, pid, handle and whether they are
// visible.
#include "report/report.h"

#include "text/text.h"

#include <algorithm>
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
        visible[index] = hasstatefacts(w)
                             ? w.state.visible
                             : parentvisible && w.haswindowinfo && (w.info.style & wsvisible) != 0;
        for (std::size_t child : w.children)
            stack.emplace_back(child, visible[index]);
    }
    return visible;
}

std::vector<missingsection> missingsections(const report& model, const windowfilter& filter) {
    std::vector<missingsection> missing;
    if (filter.process && !model.hasprocesses)
        missing.push_back({"processes", "process"});
    if (filter.visible && !model.haswindowsection)
        missing.push_back({"windows", "visible"});
    return missing;
}

std::vector<std::size_t> findwindows(const report& model, const windowfilter& filter) {
    std::optional<textmatch> title, cls, process;
    if (filter.title)
        title.emplace(*filter.title, filter.regex);
    if (filter.classname)
        cls.emplace(*filter.classname, filter.regex);
    if (filter.process)
        process.emplace(*filter.process, filter.regex);

    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < model.windows.size(); ++i) {
        const window& w = model.windows[i];
        const windowfacts& f = model.facts[i];
        if ((filter.pid && w.pid != *filter.pid) || (filter.handle && w.handle != *filter.handle) ||
            (filter.visible && !f.visible))
            continue;
        // The title that the outputs show, or the ANSI one that the report wrote beside it.
        if (title &&
            !((f.hastitle && (*title)(f.title)) || (f.hasansititle && (*title)(f.ansititle))))
            continue;
        if (cls && std::none_of(f.classnames.begin(), f.classnames.end(),
                                [&](const std::string& name) { return (*cls)(name); }))
            continue;
        if (process && !(f.hasprocess && (*process)(f.processname)))
            continue;
        found.push_back(i);
    }
    return found;
}

} // namespace deskreport
