// The model as one JSON document, written as it goes with RapidJSON's writers: window by
// window, depth first with an explicit stack, never through a document tree of the whole
// snapshot.
#include "report/indentedwriter.h"
#include "report/json.h"
#include "report/jsonstream.h"

#include "report/classjson.h"

#include "text/text.h"

#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>
#include <ostream>

namespace deskreport {

namespace {

// The switch names every kind without a default, so a compiler can warn when a new kind is added
// but not handled here. The strings go into the "kind" member of each property.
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
    // Reached only by a value outside the kinds named above; without it such a value would run off
    // the end of the function.
    return "number";
}

// An empty list also counts as all zero, so extra bytes that are present but of length 0 set their
// bit in `toolprocessbits`.
bool allzero(const extrabytes& extra) {
    for (unsigned char b : extra.bytes)
        if (b != 0)
            return false;
    return true;
}

// Ors all the bytes together, so the top bit of `high` is set exactly when some byte is 0x80 or
// more: 0x41 and 0xc3 give 0xc3, which fails the test. Empty input counts as ASCII.
bool ascii(std::string_view bytes) {
    unsigned char high = 0;
    for (char c : bytes)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

// The names of the last style value asked for: siblings mostly share their styles, and the
// names are the same list for the same value.
class stylecache {
  public:
    // The value alone is compared, not `of`, so one cache must be used with one naming function
    // throughout. The reference returned holds only until the next call with another value, which
    // replaces the list.
    const std::vector<std::string>& names(std::uint32_t style,
                                          std::vector<std::string> (*of)(std::uint32_t)) {
        if (!known_ || style != style_) {
            names_ = of(style);
            style_ = style;
            known_ = true;
        }
        return names_;
    }

  private:
    // Needed because 0 is a real style value and also what `style_` starts with: without the flag,
    // a first request for style 0 would get the empty list without `of` being called.
    bool known_ = false;
    std::uint32_t style_ = 0;
    std::vector<std::string> names_;
};

// Which records of a window hold the tool's own process's values, as bits: 1 the class
// record, 2 the window's extra bytes, 4 the class's.
unsigned toolprocessbits(const window& w) {
    // The class is looked up without an instance, so the record is the tool's own process's
    // copy of a system class: its window procedure and instance are the tool's. The window
    // record is all that the system writes; the bytes behind it stay the tool's own zero fill.
    return (w.hasclassinfo ? 1u : 0u) | (w.wndextra.present && allzero(w.wndextra) ? 2u : 0u) |
           (w.clsextra.present && allzero(w.clsextra) ? 4u : 0u);
}

// The fields of those records, for each set of bits, made once.
const std::vector<std::string>& toolfields(unsigned bits) {
    // A function-local static is built on the first call, and the language makes that safe between
    // threads. Later calls only index it, so no strings are built per window.
    static const std::vector<std::vector<std::string>> lists = [] {
        std::vector<std::vector<std::string>> all(8);
        for (unsigned b = 0; b < 8; ++b) {
            // This assignment replaces the whole list, so it has to come before the two appends.
            // Bits 5, for example, give the three class record names and then "cls_extra".
            if (b & 1)
                all[b] = {"class_info", "class_info.wndproc", "class_info.instance"};
            if (b & 2)
                all[b].emplace_back("wnd_extra");
            if (b & 4)
                all[b].emplace_back("cls_extra");
        }
        return all;
    }();
    // `bits` must be below 8, which holds for what `toolprocessbits` returns, as it sets no bits
    // but 1, 2 and 4.
    return lists[bits];
}

// The members of the document in the order that readers of it know.
template <class writer> class reportwriter {
  public:
    // Only references to the writer, stream and model are kept, so all three must outlive this
    // object. The writer has to write to the same stream, because the methods here drain that
    // stream between windows.
    reportwriter(writer& w, jsonstream& stream, const report& model, codepage page)
        : w_(w), stream_(stream), model_(model), page_(page) {}

    // Each optional part keeps its key and gets null when the report lacks it, so a reader finds
    // the same top-level members in every document.
    void document() {
        w_.StartObject();
        key("schema");
        w_.Uint(jsonschema);
        key("windows");
        w_.StartArray();
        // Only top-level windows start a tree; the others are reached through their parents'
        // `children` lists.
        for (std::size_t top : model_.toplevel)
            tree(top);
        w_.EndArray();
        // The pairs hold pointers because the elements of a braced list are copies; with the
        // tables themselves, both would be copied whole.
        for (auto [name, table] : {std::pair{"local_atoms", &model_.localatoms},
                                   std::pair{"global_atoms", &model_.globalatoms}}) {
            key(name);
            atoms(*table);
        }
        key("user_atoms");
        if (model_.hasuseratoms)
            atoms(model_.useratoms);
        else
            w_.Null();
        key("processes");
        if (model_.hasprocesses)
            extendedjson::processes(w_, model_);
        else
            w_.Null();
        key("snapshot");
        if (model_.hassnapshot)
            extendedjson::snapshot(w_, model_);
        else
            w_.Null();
        key("errors");
        texts(model_.errors);
        key("problems");
        w_.StartArray();
        for (const problem& p : model_.problems) {
            w_.StartObject();
            key("line");
            w_.Uint64(p.line);
            key("text");
            // The text of a problem is decoded as UTF-8 whatever code page the caller chose,
            // unlike the strings that pass through `utf8`.
            text(toutf8(p.text, codepage::utf8));
            w_.EndObject();
        }
        w_.EndArray();
        key("window_count");
        w_.Uint64(model_.windows.size());
        key("lines");
        w_.Uint64(model_.lines);
        w_.EndObject();
    }

    // One window's members without its children.
    void single(std::size_t index) {
        // `members` leaves the window's object open, so it is closed here. No "children" key is
        // written in this form.
        members(index);
        w_.EndObject();
        stream_.drain();
    }

  private:
    void atoms(const std::vector<atom>& table) {
        w_.StartArray();
        for (const atom& a : table) {
            w_.StartObject();
            key("index");
            w_.Uint(a.index);
            key("name");
            utf8(a.name);
            w_.EndObject();
        }
        w_.EndArray();
    }

    // A window and all below it, depth first: each window on the stack waits for its next
    // child, and closes its children and itself after the last one.
    void tree(std::size_t top) {
        struct pending {
            std::size_t window;
            std::size_t next;
        };
        // The stack lives on the heap, so deep nesting of windows cannot exhaust the call stack.
        // For a window A with children B and C the order is: open A, open B, close B, open C,
        // close C, close A.
        std::vector<pending> stack;
        open(top);
        stack.push_back({top, 0});
        while (!stack.empty()) {
            pending& at = stack.back();
            const std::vector<std::size_t>& children = model_.windows[at.window].children;
            // All children are out, so this ends the array that `open` began and then the object
            // that `members` began. A window without children gets here on its first turn and
            // shows an empty array.
            if (at.next == children.size()) {
                w_.EndArray();
                w_.EndObject();
                stack.pop_back();
                continue;
            }
            // `next` must advance before the push below: `push_back` may move the stack's
            // elements, after which `at` no longer refers to anything.
            std::size_t child = children[at.next++];
            open(child);
            stack.push_back({child, 0});
        }
        stream_.drain();
    }

    // A window's members up to its list of children, which is left open.
    void open(std::size_t index) {
        members(index);
        key("children");
        w_.StartArray();
    }

    // Writes everything but the children and leaves the object open, so each caller must end it:
    // `single` at once, `tree` after the last child. `facts` is read at the same index as
    // `windows`, so the two lists must run in parallel.
    void members(std::size_t index) {
        const window& w = model_.windows[index];
        const windowfacts& f = model_.facts[index];
        stream_.drain();
        w_.StartObject();
        key("handle");
        handle(w.handle);
        key("pid");
        w_.Uint(w.pid);
        key("tid");
        w_.Uint(w.tid);
        key("title");
        // The titles and the process name come from the facts and go out without decoding, so they
        // must be UTF-8 already. Strings taken from the window record itself, such as the module,
        // pass through `utf8` and the chosen code page.
        optionaltext(f.hasansititle, f.ansititle);
        key("display_title");
        optionaltext(f.hastitle, f.title);
        key("class");
        extendedjson::classobject(w_, w, f, page_);
        key("module");
        optionalutf8(w.hasmodule, w.module);
        if (w.haswindowinfo) {
            const windowinfo& i = w.info;
            key("window_rect");
            rect(i.window);
            key("client_rect");
            rect(i.client);
            key("style");
            w_.Uint(i.style);
            key("ex_style");
            w_.Uint(i.exstyle);
            key("styles");
            // Each cache stays tied to its own naming function. The list is written out before the
            // cache is asked again, so the reference is still good.
            texts(styles_.names(i.style, stylenames));
            key("ex_styles");
            texts(exstyles_.names(i.exstyle, exstylenames));
            key("window_info");
            w_.StartObject();
            numbers({{"size", i.size},
                     {"status", i.status},
                     {"border_x", i.borderx},
                     {"border_y", i.bordery},
                     {"atom", i.atom},
                     {"creator_version", i.creatorversion}});
            w_.EndObject();
        } else {
            // Without the record the same keys are still written, with null for single values and,
            // below, empty arrays for the name lists, so a reader can loop over the names without
            // a test for null.
            for (const char* name :
                 {"window_rect", "client_rect", "style", "ex_style", "window_info"}) {
                key(name);
                w_.Null();
            }
            for (const char* name : {"styles", "ex_styles"}) {
                key(name);
                w_.StartArray();
                w_.EndArray();
            }
        }
        key("class_info");
        if (w.hasclassinfo)
            classinfo(w.cls);
        else
            w_.Null();
        key("wnd_extra");
        extra(w.wndextra);
        key("cls_extra");
        extra(w.clsextra);
        key("tool_process_fields");
        // Tells a reader which of the members written above hold values of the tool's own process
        // rather than of the window's.
        texts(toolfields(toolprocessbits(w)));
        key("properties");
        w_.StartArray();
        for (const property& p : w.properties) {
            w_.StartObject();
            key("name");
            utf8(p.name);
            key("name_kind");
            text(p.nameform == namekind::atom ? "atom" : "text");
            key("value");
            utf8(p.value);
            key("kind");
            text(kindname(p.kind));
            // "cut" is written only when true; a missing key means that the value is whole.
            if (p.cut) {
                key("cut");
                w_.Bool(true);
            }
            w_.EndObject();
        }
        w_.EndArray();
        key("errors");
        w_.StartArray();
        for (const std::string& e : w.errors)
            utf8(e);
        w_.EndArray();
        key("parent");
        // Handle 0 stands for no parent and becomes null rather than "00000000"; the owner below
        // is treated the same way.
        if (w.parent)
            handle(w.parent);
        else
            w_.Null();
        key("owner");
        if (f.owner != 0)
            handle(f.owner);
        else
            w_.Null();
        key("owned");
        w_.StartArray();
        // `owned` holds indices into the window list, not handles, so each one is looked up to get
        // the handle to write.
        for (std::size_t owned : f.owned)
            handle(model_.windows[owned].handle);
        w_.EndArray();
        key("process");
        optionaltext(f.hasprocess, f.processname);
        for (auto [name, value] : {std::pair{"visible", f.visible},
                                   {"minimized", f.minimized},
                                   {"maximized", f.maximized},
                                   {"enabled", f.enabled}}) {
            key(name);
            w_.Bool(value);
        }
        key("unicode_title");
        optionaltext(f.hasunicodetitle, f.unicodetitle);
        key("title_cut");
        // The state is consulted only if `hasstatefacts` allows it; otherwise the member is false,
        // not null.
        w_.Bool(hasstatefacts(w) && w.state.titlecut);
        key("gone");
        w_.Bool(f.gone);
        key("normal_rect");
        optionalrect(w.hasstate && w.state.hasnormal, w.state.normal);
        numbers({{"depth", w.depth}, {"listings", w.listings}, {"line", w.firstline}});
    }

    // The word `struct` is needed: inside this class the plain name `classinfo` means this method,
    // which hides the type.
    void classinfo(const struct classinfo& c) {
        w_.StartObject();
        numbers({{"size", c.size},
                 {"style", c.style},
                 {"wndproc", c.wndproc},
                 {"cls_extra", c.clsextra},
                 {"wnd_extra", c.wndextra},
                 {"instance", c.instance},
                 {"icon", c.icon},
                 {"cursor", c.cursor},
                 {"brush", c.brush},
                 {"menu_name", c.menuname},
                 {"class_name", c.classname},
                 {"small_icon", c.smallicon}});
        w_.EndObject();
    }

    // Members that are unsigned numbers, in order.
    void numbers(std::initializer_list<std::pair<std::string_view, std::uint64_t>> members) {
        // Every value is widened to 64 bits by the list's element type, so fields of different
        // widths can share one call.
        for (auto [name, value] : members) {
            key(name);
            w_.Uint64(value);
        }
    }

    void optionalrect(bool present, const rectangle& r) {
        extendedjson::optionalrect(w_, present, r);
    }
    void rect(const rectangle& r) { extendedjson::rect(w_, r); }

    void extra(const extrabytes& bytes) {
        // Absent bytes give null, while bytes that are present but empty give an object with size
        // 0, so the two cases stay apart.
        if (!bytes.present) {
            w_.Null();
            return;
        }
        w_.StartObject();
        key("size");
        w_.Uint64(bytes.bytes.size());
        key("bytes");
        text(hexstring(bytes.bytes));
        w_.EndObject();
    }

    void texts(const std::vector<std::string>& list) {
        w_.StartArray();
        for (const std::string& item : list)
            utf8(item);
        w_.EndArray();
    }

    // A handle as `handletext` gives it, eight lower-case hex digits, made in place.
    void handle(std::uint32_t value) {
        // Filled from the last digit backwards, taking the low four bits each time: 0x1a2b gives
        // "00001a2b". There is no closing zero, so the length must go along with the pointer.
        char digits[8];
        for (int i = 7; i >= 0; --i, value >>= 4)
            digits[i] = "0123456789abcdef"[value & 15];
        text(std::string_view(digits, sizeof digits));
    }

    // The length is passed explicitly because a view need not end in a zero. The same holds for
    // `text`.
    void key(std::string_view name) {
        w_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    }
    void text(std::string_view value) {
        w_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    // ASCII is the same in every code page: it goes out as it is, without a decoded copy.
    void utf8(std::string_view bytes) {
        if (ascii(bytes))
            text(bytes);
        else
            text(toutf8(bytes, page_));
    }
    // A present but empty text is written as "", so only a missing one becomes null.
    void optionaltext(bool present, std::string_view value) {
        if (present)
            text(value);
        else
            w_.Null();
    }
    void optionalutf8(bool present, std::string_view bytes) {
        if (present)
            utf8(bytes);
        else
            w_.Null();
    }

    writer& w_;
    jsonstream& stream_;
    const report& model_;
    codepage page_;
    // Two caches, because a window asks for both values in turn; a shared one would be refilled on
    // each request and could mix up the two kinds of names.
    stylecache styles_, exstyles_;
};

} // namespace

// Returns a copy of the shared list, which the caller may change freely.
std::vector<std::string> toolprocessfields(const window& w) {
    return toolfields(toolprocessbits(w));
}

void writereportjson(std::ostream& out, const report& model, codepage page, jsonlayout layout) {
    jsonstream stream(out);
    // The two writers are different types, so the layout is chosen once here and `reportwriter` is
    // instantiated for each. The stream is declared before the writer and therefore outlives it.
    if (layout == jsonlayout::compact) {
        rapidjson::Writer<jsonstream> w(stream);
        reportwriter<rapidjson::Writer<jsonstream>>(w, stream, model, page).document();
    } else {
        indentedwriter w(stream);
        reportwriter<indentedwriter>(w, stream, model, page).document();
    }
}

// `windows` holds indices into the model's window list, and each must be in range. They are
// written in the order given, a repeated index twice, and an empty list gives an empty array.
void writewindowsjson(std::ostream& out, const report& model,
                      const std::vector<std::size_t>& windows, codepage page) {
    jsonstream stream(out);
    indentedwriter w(stream);
    reportwriter<indentedwriter> writer(w, stream, model, page);
    w.StartArray();
    for (std::size_t index : windows)
        writer.single(index);
    w.EndArray();
    // The line end is put straight into the stream because it lies outside the JSON value; the
    // flush has to follow it.
    stream.Put('\n');
    stream.Flush();
}

} // namespace deskreport
