// `desksnap-view atoms --json`: the survey of the atom tables, written as it goes with
// RapidJSON's writer; a full table gives 16,384 atoms, each with its users.
#include "report/atoms.h"
#include "report/atomtablesjson.h"
#include "report/jsonstream.h"

#include <rapidjson/prettywriter.h>

namespace deskreport {

// Writes the survey as one JSON object in a single pass, the table summaries first and then each
// atom with its uses. The writer emits text as it is called, so keys, values and closing calls
// must keep this order.
void writeatomsjson(std::ostream& out, const atomsurvey& survey, codepage page) {
    jsonstream stream(out);
    rapidjson::PrettyWriter<jsonstream> w(stream);
    w.SetIndent(' ', 1);
    // The length is passed along, so a NUL inside a name does not cut it short.
    auto text = [&](std::string_view value) {
        w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    auto utf8 = [&](std::string_view bytes) { text(toutf8(bytes, page)); };
    w.StartObject();
    w.Key("tables");
    writeatomtablesjson(w, survey, page);
    w.Key("atoms");
    w.StartArray();
    for (const atomrecord& a : survey.atoms) {
        w.StartObject();
        w.Key("table");
        w.String(atomtablename(a.table));
        w.Key("index");
        w.Uint(a.index);
        w.Key("name");
        utf8(a.name);
        w.Key("shape");
        utf8(a.shape);
        w.Key("used_by");
        w.StartArray();
        for (const atomuse& u : a.usedby) {
            w.StartObject();
            w.Key("how");
            w.String(atomusename(u.how));
            w.Key("window");
            // A use found through an id inside the atom's name has window 0: it points to a
            // process only.
            if (u.window != 0)
                text(handletext(u.window));
            else
                w.Null();
            w.Key("pid");
            w.Uint(u.pid);
            w.Key("process");
            std::string name = processname(survey, u.pid);
            // Empty when the survey lists no process with this pid, or one without a name.
            if (name.empty())
                w.Null();
            else
                text(toutf8(name, codepage::utf8));
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        stream.drain();
    }
    w.EndArray();
    w.EndObject();
    // The newline goes to `out` directly, so the stream's text must get there first.
    stream.Flush();
    out << '\n';
}

} // namespace deskreport
