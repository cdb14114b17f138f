// The extended report's processes and snapshot as JSON, through any RapidJSON writer: the one
// form that `desksnap-view json` and the page's document share. Internal to the reader.
#pragma once

#include "report/report.h"

#include <rapidjson/rapidjson.h>

#include <cstring>
#include <string_view>

namespace deskreport::extendedjson {

template <class Writer> void key(Writer& w, const char* name) {
    w.Key(name, static_cast<rapidjson::SizeType>(std::strlen(name)));
}

template <class Writer> void text(Writer& w, std::string_view value) {
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

template <class Writer> void optionaltext(Writer& w, bool present, std::string_view value) {
    if (present)
        text(w, value);
    else
        w.Null();
}

// A wide text, its units of no pair as U+FFFD: JSON allows them as escapes, but many of its
// readers refuse them.
template <class Writer> void optionalwide(Writer& w, bool present, const quotedwide& quoted) {
    if (present)
        text(w, widetext(quoted));
    else
        w.Null();
}

template <class Writer> void optionalnumber(Writer& w, bool present, std::uint32_t value) {
    if (present)
        w.Uint(value);
    else
        w.Null();
}

template <class Writer> void rect(Writer& w, const rectangle& r) {
    w.StartObject();
    const std::pair<const char*, std::int32_t> sides[] = {
        {"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
    for (auto [name, value] : sides) {
        key(w, name);
        w.Int(value);
    }
    w.EndObject();
}

template <class Writer> void optionalrect(Writer& w, bool present, const rectangle& r) {
    if (present)
        rect(w, r);
    else
        w.Null();
}

// [{"pid", "parent", "threads", "session", "bits", "name", "image"}...]
template <class Writer> void processes(Writer& w, const report& model) {
    w.StartArray();
    for (const processentry& p : model.processes) {
        w.StartObject();
        for (auto [name, value] :
             {std::pair{"pid", p.pid}, {"parent", p.parent}, {"threads", p.threads}}) {
            key(w, name);
            w.Uint(value);
        }
        key(w, "session");
        optionalnumber(w, p.hassession, p.session);
        key(w, "bits");
        optionalnumber(w, p.bits != 0, p.bits);
        key(w, "name");
        optionalwide(w, true, p.name);
        key(w, "image");
        optionalwide(w, p.hasimage, p.image);
        w.EndObject();
    }
    w.EndArray();
}

// {"tool", "version", "time", "host", "session", "os", "codepage", "oem_codepage", "screen",
//  "monitors": [{"rect", "work", "primary"}...]}, each null where the report has no value.
template <class Writer> void snapshot(Writer& w, const report& model) {
    const snapshotinfo& s = model.snapshot;
    w.StartObject();
    key(w, "tool");
    optionaltext(w, s.hastool, s.tool);
    key(w, "version");
    optionaltext(w, s.hastool, s.version);
    key(w, "time");
    optionaltext(w, s.hastime, s.time);
    key(w, "host");
    optionalwide(w, s.hashost, s.host);
    key(w, "session");
    optionalnumber(w, s.hassession, s.session);
    key(w, "os");
    optionaltext(w, s.hasos, s.os);
    key(w, "codepage");
    optionalnumber(w, s.hascodepages, model.snapshotcodepage);
    key(w, "oem_codepage");
    optionalnumber(w, s.hascodepages, s.oemcodepage);
    key(w, "screen");
    optionalrect(w, s.hasscreen, s.screen);
    key(w, "monitors");
    w.StartArray();
    for (const monitor& m : s.monitors) {
        w.StartObject();
        key(w, "rect");
        optionalrect(w, m.read, m.rect);
        key(w, "work");
        optionalrect(w, m.read, m.work);
        key(w, "primary");
        if (m.read)
            w.Bool(m.primary);
        else
            w.Null();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

} // namespace deskreport::extendedjson
