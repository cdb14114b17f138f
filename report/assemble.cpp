// The last steps of reading: the tree from the true parents, and class names from the atoms.
#include "report/report.h"

#include <unordered_map>

namespace deskreport {

void linkwindows(report& model) {
    std::unordered_map<std::uint32_t, std::size_t> byhandle;
    for (std::size_t i = 0; i < model.windows.size(); ++i)
        byhandle.emplace(model.windows[i].handle, i);
    std::vector<std::size_t> parent(model.windows.size(), SIZE_MAX);
    for (std::size_t i = 0; i < model.windows.size(); ++i) {
        window& w = model.windows[i];
        auto found = w.parent ? byhandle.find(w.parent) : byhandle.end();
        if (found == byhandle.end()) {
            w.parent = 0;
            continue;
        }
        // A report whose desktop changed (or a made-up one) can close a loop of parents;
        // the window that would close it stays at the top.
        std::size_t up = found->second;
        std::size_t steps = 0;
        while (up != SIZE_MAX && up != i && steps++ <= model.windows.size())
            up = parent[up];
        if (up == i) {
            model.problems.push_back(
                {w.firstline, "wnd" + handletext(w.handle) + " would be its own ancestor"});
            w.parent = 0;
            continue;
        }
        parent[i] = found->second;
    }
    model.toplevel.clear();
    for (window& w : model.windows)
        w.children.clear();
    for (std::size_t i = 0; i < model.windows.size(); ++i) {
        if (parent[i] == SIZE_MAX)
            model.toplevel.push_back(i);
        else
            model.windows[parent[i]].children.push_back(i);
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
