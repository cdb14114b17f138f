// The last steps of reading: the tree from the true parents, and class names from the atoms.
#include "grammar/grammar.h"
#include "report/linesplitter.h"
#include "report/report.h"

#include <unordered_map>

namespace deskreport {

void linkwindows(report& model) {
    const std::size_t none = SIZE_MAX;
    // A window line of level L starts with its indentation and fits in one line of the report.
    const std::size_t deepest = linelimit / grammar::indentwidth;
    std::size_t count = model.windows.size();
    std::unordered_map<std::uint32_t, std::size_t> byhandle;
    for (std::size_t i = 0; i < count; ++i)
        byhandle.emplace(model.windows[i].handle, i);
    std::vector<std::size_t> parent(count, none), depth(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        auto found = byhandle.find(model.windows[i].parent);
        if (model.windows[i].parent != 0 && found != byhandle.end())
            parent[i] = found->second;
    }
    auto detach = [&](std::size_t i, const char* why) {
        window& w = model.windows[i];
        model.problems.push_back({w.firstline, "wnd" + handletext(w.handle) + why});
        parent[i] = none;
    };
    // Each window's depth along its parents, in one pass over every chain. A report whose
    // desktop changed (or a made-up one) can close a loop of parents or chain windows deeper
    // than a report can nest them; the window that would do so stays at the top.
    enum : unsigned char { unseen, onpath, done };
    std::vector<unsigned char> state(count, unseen);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < count; ++start) {
        path.clear();
        std::size_t up = start;
        while (up != none && state[up] == unseen) {
            state[up] = onpath;
            path.push_back(up);
            up = parent[up];
        }
        if (up != none && state[up] == onpath)
            detach(path.back(), " would be its own ancestor");
        for (auto at = path.rbegin(); at != path.rend(); ++at) {
            std::size_t i = *at;
            depth[i] = parent[i] == none ? 0 : depth[parent[i]] + 1;
            if (depth[i] > deepest) {
                detach(i, " lies deeper than a report can nest windows");
                depth[i] = 0;
            }
            state[i] = done;
        }
    }
    model.toplevel.clear();
    for (window& w : model.windows)
        w.children.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (parent[i] == none) {
            model.windows[i].parent = 0;
            model.toplevel.push_back(i);
        } else {
            model.windows[parent[i]].children.push_back(i);
        }
    }
}

void nameclasses(report& model) {
    std::unordered_map<std::uint16_t, const std::string*> global;
    for (const atom& a : model.globalatoms)
        global.emplace(a.index, &a.name);
    for (window& w : model.windows) {
        windowclass& cls = w.classname;
        if (!cls.hasatom && w.haswindowinfo) {
            cls.hasatom = true;
            cls.atom = w.info.atom;
        }
        if (cls.hasname || !cls.hasatom)
            continue;
        // A class of another process cannot be queried, but its atom is a global one.
        auto found = global.find(cls.hasnameatom ? cls.nameatom : cls.atom);
        if (found == global.end())
            continue;
        cls.hasname = true;
        cls.name = *found->second;
        cls.source = classsource::globalatoms;
    }
}

} // namespace deskreport
