// A window's class as a JSON object, through any RapidJSON writer: the one form that
// `desksnap-view json` and the page's document share. Internal to the reader.
//   {"atom", "name", "unicode_name", "plain_name", "common_name", "named_from",
//    "name_atom" (when the record named the class by an atom), "placeholder" (when the
//    report has one in place of the class)}
#pragma once

#include "report/extendedjson.h"

namespace deskreport::extendedjson {

template <class Writer>
void classobject(Writer& w, const window& window, const windowfacts& facts, codepage page) {
    const windowclass& cls = window.classname;
    w.StartObject();
    key(w, "atom");
    optionalnumber(w, cls.hasatom, cls.atom);
    key(w, "name");
    optionaltext(w, cls.hasname, cls.hasname ? toutf8(cls.name, page) : std::string());
    // GetClassNameW's name of the extended report; the name without an activation context's
    // version; the common name of a built-in class named by number.
    key(w, "unicode_name");
    optionalwide(w, window.hasstate && window.state.hasclass, window.state.classname);
    key(w, "plain_name");
    optionaltext(w, facts.hasplainname, facts.plainname);
    key(w, "common_name");
    optionaltext(w, facts.commonclassname != nullptr,
                 facts.commonclassname != nullptr ? facts.commonclassname : "");
    key(w, "named_from");
    if (cls.source == classsource::classinfo)
        text(w, "class_info");
    else if (cls.source == classsource::globalatoms)
        text(w, "global_atoms");
    else
        w.Null();
    if (cls.hasnameatom) {
        key(w, "name_atom");
        w.Uint(cls.nameatom);
    }
    if (!cls.placeholder.empty()) {
        key(w, "placeholder");
        text(w, cls.placeholder);
    }
    w.EndObject();
}

} // namespace deskreport::extendedjson
