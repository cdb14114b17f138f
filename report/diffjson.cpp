// `desksnap-view diff --json`: the changes written as they go with RapidJSON's writer, each
// change its mark and kind, then the members of its facts in the order readers know.
#include "report/diff.h"
#include "report/jsonstream.h"

#include <rapidjson/prettywriter.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace deskreport {

namespace {

// The stream of the diff's document, whose control characters have always been escaped with
// lowercase hex digits ("\u001f"): RapidJSON writes them uppercase, so the four digits after
// "\u" are lowered on their way through. Outside strings no backslash occurs, and a backslash
// inside one is always the start of an escape or the escaped backslash itself.
class lowerhexstream {
  public:
    using Ch = char;
    explicit lowerhexstream(jsonstream& out) : out_(out) {}
    void Put(char c) {
        if (hexleft_ > 0) {
            --hexleft_;
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c - 'A' + 'a');
        } else if (escaped_) {
            escaped_ = false;
            if (c == 'u')
                hexleft_ = 4;
        } else if (c == '\\') {
            escaped_ = true;
        }
        out_.Put(c);
    }
    void Flush() { out_.Flush(); }

  private:
    jsonstream& out_;
    bool escaped_ = false;
    int hexleft_ = 0;
};

using writer = rapidjson::PrettyWriter<lowerhexstream>;

void member(writer& w, const char* key, std::string_view value) {
    w.Key(key);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// A text that may be unknown: null then.
void nullable(writer& w, const char* key, const std::optional<std::string>& value) {
    if (value) {
        member(w, key, *value);
        return;
    }
    w.Key(key);
    w.Null();
}

// "old" and "new": the two sides of a change.
void sides(writer& w, const std::string& old, const std::string& now) {
    member(w, "old", old);
    member(w, "new", now);
}

void fields(writer& w, const std::vector<changedfield>& changed) {
    w.Key("fields");
    w.StartArray();
    for (const changedfield& f : changed) {
        w.StartObject();
        member(w, "field", f.field);
        sides(w, f.old, f.now);
        w.EndObject();
    }
    w.EndArray();
}

void atom(writer& w, const atomseen& a) {
    w.Key("index");
    w.Uint(a.index);
    member(w, "name", a.name);
}

void pid(writer& w, std::uint32_t value) {
    w.Key("pid");
    w.Uint(value);
}

// The members of each kind of facts, after the change's mark and kind.
struct factswriter {
    writer& w;
    void operator()(const windowseen& f) const {
        member(w, "handle", handletext(f.handle));
        nullable(w, "class", f.classname);
        nullable(w, "title", f.title);
        nullable(w, "parent",
                 f.parent ? std::optional<std::string>(handletext(f.parent)) : std::nullopt);
    }
    void operator()(const windowchanged& f) const {
        member(w, "handle", handletext(f.handle));
        fields(w, f.fields);
    }
    void operator()(const propertyseen& f) const {
        member(w, "handle", handletext(f.handle));
        member(w, "name", f.name);
        member(w, "value", f.value);
    }
    void operator()(const propertychanged& f) const {
        member(w, "handle", handletext(f.handle));
        member(w, "name", f.name);
        sides(w, f.old, f.now);
    }
    void operator()(const processseen& f) const {
        pid(w, f.pid);
        member(w, "name", f.name);
    }
    void operator()(const processchanged& f) const {
        pid(w, f.pid);
        fields(w, f.fields);
    }
    void operator()(const atomseen& f) const { atom(w, f); }
    void operator()(const atomgroup& f) const {
        member(w, "shape", f.shape);
        w.Key("count");
        w.Uint64(f.count);
        w.Key("example");
        w.StartObject();
        atom(w, f.example);
        w.EndObject();
    }
};

} // namespace

void writediffjson(std::ostream& out, const std::vector<change>& changes) {
    jsonstream stream(out);
    lowerhexstream lowered(stream);
    writer w(lowered);
    w.SetIndent(' ', 1);
    w.StartObject();
    w.Key("schema");
    w.Int(diffschema);
    w.Key("changes");
    w.StartArray();
    for (const change& c : changes) {
        w.StartObject();
        member(w, "mark", std::string_view(&c.mark, 1));
        member(w, "what", c.what);
        std::visit(factswriter{w}, c.facts);
        w.EndObject();
        stream.drain();
    }
    w.EndArray();
    w.EndObject();
    lowered.Put('\n');
    lowered.Flush();
}

} // namespace deskreport
