// The difference of two snapshots: windows matched by handle (and class and process: a handle
// reused for another window is one window gone and one new), their properties by name, then the
// processes and the atom tables (report/diffsections.cpp). A window that changed is one line of
// all its changed fields, its facts read from each model's facts record. Texts are compared
// decoded, each report in its own code page, so a file and its copy with a byte-order mark are
// the same snapshot.
#include "report/diff.h"
#include "report/diffparts.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <unordered_map>

namespace deskreport {

namespace {

// Parent handle 0 means the window has no parent.
std::string parenttext(const window& w) {
    return w.parent ? "parent wnd" + handletext(w.parent) : "top-level";
}

// The names follow the number after a blank and are joined by bars: names A and B give the number,
// then " A|B". With no names the number stands alone.
std::string styletext(std::uint32_t value, const std::vector<std::string>& names) {
    std::string text = "0x" + handletext(value);
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i ? "|" : " ") + names[i];
    return text;
}

// A rectangle measured from an origin; 64 bits hold the difference of any two 32-bit values.
struct span {
    std::int64_t left, top, right, bottom;
    bool operator==(const span& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
};

span shifted(const rectangle& r, std::int64_t x, std::int64_t y) {
    return {r.left - x, r.top - y, r.right - x, r.bottom - y};
}

// One snapshot: its windows by handle, their facts, and its texts decoded in its code page.
struct snapshot {
    const report& model;
    codepage page;
    std::unordered_map<std::uint32_t, std::size_t> byhandle;
    std::vector<std::string> classkeys; // what tells one class from another, decoded

    snapshot(const report& r, codepage p) : model(r), page(p) {
        classkeys.reserve(r.windows.size());
        for (std::size_t i = 0; i < r.windows.size(); ++i) {
            const window& w = r.windows[i];
            byhandle.emplace(w.handle, i);
            const windowclass& c = w.classname;
            classkeys.push_back((c.hasname ? "'" + toutf8(c.name, page) : "") +
                                (c.hasatom ? "#" + std::to_string(c.atom) : "?"));
        }
    }
    std::size_t index(const window& w) const {
        return static_cast<std::size_t>(&w - model.windows.data());
    }
    const windowfacts& facts(const window& w) const { return model.facts[index(w)]; }
    const std::string& classkey(const window& w) const { return classkeys[index(w)]; }
    const window* find(std::uint32_t handle) const {
        auto found = byhandle.find(handle);
        return found == byhandle.end() ? nullptr : &model.windows[found->second];
    }
    // The top left of the parent's client area, from which a child's place is measured.
    std::pair<std::int64_t, std::int64_t> origin(const window& w) const {
        const window* parent = w.parent ? find(w.parent) : nullptr;
        if (parent == nullptr || !parent->haswindowinfo)
            return {0, 0};
        return {parent->info.client.left, parent->info.client.top};
    }
    std::string text(std::string_view bytes) const { return toutf8(bytes, page); }
};

// Whether the report names the window's class at all: without its record (which gives the
// atom) it does not, and the class then tells nothing against the other snapshot's.
bool classknown(const window& w) {
    return w.classname.hasname || w.classname.hasatom;
}

// The same window in both snapshots: a handle that now names a window of another class or
// process was reused for a new window.
bool samewindow(const snapshot& before, const window& a, const snapshot& after, const window& b) {
    return a.pid == b.pid &&
           (!classknown(a) || !classknown(b) || before.classkey(a) == after.classkey(b));
}

// The windows that changed their place among their siblings: both snapshots' sibling lists
// share the windows that stayed under one parent; those outside a longest run kept in the old
// order are the ones that moved.
std::vector<bool> restacked(const snapshot& before, const snapshot& after) {
    std::vector<bool> moved(after.model.windows.size(), false);
    auto compare = [&](const std::vector<std::size_t>& now) {
        std::vector<std::size_t> common; // indices into after.model.windows
        std::vector<std::size_t> was;    // their old places
        for (std::size_t index : now) {
            const window& w = after.model.windows[index];
            const window* old = before.find(w.handle);
            if (old == nullptr || old->parent != w.parent || !samewindow(before, *old, after, w))
                continue;
            common.push_back(index);
            was.push_back(before.facts(*old).zorder);
        }
        // Longest increasing run of old places (patience sorting), kept as marks.
        std::vector<std::size_t> tails, tailat, previous(was.size(), SIZE_MAX);
        for (std::size_t i = 0; i < was.size(); ++i) {
            auto at = std::lower_bound(tails.begin(), tails.end(), was[i]);
            std::size_t length = static_cast<std::size_t>(at - tails.begin());
            if (at == tails.end()) {
                tails.push_back(was[i]);
                tailat.push_back(i);
            } else {
                *at = was[i];
                tailat[length] = i;
            }
            previous[i] = length > 0 ? tailat[length - 1] : SIZE_MAX;
        }
        std::vector<bool> kept(was.size(), false);
        for (std::size_t i = tailat.empty() ? SIZE_MAX : tailat.back(); i != SIZE_MAX;
             i = previous[i])
            kept[i] = true;
        for (std::size_t i = 0; i < common.size(); ++i)
            if (!kept[i])
                moved[common[i]] = true;
    };
    compare(after.model.toplevel);
    for (const window& w : after.model.windows)
        compare(w.children);
    return moved;
}

std::string quoted(bool has, const std::string& text) {
    return has ? quotedtext(text, codepage::utf8) : "-";
}

std::string yesno(bool value) {
    return value ? "yes" : "no";
}

std::string ownertext(std::uint32_t owner) {
    return owner ? "wnd" + handletext(owner) : "none";
}

struct differ {
    const snapshot& before;
    const snapshot& after;
    // The changes in the order they were found, which is the order of the output.
    std::vector<change> out;

