// The facts of each window, worked out once from the records and the extended sections.
#include "report/report.h"

#include <algorithm>
#include <unordered_map>

namespace deskreport {

namespace {

// Works out the facts of each window in one pass, so that searches and outputs need not combine
// the records again. Show states, owned windows and a map from pid to process are prepared first,
// then each window gets its titles, class names, process and state, and sibling positions are
// filled in last. Facts share the index of their window in `model.windows`. Class names are
// collected without empty ones or repeats, and the first one added is the one shown.
void addname(std::vector<std::string>& names, std::string name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}

void nameclass(const window& w, codepage page, windowfacts& f) {
    const windowclass& cls = w.classname;
    // The order of these additions is the order of preference: the record's name, the name from
    // the windows section, then the atom's number.
    if (cls.hasname)
        addname(f.classnames, toutf8(cls.name, page));
    if (hasstatefacts(w) && w.state.hasclass)
        addname(f.classnames, widetext(w.state.classname));
    // Atoms below 0xc000 are integer atoms, whose name is "#" and the decimal number: 0x8002 gives
    // "#32770".
    if (cls.hasatom && cls.atom < 0xc000)
        addname(f.classnames, "#" + std::to_string(cls.atom));
    if (!f.classnames.empty()) {
        f.hasclassname = true;
        f.classname = f.classnames.front();
    } else if (cls.hasatom) {
        // Only a string atom without a known name gets here. The last four of its eight hex digits
        // are shown, so 0xc123 becomes "#c123"; this is not added to the searchable names.
        f.hasclassname = true;
        f.classname = "#" + handletext(cls.atom).substr(4);
    }
    if (!f.classnames.empty()) {
        f.hasplainname = true;
        f.plainname = plainclassname(std::string_view(f.classnames.front()));
    }
    // The count is taken before the loop because addname may append to the same vector; the plain
    // names it adds are not walked again.
    for (std::size_t i = 0, n = f.classnames.size(); i < n; ++i)
        addname(f.classnames, plainclassname(std::string_view(f.classnames[i])));
    f.commonclassname = f.hasplainname ? builtinclassname(f.plainname) : nullptr;
    if (f.commonclassname != nullptr)
        addname(f.classnames, f.commonclassname);
}

} // namespace

void computefacts(report& model, codepage page) {
    std::vector<showstate> states = showstates(model);
    std::vector<std::vector<std::size_t>> owned = ownedwindows(model);
    std::unordered_map<std::uint32_t, std::size_t> bypid;
    // emplace keeps the first entry, so of two processes with one pid the earlier is used.
    for (std::size_t i = 0; i < model.processes.size(); ++i)
        bypid.emplace(model.processes[i].pid, i);

    std::vector<windowfacts> facts(model.windows.size());
    for (std::size_t i = 0; i < model.windows.size(); ++i) {
        const window& w = model.windows[i];
        windowfacts& f = facts[i];
        if (w.hastitle) {
            f.hasansititle = true;
            f.ansititle = toutf8(w.title, page);
        }
        f.gone = w.hasstate && w.state.gone;
        if (hasstatefacts(w)) {
            f.hasunicodetitle = true;
            f.unicodetitle = widetext(w.state.title);
        }
        f.hastitle = f.hasunicodetitle || f.hasansititle;
        // The title from the windows section wins even when it is empty; the ANSI title remains
        // beside it.
        f.title = f.hasunicodetitle ? f.unicodetitle : f.ansititle;
        nameclass(w, page, f);
        auto process = bypid.find(w.pid);
        if (process != bypid.end()) {
            f.hasprocess = true;
            f.process = process->second;
            f.processname = widetext(model.processes[process->second].name);
        }
        f.owner = hasstatefacts(w) ? w.state.owner : 0;
        f.owned = std::move(owned[i]);
        const showstate& s = states[i];
        f.visible = s.visible;
        f.minimized = s.minimized;
        f.maximized = s.maximized;
        f.enabled = s.enabled;
        f.statesource = hasstatefacts(w)  ? factsource::windowssection
                        : w.haswindowinfo ? factsource::styles
                                          : factsource::none;
        f.onmap = w.haswindowinfo && !offscreen(w, s);
    }
    // Siblings are listed in Z-order, the top first.
    auto place = [&facts](const std::vector<std::size_t>& siblings) {
        // Positions count from 1 in each list: siblings {7, 3} give window 7 position 1 and window
        // 3 position 2.
        for (std::size_t k = 0; k < siblings.size(); ++k)
            facts[siblings[k]].zorder = k + 1;
    };
    place(model.toplevel);
    for (const window& w : model.windows)
        place(w.children);
    model.facts = std::move(facts);
    // The page is kept with the facts because the ANSI titles and class names were decoded with
    // it.
    model.factspage = static_cast<std::uint32_t>(page);
}

} // namespace deskreport
