// The page's document, written as it is built: each window once, as an array of its fields in
// the order that the document's "window_fields" names them (view/page/model.js finds each
// field by its name there), in the order of the tree, depth first. The tree is given by each
// window's count of children. What many windows share (a class, a class record, a module or
// an error text, the names of a style) stands once in a table, and the windows give its
// index. Titles, class names, process, owner and states are the windows' facts.
//
// {"window_fields": [name...], "windows": [window...], "classes": [class...],
//  "class_records": [record...],
//  "texts": [text...], "tool_fields": [[field...]...], "styles": [[style, [name...]]...],
//  "ex_styles": [[ex_style, [name...]]...], "atom_summary": {...}, "errors": [text...],
//  "problems": [{"line", "text"}...], "processes": [process...] or null,
//  "snapshot": {...} or null}
// (processes and snapshot as in `desksnap-view json`)
//
// window: the fields of `windowfields` below: handle, pid, tid, title (ANSI) or null, class,
//         module (text) or null, info or null, class record or null, wnd_extra (hex) or
//         null, cls_extra (hex) or null, tool fields or null, [property...], [error
//         (text)...], listings, line, children, process (index) or null, owner (handle) or
//         null, state, Unicode title or null, restored rect (left, top, right, bottom) or
//         null, the title that the outputs show or null, the class's name (text) or null,
//         the Z-order among its siblings (1 the top)
// state: visible 1 + minimized 2 + maximized 4 + enabled 8 + off the map 16, from the extended
//        report or inferred from the styles
// class: {"atom", "name", "unicode_name", "plain_name", "common_name", "named_from", ...}, as in
//        `desksnap-view json`
// info: [size, window rect (left, top, right, bottom), client rect (the same), style,
//        ex_style, status, border_x, border_y, atom, creator_version]
// property: [name, value, kind (0 number, 1 narrow, 2 wide, 3 bytes), name is an atom (0, 1),
//            cut (0, 1)]
// A class record's pointer-sized fields are hex texts, 16 digits where a value needs more
// than 8, since a page's numbers hold only 53 bits.
#include "report/pagedocument.h"

#include "report/atomtablesjson.h"
#include "report/classjson.h"
#include "report/extendedjson.h"
#include "report/json.h"
#include "report/pagestream.h"
#include "text/text.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace deskreport {

namespace {

// The names of a window's fields, in the order that `writewindow` writes them.
constexpr const char* windowfields[] = {
    "handle", "pid",           "tid",       "title",         "class",       "module",
    "info",   "record",        "wnd_extra", "cls_extra",     "tool_fields", "properties",
    "errors", "listings",      "line",      "children",      "process",     "owner",
    "state",  "unicode_title", "normal",    "display_title", "class_name",  "zorder"};

// Values that stand once in a table, each written as its JSON text when it is first met.
class table {
  public:
    // The index of the value whose JSON text `text` is, adding it when it is new.
    std::size_t index(std::string text) {
        auto [at, added] = indices_.emplace(std::move(text), entries_.size());
        if (added)
            entries_.push_back(&at->first);
        return at->second;
    }
    template <class Writer> void write(Writer& writer) const {
        writer.StartArray();
        for (const std::string* entry : entries_)
            writer.RawValue(entry->data(), entry->size(), rapidjson::kObjectType);
        writer.EndArray();
    }