    void add(char mark, const char* what, std::string text, changefacts facts) {
        addchange(out, mark, what, std::move(text), std::move(facts));
    }

    void window(char mark, const snapshot& side, const struct window& w) {
        const windowfacts& f = side.facts(w);
        add(mark, "window",
            "wnd" + handletext(w.handle) + " " +
                (f.hasclassname ? printabletext(f.classname, codepage::utf8) : "?") + " " +
                quoted(f.hastitle, f.title) + " " + parenttext(w),
            windowseen{w.handle,
                       f.hasclassname ? std::optional<std::string>(f.classname) : std::nullopt,
                       f.hastitle ? std::optional<std::string>(f.title) : std::nullopt, w.parent});
    }

    static std::string propertytext(const property& p, const std::string& name) {
        return p.nameform == namekind::text ? quotedtext(name, codepage::utf8)
                                            : printabletext(name, codepage::utf8);
    }

    void property(char mark, const snapshot& side, const struct window& w,
                  const struct property& p) {
        std::string name = side.text(p.name), value = side.text(p.value);
        add(mark, "property",
            "wnd" + handletext(w.handle) + " property " + propertytext(p, name) + "=" +
                printabletext(value, codepage::utf8),
            propertyseen{w.handle, name, value});
    }

    // The place and size of a window in both snapshots. A child that moved with its parent
    // keeps its place in the parent's client area: its rectangles did not change.
    void rectangles(const struct window& a, const struct window& b,
                    std::vector<changedfield>& changed) {
        if (!a.haswindowinfo || !b.haswindowinfo) {
            if (a.haswindowinfo != b.haswindowinfo)
                changed.push_back({"rectangle", a.haswindowinfo ? recttext(a.info.window) : "-",
                                   b.haswindowinfo ? recttext(b.info.window) : "-"});
            return;
        }
        std::pair<std::int64_t, std::int64_t> from = before.origin(a), to = after.origin(b);
        auto differs = [&](const rectangle& old, const rectangle& now) {
            return a.parent != b.parent ||
                   !(shifted(old, from.first, from.second) == shifted(now, to.first, to.second));
        };
        if (differs(a.info.window, b.info.window))
            changed.push_back({"rectangle", recttext(a.info.window), recttext(b.info.window)});
        if (differs(a.info.client, b.info.client))
            changed.push_back({"client", recttext(a.info.client), recttext(b.info.client)});
    }

    std::vector<changedfield> fields(const struct window& a, const struct window& b, bool moved) {
        const windowfacts& fa = before.facts(a);
        const windowfacts& fb = after.facts(b);
        std::vector<changedfield> changed;
        auto check = [&](const char* name, std::string old, std::string now) {
            if (old != now)
                changed.push_back({name, std::move(old), std::move(now)});
        };
        // The title as the report's own section has it; a plain report knows no other.
        check("title", quoted(fa.hasansititle, fa.ansititle),
              quoted(fb.hasansititle, fb.ansititle));
        bool titleshown = !changed.empty();
        if (fa.hasunicodetitle && fb.hasunicodetitle && fa.unicodetitle != fb.unicodetitle &&
            !(titleshown && fa.unicodetitle == fa.ansititle && fb.unicodetitle == fb.ansititle))
            changed.push_back(
                {"unicode_title", quoted(true, fa.unicodetitle), quoted(true, fb.unicodetitle)});
        rectangles(a, b, changed);
        auto style = [](const struct window& w) {
            return w.haswindowinfo ? styletext(w.info.style, stylenames(w.info.style)) : "-";
        };
        auto exstyle = [](const struct window& w) {
            return w.haswindowinfo ? styletext(w.info.exstyle, exstylenames(w.info.exstyle)) : "-";
        };
        check("style", style(a), style(b));
        check("ex_style", exstyle(a), exstyle(b));
        check("module", a.hasmodule ? quotedtext(before.text(a.module), codepage::utf8) : "-",
              b.hasmodule ? quotedtext(after.text(b.module), codepage::utf8) : "-");
        check("parent", parenttext(a), parenttext(b));
        // The windows sections tell the owner and the show state; a plain report's show state
        // is its styles, whose change the style field shows already.
        if (fa.statesource == factsource::windowssection &&
            fb.statesource == factsource::windowssection) {
            check("owner", ownertext(fa.owner), ownertext(fb.owner));
            check("visible", yesno(fa.visible), yesno(fb.visible));
            check("minimized", yesno(fa.minimized), yesno(fb.minimized));
            check("maximized", yesno(fa.maximized), yesno(fb.maximized));
            check("enabled", yesno(fa.enabled), yesno(fb.enabled));
            // The restored rectangle tells more than the rectangle only of a window that is
            // minimized or maximized; of any other it is the window's own.
            if (fa.minimized || fa.maximized || fb.minimized || fb.maximized)
                check("normal", a.state.hasnormal ? recttext(a.state.normal) : "-",
                      b.state.hasnormal ? recttext(b.state.normal) : "-");
        }
        if (before.model.hasprocesses && after.model.hasprocesses)
            check("process", quoted(fa.hasprocess, fa.processname),
                  quoted(fb.hasprocess, fb.processname));
        if (moved)
            changed.push_back({"z-order", std::to_string(fa.zorder), std::to_string(fb.zorder)});
        return changed;
    }

