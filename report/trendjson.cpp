// The trend as JSON, streamed with RapidJSON: for `trend --json`, and embedded in the trend's
// page.
#include "report/jsonstream.h"
#include "report/pagestream.h"
#include "report/pagetemplate.h"
#include "report/trend.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <ostream>

namespace deskreport {

namespace {

// Writes the whole trend as one JSON object, through whichever RapidJSON writer it is given, so
// that the indented, the compact and the embedded form have the same content. The functions below
// differ only in the stream and writer they set up around it. Values go out as they are met, so
// the order of the calls is the order in the output, and each Start needs its End.
template <class Writer> void writedocument(Writer& w, const trend& t, codepage page) {
    // The length is passed along, so the text needs no terminating zero and may contain one.
    auto text = [&](std::string_view value) {
        w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    auto counts = [&](const std::vector<std::size_t>& values) {
        w.StartArray();
        for (std::size_t v : values)
            w.Uint64(v);
        w.EndArray();
    };
    w.StartObject();
    w.Key("snapshots");
    w.StartArray();
    for (const trendsnapshot& s : t.snapshots) {
        w.StartObject();
        w.Key("source");
        // Source and time are read as UTF-8, whereas shape and example below are the report's
        // bytes and need its code page.
        text(toutf8(s.source, codepage::utf8));
        w.Key("index");
        w.Uint64(s.index);
        w.Key("time");
        if (s.time.empty())
            w.Null();
        else
            text(toutf8(s.time, codepage::utf8));
        w.EndObject();
    }
    w.EndArray();
    w.Key("tables");
    w.StartObject();
    for (const trendtable& table : t.tables) {
        w.Key(atomtablename(table.table));
        w.StartObject();
        w.Key("counts");
        counts(table.counts);
        w.EndObject();
    }
    w.EndObject();
    w.Key("groups");
    w.StartArray();
    for (const trendgroup& g : t.groups) {
        w.StartObject();
        w.Key("table");
        w.String(atomtablename(g.table));
        w.Key("shape");
        text(toutf8(g.shape, page));
        w.Key("example");
        text(toutf8(g.example, page));
        w.Key("counts");
        counts(g.counts);
        w.Key("growth");
        w.Int64(g.growth);
        w.Key("per_hour");
        // A missing rate is written as null, so that it can't be mistaken for a rate of 0.
        if (g.perhour)
            w.Double(*g.perhour);
        else
            w.Null();
        w.Key("rising");
        w.Bool(g.rising);
        w.Key("processes");
        w.StartArray();
        for (std::uint32_t pid : g.pids) {
            w.StartObject();
            w.Key("pid");
            w.Uint(pid);
            w.Key("name");
            // A pid without an entry among the processes stays in the list, with null for its
            // name.
            auto named = std::find_if(t.processes.begin(), t.processes.end(),
                                      [&](const processentry& p) { return p.pid == pid; });
            if (named == t.processes.end())
                w.Null();
            else
                text(widetext(named->name));
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    // The same limit from which the text form works out when a table is full.
    w.Key("string_atom_limit");
    w.Uint64(stringatomlimit);
    w.EndObject();
}

} // namespace

void writetrendjson(std::ostream& out, const trend& t, codepage page, bool compact) {
    jsonstream stream(out);
    if (compact) {
        rapidjson::Writer<jsonstream> w(stream);
        writedocument(w, t, page);
    } else {
        rapidjson::PrettyWriter<jsonstream> w(stream);
        w.SetIndent(' ', 1);
        // Keeps the numbers of a counts array on one line instead of one line each.
        w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
        writedocument(w, t, page);
    }
    // The newline goes straight to out, past the stream, so the stream is flushed first to keep
    // the order.
    stream.Flush();
    out << '\n';
}

void writetrendpage(std::ostream& out, const trend& t, codepage page) {
    out << trendbefore;
    {
        // The block ends the writer and the stream before the rest of the page is written, so
        // nothing they do on destruction can land after it.
        pagestream stream(out, true);
        rapidjson::Writer<pagestream> w(stream);
        writedocument(w, t, page);
    }
    out << trendafter;
}

} // namespace deskreport
