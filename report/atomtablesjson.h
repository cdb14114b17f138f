// The atom tables of a survey as JSON, one form for every document that has them: `atoms
// --json` and the snapshot page's `atom_summary`. For any of RapidJSON's writers.
#pragma once

#include "report/atoms.h"

#include <rapidjson/rapidjson.h>

#include <string>
#include <string_view>

namespace deskreport {

// {"how", "pid", "process"}: who uses atoms of a group, and how; `process` empty: null.
template <class Writer>
void writeatomuserjson(Writer& w, const atomuser& u, std::string_view process) {
    w.StartObject();
    w.Key("how");
    w.String(atomusename(u.how));
    w.Key("pid");
    w.Uint(u.pid);
    w.Key("process");
    if (process.empty())
        w.Null();
    else
        w.String(process.data(), static_cast<rapidjson::SizeType>(process.size()));
    w.EndObject();
}

// {NAME: {"string_atoms", "capacity", "used_percent", "integer_atoms", "groups": [{"shape",
// "count", "example", "used_by": [{"how", "pid", "process"}]}]}}: groups largest first, their
// users with the strongest evidence first; an empty `used_by` is a creator unknown.
template <class Writer>
void writeatomtablesjson(Writer& w, const atomsurvey& survey, codepage page) {
    auto text = [&](std::string_view value) {
        w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    for (const atomtablesummary& t : survey.tables) {
        w.Key(atomtablename(t.table));
        w.StartObject();
        w.Key("string_atoms");
        w.Uint64(t.strings);
        w.Key("capacity");
        w.Uint64(stringatomlimit);
        w.Key("used_percent");
        w.Double(usedpercent(t.strings));
        w.Key("integer_atoms");
        w.Uint64(t.others);
        w.Key("groups");
        w.StartArray();
        for (const shapegroup& g : t.groups) {
            w.StartObject();
            w.Key("shape");
            text(toutf8(g.shape, page));
            w.Key("count");
            w.Uint64(g.count);
            w.Key("example");
            text(toutf8(g.example, page));
            w.Key("used_by");
            w.StartArray();
            for (const atomuser& u : g.users)
                writeatomuserjson(w, u, processname(survey, u.pid));
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndObject();
}

} // namespace deskreport