  private:
    std::unordered_map<std::string, std::size_t> indices_;
    std::vector<const std::string*> entries_; // in the order first met
};

using textwriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The JSON text that `build` writes.
template <class Build> std::string jsontext(Build build) {
    rapidjson::StringBuffer buffer;
    textwriter writer(buffer);
    build(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

template <class Writer> void text(Writer& writer, const std::string& utf8) {
    writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

template <class Writer> void key(Writer& writer, const char* name) {
    writer.Key(name);
}

// Lower-case hex digits, 8 of them, or 16 for a value that needs more.
std::string hexfield(std::uint64_t value) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, 16);
    (void)error;
    auto used = static_cast<std::size_t>(end - digits);
    std::size_t width = value > 0xffffffffu ? 16 : 8;
    std::string out(width - used, '0');
    out.append(digits, used);
    return out;
}

std::string classjson(const window& window, const windowfacts& facts, codepage page) {
    return jsontext([&](textwriter& w) { extendedjson::classobject(w, window, facts, page); });
}

std::string classrecordtext(const classinfo& c) {
    return jsontext([&](textwriter& w) {
        w.StartObject();
        for (auto [name, value] : {std::pair{"size", c.size}, {"style", c.style}}) {
            key(w, name);
            w.Uint(value);
        }
        key(w, "wndproc");
        text(w, hexfield(c.wndproc));
        key(w, "cls_extra");
        w.Uint(c.clsextra);
        key(w, "wnd_extra");
        w.Uint(c.wndextra);
        for (auto [name, value] : {std::pair{"instance", c.instance},
                                   {"icon", c.icon},
                                   {"cursor", c.cursor},
                                   {"brush", c.brush},
                                   {"menu_name", c.menuname},
                                   {"class_name", c.classname},
                                   {"small_icon", c.smallicon}}) {
            key(w, name);
            text(w, hexfield(value));
        }
        w.EndObject();
    });
}

template <class Names> std::string namestext(std::uint32_t value, const Names& names) {
    return jsontext([&](textwriter& w) {
        w.StartArray();
        w.Uint(value);
        w.StartArray();
        for (const std::string& name : names)
            text(w, name);
        w.EndArray();
        w.EndArray();
    });
}

class documentwriter {
  public:
    documentwriter(pagestream& stream, const report& model, codepage page)
        : writer_(stream), model_(model), page_(page) {}

    void write() {
        writer_.StartObject();
        key(writer_, "window_fields");
        writer_.StartArray();
        for (const char* name : windowfields)
            writer_.String(name);
        writer_.EndArray();
        key(writer_, "windows");
        writer_.StartArray();
        // Depth first without recursion: a made-up report may nest very deep.
        std::vector<std::size_t> stack(model_.toplevel.rbegin(), model_.toplevel.rend());
        while (!stack.empty()) {
            std::size_t index = stack.back();
            const window& w = model_.windows[index];
            stack.pop_back();
            writewindow(index);
            stack.insert(stack.end(), w.children.rbegin(), w.children.rend());
        }
        writer_.EndArray();
        for (auto [name, values] : {std::pair{"classes", &classes_},
                                    {"class_records", &records_},
                                    {"texts", &texts_},
                                    {"tool_fields", &toolfields_},
                                    {"styles", &styles_},
                                    {"ex_styles", &exstyles_}}) {
            key(writer_, name);
            values->write(writer_);
        }
        key(writer_, "atom_summary");
        writeatomtablesjson(writer_, surveyatoms(model_), page_);
        key(writer_, "errors");
        writer_.StartArray();
        for (const std::string& e : model_.errors)
            text(writer_, toutf8(e, page_));
        writer_.EndArray();
        key(writer_, "problems");
        writer_.StartArray();
        for (const problem& p : model_.problems) {
            writer_.StartObject();
            key(writer_, "line");
            writer_.Uint64(p.line);
            key(writer_, "text");
            text(writer_, toutf8(p.text, page_));
            writer_.EndObject();
        }
        writer_.EndArray();
        key(writer_, "processes");
        if (model_.hasprocesses)
            extendedjson::processes(writer_, model_);
        else
            writer_.Null();
        key(writer_, "snapshot");
        if (model_.hassnapshot)
            extendedjson::snapshot(writer_, model_);
        else
            writer_.Null();
        writer_.EndObject();
    }

  private:
    // A text met before is known by itself, without its JSON text made again.
    void textindex(const std::string& utf8) {
        auto found = textindices_.find(utf8);
        if (found == textindices_.end()) {
            std::size_t index = texts_.index(jsontext([&](textwriter& w) { text(w, utf8); }));
            found = textindices_.emplace(utf8, index).first;
        }
        writer_.Uint64(found->second);
    }

    // A class record met before is known by its fields.
    std::size_t recordindex(const classinfo& c) {
        const std::uint64_t fields[] = {c.size,     c.style,    c.wndproc,   c.clsextra,
                                        c.wndextra, c.instance, c.icon,      c.cursor,
                                        c.brush,    c.menuname, c.classname, c.smallicon};
        std::string key(reinterpret_cast<const char*>(fields), sizeof fields);
        auto found = recordindices_.find(key);
        if (found == recordindices_.end())
            found =
                recordindices_.emplace(std::move(key), records_.index(classrecordtext(c))).first;
        return found->second;
    }

    // The names of a style value, in their table once.
    template <class Names>
    void styleindex(table& names, std::unordered_set<std::uint32_t>& seen, std::uint32_t value,
                    Names of) {
        if (seen.insert(value).second)
            names.index(namestext(value, of(value)));
    }

    void extra(const extrabytes& bytes) {
        if (bytes.present)
            text(writer_, hexstring(bytevector(bytes.bytes.begin(), bytes.bytes.end())));
        else
            writer_.Null();
    }

    void info(const windowinfo& i) {
        writer_.StartArray();
        writer_.Uint(i.size);
        for (const rectangle* r : {&i.window, &i.client})
            for (std::int32_t side : {r->left, r->top, r->right, r->bottom})
                writer_.Int(side);
        for (std::uint32_t unit : {i.style, i.exstyle, i.status, i.borderx, i.bordery})
            writer_.Uint(unit);
        writer_.Uint(i.atom);
        writer_.Uint(i.creatorversion);
        writer_.EndArray();
        styleindex(styles_, styleseen_, i.style, stylenames);
        styleindex(exstyles_, exstyleseen_, i.exstyle, exstylenames);
    }

    void writewindow(std::size_t index) {
        const window& w = model_.windows[index];
        const windowfacts& f = model_.facts[index];
        writer_.StartArray();
        text(writer_, handletext(w.handle));
        writer_.Uint(w.pid);
        writer_.Uint(w.tid);
        extendedjson::optionaltext(writer_, f.hasansititle, f.ansititle);
        writer_.Uint64(classes_.index(classjson(w, f, page_)));
        if (w.hasmodule)
            textindex(toutf8(w.module, page_));
        else
            writer_.Null();
        if (w.haswindowinfo)
            info(w.info);
        else
            writer_.Null();
        if (w.hasclassinfo)
            writer_.Uint64(recordindex(w.cls));
        else
            writer_.Null();
        extra(w.wndextra);
        extra(w.clsextra);
        std::vector<std::string> fields = toolprocessfields(w);
        if (fields.empty())
            writer_.Null();
        else
            writer_.Uint64(toolfields_.index(jsontext([&](textwriter& out) {
                out.StartArray();
                for (const std::string& field : fields)
                    text(out, field);
                out.EndArray();
            })));
        writer_.StartArray();
        for (const property& p : w.properties) {
            writer_.StartArray();
            text(writer_, toutf8(p.name, page_));
            text(writer_, toutf8(p.value, page_));
            writer_.Uint(static_cast<unsigned>(p.kind));
            writer_.Uint(p.nameform == namekind::atom ? 1 : 0);
            writer_.Uint(p.cut ? 1 : 0);
            writer_.EndArray();
        }
        writer_.EndArray();
        writer_.StartArray();
        for (const std::string& e : w.errors)
            textindex(toutf8(e, page_));
        writer_.EndArray();
        writer_.Uint64(w.listings);
        writer_.Uint64(w.firstline);
        writer_.Uint64(w.children.size());
        if (f.hasprocess)
            writer_.Uint64(f.process);
        else
            writer_.Null();
        extendedjson::optionaltext(writer_, f.owner != 0, handletext(f.owner));
        writer_.Uint((f.visible ? 1u : 0u) | (f.minimized ? 2u : 0u) | (f.maximized ? 4u : 0u) |
                     (f.enabled ? 8u : 0u) | (f.onmap ? 0u : 16u));
        extendedjson::optionaltext(writer_, f.hasunicodetitle, f.unicodetitle);
        if (w.hasstate && w.state.hasnormal) {
            writer_.StartArray();
            for (std::int32_t side : {w.state.normal.left, w.state.normal.top, w.state.normal.right,
                                      w.state.normal.bottom})
                writer_.Int(side);
            writer_.EndArray();
        } else {
            writer_.Null();
        }
        extendedjson::optionaltext(writer_, f.hastitle, f.title);
        if (f.hasclassname)
            textindex(f.classname);
        else
            writer_.Null();
        writer_.Uint64(f.zorder);
        writer_.EndArray();
    }

    rapidjson::Writer<pagestream> writer_;
    const report& model_;
    codepage page_;
    table classes_, records_, texts_, toolfields_, styles_, exstyles_;
    std::unordered_map<std::string, std::size_t> textindices_, recordindices_;
    std::unordered_set<std::uint32_t> styleseen_, exstyleseen_;
};

} // namespace

void writepagedocument(std::ostream& out, const report& model, codepage page, bool embedded) {
    pagestream stream(out, embedded);
    documentwriter(stream, model, page).write();
    stream.finish();
}

std::string pagedocument(const report& model, codepage page) {
    std::ostringstream out;
    writepagedocument(out, model, page, false);
    return out.str();
}

} // namespace deskreport
