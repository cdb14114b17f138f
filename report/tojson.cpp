// The model as one JSON document.
#include "report/json.h"

#include "text/text.h"

namespace deskreport {

namespace {

using json = jsondoc;

json rectjson(const rectangle& r) {
    return {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
}

json extrajson(const extrabytes& extra) {
    if (!extra.present)
        return nullptr;
    bytevector bytes(extra.bytes.begin(), extra.bytes.end());
    return {{"size", extra.bytes.size()}, {"bytes", hexstring(bytes)}};
}

const char* kindname(valuekind kind) {
    switch (kind) {
    case valuekind::number:
        return "number";
    case valuekind::narrow:
        return "narrow";
    case valuekind::wide:
        return "wide";
    case valuekind::bytes:
        return "bytes";
    }
    return "number";
}

json classjson(const windowclass& cls, codepage page) {
    json out = {{"atom", cls.hasatom ? json(cls.atom) : json(nullptr)},
                {"name", cls.hasname ? json(toutf8(cls.name, page)) : json(nullptr)}};
    out["named_from"] = cls.source == classsource::classinfo     ? json("class_info")
                        : cls.source == classsource::globalatoms ? json("global_atoms")
                                                                 : json(nullptr);
    if (cls.hasnameatom)
        out["name_atom"] = cls.nameatom;
    if (!cls.placeholder.empty())
        out["placeholder"] = cls.placeholder;
    return out;
}

json classinfojson(const classinfo& c) {
    return {{"size", c.size},          {"style", c.style},          {"wndproc", c.wndproc},
            {"cls_extra", c.clsextra}, {"wnd_extra", c.wndextra},   {"instance", c.instance},
            {"icon", c.icon},          {"cursor", c.cursor},        {"brush", c.brush},
            {"menu_name", c.menuname}, {"class_name", c.classname}, {"small_icon", c.smallicon}};
}

bool allzero(const extrabytes& extra) {
    for (unsigned char b : extra.bytes)
        if (b != 0)
            return false;
    return true;
}

} // namespace

std::vector<std::string> toolprocessfields(const window& w) {
    std::vector<std::string> fields;
    // The class is looked up without an instance, so the record is the tool's own process's
    // copy of a system class: its window procedure and instance are the tool's.
    if (w.hasclassinfo)
        fields = {"class_info", "class_info.wndproc", "class_info.instance"};
    // The window record is all that the system writes; the bytes behind it stay the tool's
    // own zero fill.
    if (w.wndextra.present && allzero(w.wndextra))
        fields.emplace_back("wnd_extra");
    if (w.clsextra.present && allzero(w.clsextra))
        fields.emplace_back("cls_extra");
    return fields;
}

json windowjson(const report& model, const window& w, codepage page, bool children) {
    json out;
    out["handle"] = handletext(w.handle);
    out["pid"] = w.pid;
    out["tid"] = w.tid;
    out["title"] = w.hastitle ? json(toutf8(w.title, page)) : json(nullptr);
    out["class"] = classjson(w.classname, page);
    out["module"] = w.hasmodule ? json(toutf8(w.module, page)) : json(nullptr);
    if (w.haswindowinfo) {
        const windowinfo& i = w.info;
        out["window_rect"] = rectjson(i.window);
        out["client_rect"] = rectjson(i.client);
        out["style"] = i.style;
        out["ex_style"] = i.exstyle;
        out["styles"] = stylenames(i.style);
        out["ex_styles"] = exstylenames(i.exstyle);
        out["window_info"] = {{"size", i.size},        {"status", i.status},
                              {"border_x", i.borderx}, {"border_y", i.bordery},
                              {"atom", i.atom},        {"creator_version", i.creatorversion}};
    } else {
        for (const char* key : {"window_rect", "client_rect", "style", "ex_style", "window_info"})
            out[key] = nullptr;
        out["styles"] = json::array();
        out["ex_styles"] = json::array();
    }
    out["class_info"] = w.hasclassinfo ? classinfojson(w.cls) : json(nullptr);
    out["wnd_extra"] = extrajson(w.wndextra);
    out["cls_extra"] = extrajson(w.clsextra);
    out["tool_process_fields"] = toolprocessfields(w);
    json properties = json::array();
    for (const property& p : w.properties) {
        json item = {{"name", toutf8(p.name, page)},
                     {"name_kind", p.nameform == namekind::atom ? "atom" : "text"},
                     {"value", toutf8(p.value, page)},
                     {"kind", kindname(p.kind)}};
        if (p.cut)
            item["cut"] = true;
        properties.push_back(std::move(item));
    }
    out["properties"] = std::move(properties);
    json errors = json::array();
    for (const std::string& e : w.errors)
        errors.push_back(toutf8(e, page));
    out["errors"] = std::move(errors);
    out["parent"] = w.parent ? json(handletext(w.parent)) : json(nullptr);
    out["depth"] = w.depth;
    out["listings"] = w.listings;
    out["line"] = w.firstline;
    if (children) {
        json list = json::array();
        for (std::size_t child : w.children)
            list.push_back(windowjson(model, model.windows[child], page, true));
        out["children"] = std::move(list);
    }
    return out;
}

json tojson(const report& model, codepage page) {
    json out;
    json windows = json::array();
    for (std::size_t top : model.toplevel)
        windows.push_back(windowjson(model, model.windows[top], page, true));
    out["windows"] = std::move(windows);
    for (auto [key, table] : {std::pair{"local_atoms", &model.localatoms},
                              std::pair{"global_atoms", &model.globalatoms}}) {
        json atoms = json::array();
        for (const atom& a : *table)
            atoms.push_back({{"index", a.index}, {"name", toutf8(a.name, page)}});
        out[key] = std::move(atoms);
    }
    json errors = json::array();
    for (const std::string& e : model.errors)
        errors.push_back(toutf8(e, page));
    out["errors"] = std::move(errors);
    json problems = json::array();
    for (const problem& p : model.problems)
        problems.push_back({{"line", p.line}, {"text", p.text}});
    out["problems"] = std::move(problems);
    out["window_count"] = model.windows.size();
    out["lines"] = model.lines;
    return out;
}

} // namespace deskreport
