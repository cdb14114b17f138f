// The difference of two snapshots: windows matched by handle, their properties by name, atoms
// by table, index and name.
#include "report/diff.h"

#include <map>
#include <ostream>
#include <unordered_map>

namespace deskreport {

namespace {

using json = jsondoc;

std::string titletext(const window& w, codepage page) {
    return w.hastitle ? "'" + printabletext(w.title, page) + "'" : "-";
}

std::string parenttext(const window& w) {
    return w.parent ? "parent wnd" + handletext(w.parent) : "top-level";
}

std::string styletext(std::uint32_t value, const std::vector<std::string>& names) {
    std::string text = "0x" + handletext(value);
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i ? "|" : " ") + names[i];
    return text;
}

// The fields of a window that a diff compares, as (name, raw bytes, shown text).
struct field {
    const char* name;
    std::string raw, shown;
};

std::vector<field> fields(const window& w, codepage page) {
    std::string rect = w.haswindowinfo ? recttext(w.info.window) : "-";
    std::string client = w.haswindowinfo ? recttext(w.info.client) : "-";
    std::string style = w.haswindowinfo ? styletext(w.info.style, stylenames(w.info.style)) : "-";
    std::string exstyle =
        w.haswindowinfo ? styletext(w.info.exstyle, exstylenames(w.info.exstyle)) : "-";
    std::string cls = classtext(w.classname, page);
    std::string module = w.hasmodule ? "'" + printabletext(w.module, page) + "'" : "-";
    return {
        {"title", w.hastitle ? "'" + w.title : "-", titletext(w, page)},
        {"rectangle", rect, rect},
        {"client", client, client},
        {"style", style, style},
        {"ex_style", exstyle, exstyle},
        {"class", (w.classname.hasname ? "'" + w.classname.name : "") + cls, cls},
        {"module", w.hasmodule ? "'" + w.module : "-", module},
        {"parent", parenttext(w), parenttext(w)},
        {"pid", std::to_string(w.pid), std::to_string(w.pid)},
    };
}

std::string propertytext(const property& p, codepage page) {
    std::string name = printabletext(p.name, page);
    return p.nameform == namekind::text ? "'" + name + "'" : name;
}

using propertykey = std::pair<int, std::string>;

struct differ {
    codepage page;
    std::vector<change> out;

    void add(char mark, const char* what, std::string text, const json& fields) {
        json detail = {{"mark", std::string(1, mark)}, {"what", what}};
        detail.update(fields);
        out.push_back({mark, what, std::move(text), std::move(detail)});
    }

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

    void compare(const struct window& a, const struct window& b) {
        std::string handle = "wnd" + handletext(b.handle);
        std::vector<field> before = fields(a, page), after = fields(b, page);
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i].raw == after[i].raw)
                continue;
            add('~', "window",
                handle + " " + before[i].name + ": " + before[i].shown + " -> " + after[i].shown,
                {{"handle", handletext(b.handle)},
                 {"field", before[i].name},
                 {"old", toutf8(before[i].shown, codepage::utf8)},
                 {"new", toutf8(after[i].shown, codepage::utf8)}});
        }
        // Properties of the same name pair up in order; the ones of OLD that NEW did not use
        // are the removed ones.
        std::map<propertykey, std::vector<const struct property*>> old;
        for (const struct property& p : a.properties)
            old[{static_cast<int>(p.nameform), p.name}].push_back(&p);
        std::map<propertykey, std::size_t> used, seen;
        for (const struct property& p : b.properties) {
            propertykey key{static_cast<int>(p.nameform), p.name};
            const std::vector<const struct property*>& same = old[key];
            std::size_t& n = used[key];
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
            if (seen[key]++ >= used[key])
                property('-', a, p);
        }
    }

    void atoms(const char* table, const std::vector<atom>& a, const std::vector<atom>& b) {
        auto key = [](const atom& x) { return std::make_pair(x.index, x.name); };
        std::map<std::pair<std::uint16_t, std::string>, int> count;
        for (const atom& x : b)
            ++count[key(x)];
        for (const atom& x : a)
            if (--count[key(x)] < 0)
                entry('-', table, x);
        count.clear();
        for (const atom& x : a)
            ++count[key(x)];
        for (const atom& x : b)
            if (--count[key(x)] < 0)
                entry('+', table, x);
    }

    void entry(char mark, const char* table, const atom& x) {
        add(mark, table,
            std::string(table) + " " + handletext(x.index).substr(4) + " " +
                printabletext(x.name, page),
            {{"index", x.index}, {"name", toutf8(x.name, page)}});
    }
};

} // namespace

std::vector<change> diffreports(const report& before, const report& after, codepage page) {
    differ d{page, {}};
    std::unordered_map<std::uint32_t, const window*> old, now;
    for (const window& w : before.windows)
        old.emplace(w.handle, &w);
    for (const window& w : after.windows)
        now.emplace(w.handle, &w);
    for (const window& w : before.windows)
        if (now.count(w.handle) == 0)
            d.window('-', w);
    for (const window& w : after.windows) {
        auto found = old.find(w.handle);
        if (found == old.end())
            d.window('+', w);
        else
            d.compare(*found->second, w);
    }
    d.atoms("atom", before.localatoms, after.localatoms);
    d.atoms("globalatom", before.globalatoms, after.globalatoms);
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
