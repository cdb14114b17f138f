// The difference of two snapshots: windows matched by handle (and class and process: a handle
// reused for another window is one window gone and one new), their properties by name, atoms by
// table, index and name. A window that changed is one line of all its changed fields.
#include "report/diff.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <unordered_map>

namespace deskreport {

namespace {

using json = jsondoc;

// A dash stands for a window without a title. An existing title goes through quotedtext, so the
// two cases are told apart by hastitle and not by the text being empty.
std::string titletext(const window& w, codepage page) {
    return w.hastitle ? quotedtext(w.title, page) : "-";
}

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

// The bytes of a window's class that tell one class from another.
std::string classkey(const window& w) {
    // A class with name Edit and atom 49175 gives 'Edit#49175. A missing name leaves its part out
    // and a missing atom gives "?", so a class whose atom is known in just one snapshot counts as
    // another class.
    const windowclass& c = w.classname;
    return (c.hasname ? "'" + c.name : "") + (c.hasatom ? "#" + std::to_string(c.atom) : "?");
}

// Moves the rectangle into coordinates whose zero is (x, y): left 110 measured from x 100 becomes
// 10. Width and height stay as they were.
rectangle shifted(const rectangle& r, std::int32_t x, std::int32_t y) {
    return {r.left - x, r.top - y, r.right - x, r.bottom - y};
}

bool same(const rectangle& a, const rectangle& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A field of a window that changed, as the line and the JSON show it.
struct fieldchange {
    // Points at a string literal passed in by differ::fields, so it needs no owner.
    const char* name;
    std::string old, now;
};

// Names of the text kind are quoted and the other kinds are not, which keeps a name that is text
// apart from one that only prints the same.
std::string propertytext(const property& p, codepage page) {
    return p.nameform == namekind::text ? quotedtext(p.name, page) : printabletext(p.name, page);
}

using propertykey = std::pair<int, std::string>;

// One snapshot with its windows by handle.
struct snapshot {
    // Held by reference: the report must outlive the snapshot, and its windows must not be added
    // to or reordered meanwhile, since byhandle and position hold indices into them.
    const report& model;
    std::unordered_map<std::uint32_t, std::size_t> byhandle;
    std::vector<std::size_t> position; // of each window among its siblings, from 1 at the top

    // Positions start at 0, which remains for a window that is in no sibling list; listed ones
    // count from 1.
    explicit snapshot(const report& r) : model(r), position(r.windows.size(), 0) {
        // emplace keeps the first entry, so a handle listed twice finds its first window.
        for (std::size_t i = 0; i < r.windows.size(); ++i)
            byhandle.emplace(r.windows[i].handle, i);
        // A sibling list holds indices into r.windows, so position runs parallel to the windows
        // and not to the lists.
        auto number = [&](const std::vector<std::size_t>& siblings) {
            for (std::size_t n = 0; n < siblings.size(); ++n)
                position[siblings[n]] = n + 1;
        };
        number(r.toplevel);
        for (const window& w : r.windows)
            number(w.children);
    }
    // The pointer goes into model.windows, and restacked relies on that to compute the window's
    // index from it. Null means that the snapshot has no such handle.
    const window* find(std::uint32_t handle) const {
        auto found = byhandle.find(handle);
        return found == byhandle.end() ? nullptr : &model.windows[found->second];
    }
    // The top left of the parent's client area, from which a child's place is measured.
    std::pair<std::int32_t, std::int32_t> origin(const window& w) const {
        // A top-level window, a parent that is not in the snapshot and a parent without window
        // info all give (0, 0), which leaves the coordinates as the report has them.
        const window* parent = w.parent ? find(w.parent) : nullptr;
        if (parent == nullptr || !parent->haswindowinfo)
            return {0, 0};
        return {parent->info.client.left, parent->info.client.top};
    }
};

// The windows that changed their place among their siblings: both snapshots' sibling lists
// share the windows that stayed under one parent; those outside a longest run kept in the old
// order are the ones that moved.
std::vector<bool> restacked(const snapshot& before, const snapshot& after) {
    // Parallel to after.model.windows, as diffreports reads it by the index of the window in NEW.
    std::vector<bool> moved(after.model.windows.size(), false);
    auto compare = [&](const std::vector<std::size_t>& now) {
        std::vector<std::size_t> common; // indices into after.model.windows
        std::vector<std::size_t> was;    // their old positions
        for (std::size_t index : now) {
            // Only a window that is the same one under the same parent can have moved among its
            // siblings. A new, reused or reparented one is left out, so it cannot make its
            // neighbours look moved.
            const window& w = after.model.windows[index];
            const window* old = before.find(w.handle);
            if (old == nullptr || old->parent != w.parent || classkey(*old) != classkey(w) ||
                old->pid != w.pid)
                continue;
            common.push_back(index);
            // find returned a pointer into before.model.windows, so the distance from the first
            // element is the window's index there.
            was.push_back(
                before.position[static_cast<std::size_t>(old - &before.model.windows[0])]);
        }
        // Longest increasing run of old positions (patience sorting), kept as marks.
        std::vector<std::size_t> tails, tailat, previous(was.size(), SIZE_MAX);
        // tails[k] is the smallest old position that ends an increasing run of k + 1 windows, and
        // tailat[k] is where in was it stands. Old positions 2, 3, 1 make tails {2}, {2, 3} and
        // then {1, 3}: the longest run has two windows, 2 and 3, and the window that was at 1 is
        // the one that moved.
        for (std::size_t i = 0; i < was.size(); ++i) {
            // tails stays sorted, which the binary search needs. lower_bound finds the first end
            // not below was[i], so a run grows only by a strictly larger position.
            auto at = std::lower_bound(tails.begin(), tails.end(), was[i]);
            std::size_t length = static_cast<std::size_t>(at - tails.begin());
            if (at == tails.end()) {
                tails.push_back(was[i]);
                tailat.push_back(i);
            } else {
                *at = was[i];
                tailat[length] = i;
            }
            // The link must be taken now: a later step may replace tailat[length - 1] with an
            // element that comes after this one in the list.
            previous[i] = length > 0 ? tailat[length - 1] : SIZE_MAX;
        }
        std::vector<bool> kept(was.size(), false);
        // Walks the longest run from its last element back through the links. SIZE_MAX ends the
        // walk, and with no common windows the loop does not start.
        for (std::size_t i = tailat.empty() ? SIZE_MAX : tailat.back(); i != SIZE_MAX;
             i = previous[i])
            kept[i] = true;
        for (std::size_t i = 0; i < common.size(); ++i)
            if (!kept[i])
                moved[common[i]] = true;
    };
    // Top-level windows and the children of each parent are separate orders, so positions are
    // compared only within one list.
    compare(after.model.toplevel);
    for (const window& w : after.model.windows)
        compare(w.children);
    return moved;
}

struct differ {
    codepage page;
    // The changes in the order they were found, which is the order of the output.
    std::vector<change> out;

    // Every change goes through here, so the line and its JSON are made together. The JSON starts
    // with the mark and the kind, and update then merges the caller's fields in; a field named
    // "mark" or "what" would overwrite them.
    void add(char mark, const char* what, std::string text, const json& fields) {
        json detail = {{"mark", std::string(1, mark)}, {"what", what}};
        detail.update(fields);
        out.push_back({mark, what, std::move(text), std::move(detail)});
    }

    // This method hides the type of the same name inside differ, so the type has to be written as
    // struct window here; the same goes for property. A missing class name, title or parent is
    // null in the JSON, while the line has a dash or other words for it.
    void window(char mark, const struct window& w) {
        add(mark, "window",
            "wnd" + handletext(w.handle) + " " + classtext(w.classname, page) + " " +
                titletext(w, page) + " " + parenttext(w),
            {{"handle", handletext(w.handle)},
             {"class", w.classname.hasname ? json(toutf8(w.classname.name, page)) : json(nullptr)},
             {"title", w.hastitle ? json(toutf8(w.title, page)) : json(nullptr)},
             {"parent", w.parent ? json(handletext(w.parent)) : json(nullptr)}});
    }

    void property(char mark, const struct window& w, const struct property& p) {
        add(mark, "property",
            "wnd" + handletext(w.handle) + " property " + propertytext(p, page) + "=" +
                printabletext(p.value, page),
            {{"handle", handletext(w.handle)},
             {"name", toutf8(p.name, page)},
             {"value", toutf8(p.value, page)}});
    }

    // The fields of a window in both snapshots that changed. A child that moved with its
    // parent keeps its place in the parent's client area: its rectangles did not change.
    std::vector<fieldchange> fields(const snapshot& before, const snapshot& after,
                                    const struct window& a, const struct window& b, bool moved) {
        std::vector<fieldchange> changed;
        // Takes the verdict apart from the texts, because texts that differ may mean no change, as
        // for a child that moved with its parent. The order of the calls is the order of the
        // fields in the line.
        auto check = [&](const char* name, const std::string& old, const std::string& now,
                         bool differs) {
            if (differs)
                changed.push_back({name, old, now});
        };
        check("title", titletext(a, page), titletext(b, page),
              a.hastitle != b.hastitle || a.title != b.title);
        bool info = a.haswindowinfo && b.haswindowinfo;
        if (info) {
            std::pair<std::int32_t, std::int32_t> from = before.origin(a), to = after.origin(b);
            bool sameparent = a.parent == b.parent;
            // With the same parent, rectangles are compared relative to its client area: a child
            // at left 110 in a parent at 100 that is now at 160 in a parent at 150 is at 10 both
            // times, so nothing is reported. With another parent there is no common origin and the
            // rectangle counts as changed even if its numbers are equal. The texts show the
            // unshifted coordinates either way.
            auto differs = [&](const rectangle& old, const rectangle& now) {
                return !sameparent || !same(shifted(old, from.first, from.second),
                                            shifted(now, to.first, to.second));
            };
            check("rectangle", recttext(a.info.window), recttext(b.info.window),
                  differs(a.info.window, b.info.window));
            check("client", recttext(a.info.client), recttext(b.info.client),
                  differs(a.info.client, b.info.client));
        } else {
            // At least one side has no window info. If just one has it, the rectangle changes from
            // or to a dash; if neither has, the flags are equal and nothing is added.
            check("rectangle", a.haswindowinfo ? recttext(a.info.window) : "-",
                  b.haswindowinfo ? recttext(b.info.window) : "-",
                  a.haswindowinfo != b.haswindowinfo);
        }
        // Missing window info becomes a dash, so gaining or losing it shows as a changed style,
        // and two windows without it compare equal.
        auto style = [](const struct window& w) {
            return w.haswindowinfo ? styletext(w.info.style, stylenames(w.info.style)) : "-";
        };
        auto exstyle = [](const struct window& w) {
            return w.haswindowinfo ? styletext(w.info.exstyle, exstylenames(w.info.exstyle)) : "-";
        };
        check("style", style(a), style(b), style(a) != style(b));
        check("ex_style", exstyle(a), exstyle(b), exstyle(a) != exstyle(b));
        check("module", a.hasmodule ? quotedtext(a.module, page) : "-",
              b.hasmodule ? quotedtext(b.module, page) : "-",
              a.hasmodule != b.hasmodule || a.module != b.module);
        check("parent", parenttext(a), parenttext(b), a.parent != b.parent);
        // The positions count the full sibling lists, including windows that are new or gone,
        // though the move itself was decided on the common windows alone. Both lookups succeed, as
        // a and b come from these two snapshots.
        if (moved) {
            std::size_t from = before.position[before.byhandle.at(a.handle)];
            std::size_t to = after.position[after.byhandle.at(b.handle)];
            changed.push_back({"z-order", std::to_string(from), std::to_string(to)});
        }
        return changed;
    }

    // Called for a pair that samewindow accepted. The changed fields make one "~" line together,
    // while each property that was added, removed or given another value makes a line of its own.
    void compare(const snapshot& before, const snapshot& after, const struct window& a,
                 const struct window& b, bool moved) {
        std::string handle = "wnd" + handletext(b.handle);
        std::vector<fieldchange> changed = fields(before, after, a, b, moved);
        // A window with no changed field gets no line, but its properties are still compared
        // below.
        if (!changed.empty()) {
            std::string text = handle;
            json list = json::array();
            for (std::size_t i = 0; i < changed.size(); ++i) {
                const fieldchange& f = changed[i];
                text += (i ? "; " : " ") + std::string(f.name) + ": " + f.old + " -> " + f.now;
                list.push_back({{"field", f.name}, {"old", f.old}, {"new", f.now}});
            }
            add('~', "window", std::move(text),
                {{"handle", handletext(b.handle)}, {"fields", std::move(list)}});
        }
        // Properties of the same name pair up in order; the ones of OLD that NEW did not use
        // are the removed ones.
        std::map<propertykey, std::vector<const struct property*>> old;
        // The key includes the form of the name, so a text name does not pair with one of another
        // form that has the same characters. The pointers refer to a.properties, which is not
        // changed here.
        for (const struct property& p : a.properties)
            old[{static_cast<int>(p.nameform), p.name}].push_back(&p);
        std::map<propertykey, std::size_t> used, seen;
        for (const struct property& p : b.properties) {
            propertykey key{static_cast<int>(p.nameform), p.name};
            // A name that OLD lacks gets an empty list here, so the test below finds nothing left
            // to pair and reports the property as added.
            const std::vector<const struct property*>& same = old[key];
            // A reference, so that the n++ below is counted in used, which the loop over the
            // removed properties reads afterwards.
            std::size_t& n = used[key];
            // With two properties of a name in OLD and three in NEW, the first two pair up and the
            // third is added.
            if (n >= same.size()) {
                property('+', b, p);
                continue;
            }
            const struct property* was = same[n++];
            if (was->value != p.value)
                add('~', "property",
                    handle + " property " + propertytext(p, page) + ": " +
                        printabletext(was->value, page) + " -> " + printabletext(p.value, page),
                    {{"handle", handletext(b.handle)},
                     {"name", toutf8(p.name, page)},
                     {"old", toutf8(was->value, page)},
                     {"new", toutf8(p.value, page)}});
        }
        for (const struct property& p : a.properties) {
            propertykey key{static_cast<int>(p.nameform), p.name};
            // The first used[key] properties of a name were paired above, and the rest are gone.
            // With three in OLD and one in NEW, used is 1: seen 0 is skipped, while 1 and 2 are
            // reported.
            if (seen[key]++ >= used[key])
                property('-', a, p);
        }
    }

    // Compares the tables as multisets, so the order of the entries does not matter but repeated
    // ones do. An atom that is twice in OLD and once in NEW has count 1, which goes to 0 and then
    // to -1: one removal is reported.
    void atoms(const char* table, const std::vector<atom>& a, const std::vector<atom>& b) {
        auto key = [](const atom& x) { return std::make_pair(x.index, x.name); };
        std::map<std::pair<std::uint16_t, std::string>, int> count;
        for (const atom& x : b)
            ++count[key(x)];
        for (const atom& x : a)
            if (--count[key(x)] < 0)
                entry('-', table, x);
        // The first pass used the counts up, so the other direction has to start from empty ones.
        count.clear();
        for (const atom& x : a)
            ++count[key(x)];
        for (const atom& x : b)
            if (--count[key(x)] < 0)
                entry('+', table, x);
    }

    // An index has 16 bits, so the first four characters of its handle text carry nothing and are
    // cut. The table's name serves both as the kind of the change and as the start of its line.
    void entry(char mark, const char* table, const atom& x) {
        add(mark, table,
            std::string(table) + " " + handletext(x.index).substr(4) + " " +
                printabletext(x.name, page),
            {{"index", x.index}, {"name", toutf8(x.name, page)}});
    }
};

// The same window in both snapshots: a handle that now names a window of another class or
// process was reused for a new window.
bool samewindow(const window& a, const window& b) {
    return a.pid == b.pid && classkey(a) == classkey(b);
}

} // namespace

// Windows that are gone come first, in OLD's order, then the new and changed ones in NEW's order,
// then the two atom tables. The changes own their texts and JSON, so the reports need to live only
// until the call returns.
std::vector<change> diffreports(const report& before, const report& after, codepage page) {
    differ d{page, {}};
    snapshot old(before), now(after);
    for (const window& w : before.windows) {
        const window* later = now.find(w.handle);
        // A handle reused for another window is reported here as gone and by the loop over NEW as
        // new, since both loops apply the same test.
        if (later == nullptr || !samewindow(w, *later))
            d.window('-', w);
    }
    std::vector<bool> moved = restacked(old, now);
    for (std::size_t i = 0; i < after.windows.size(); ++i) {
        const window& w = after.windows[i];
        const window* earlier = old.find(w.handle);
        if (earlier == nullptr || !samewindow(*earlier, w))
            d.window('+', w);
        else
            d.compare(old, now, *earlier, w, moved[i]);
    }
    d.atoms("atom", before.localatoms, after.localatoms);
    d.atoms("globalatom", before.globalatoms, after.globalatoms);
    // d.out is a member and not a local variable, so without std::move the list would be copied.
    return std::move(d.out);
}

void writediff(std::ostream& out, const std::vector<change>& changes) {
    for (const change& c : changes)
        out << c.mark << ' ' << c.text << '\n';
}

jsondoc diffjson(const std::vector<change>& changes) {
    json list = json::array();
    for (const change& c : changes)
        list.push_back(c.detail);
    return {{"changes", std::move(list)}};
}

} // namespace deskreport