    void compare(const struct window& a, const struct window& b, bool moved) {
        std::string handle = "wnd" + handletext(b.handle);
        std::vector<changedfield> changed = fields(a, b, moved);
        if (!changed.empty()) {
            std::string text = handle;
            for (std::size_t i = 0; i < changed.size(); ++i) {
                const changedfield& f = changed[i];
                text += (i ? "; " : " ") + f.field + ": " + f.old + " -> " + f.now;
            }
            add('~', "window", std::move(text), windowchanged{b.handle, std::move(changed)});
        }
        properties(a, b);
    }

    // Properties of the same name pair up in order; the ones of OLD that NEW did not use are
    // the removed ones.
    void properties(const struct window& a, const struct window& b) {
        using key = std::pair<int, std::string>;
        auto keyof = [](const snapshot& side, const struct property& p) {
            return key{static_cast<int>(p.nameform), side.text(p.name)};
        };
        std::map<key, std::vector<const struct property*>> old;
        for (const struct property& p : a.properties)
            old[keyof(before, p)].push_back(&p);
        std::map<key, std::size_t> used, seen;
        for (const struct property& p : b.properties) {
            key name = keyof(after, p);
            const std::vector<const struct property*>& same = old[name];
            std::size_t& n = used[name];
            if (n >= same.size()) {
                property('+', after, b, p);
                continue;
            }
            const struct property* was = same[n++];
            std::string from = before.text(was->value), to = after.text(p.value);
            if (from != to)
                add('~', "property",
                    "wnd" + handletext(b.handle) + " property " + propertytext(p, name.second) +
                        ": " + printabletext(from, codepage::utf8) + " -> " +
                        printabletext(to, codepage::utf8),
                    propertychanged{b.handle, name.second, from, to});
        }
        for (const struct property& p : a.properties) {
            key name = keyof(before, p);
            if (seen[name]++ >= used[name])
                property('-', before, a, p);
        }
    }
};

// The model itself when its facts are worked out in `page`, else a copy with them.
const report& withfacts(const report& model, codepage page, std::optional<report>& own) {
    if (model.facts.size() == model.windows.size() &&
        model.factspage == static_cast<std::uint32_t>(page))
        return model;
    own.emplace(model);
    computefacts(*own, page);
    return *own;
}

} // namespace

std::vector<change> diffreports(const report& before, const report& after, codepage beforepage,
                                codepage afterpage) {
    std::optional<report> ownbefore, ownafter;
    snapshot old(withfacts(before, beforepage, ownbefore), beforepage);
    snapshot now(withfacts(after, afterpage, ownafter), afterpage);
    differ d{old, now, {}};
    for (const window& w : old.model.windows) {
        const window* later = now.find(w.handle);
        if (later == nullptr || !samewindow(old, w, now, *later))
            d.window('-', old, w);
    }
    std::vector<bool> moved = restacked(old, now);
    for (std::size_t i = 0; i < now.model.windows.size(); ++i) {
        const window& w = now.model.windows[i];
        const window* earlier = old.find(w.handle);
        if (earlier == nullptr || !samewindow(old, *earlier, now, w))
            d.window('+', now, w);
        else
            d.compare(*earlier, w, moved[i]);
    }
    diffprocesses(d.out, before, after);
    diffatomtable(d.out, "atom", before.localatoms, beforepage, after.localatoms, afterpage);
    diffatomtable(d.out, "globalatom", before.globalatoms, beforepage, after.globalatoms,
                  afterpage);
    if (before.hasuseratoms && after.hasuseratoms)
        diffatomtable(d.out, "useratom", before.useratoms, beforepage, after.useratoms, afterpage);
    return std::move(d.out);
}

std::vector<change> diffreports(const report& before, const report& after, codepage page) {
    return diffreports(before, after, page, page);
}

void writediff(std::ostream& out, const std::vector<change>& changes) {
    for (const change& c : changes)
        out << c.mark << ' ' << c.text << '\n';
}

} // namespace deskreport
