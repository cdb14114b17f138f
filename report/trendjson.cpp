// The trend as JSON, streamed with RapidJSON: for `trend --json` (one host, or one trend per
// host), and embedded in the trend's page.
#include "report/atomtablesjson.h"
#include "report/jsonstream.h"
#include "report/pagestream.h"
#include "report/pagetemplate.h"
#include "report/trend.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <functional>
#include <ostream>

namespace deskreport {

namespace {

// Streams trends as JSON through a RapidJSON writer. `document` wraps one trend in an object and
// `hosts` wraps one trend per host; both leave the shared body to `members` and close with
// `limit`. The free functions below each pair an output stream with a writer, build a
// `trendwriter` over them and make a single call to it. Where a drain function is given, it runs
// after each snapshot and each group, so text leaves in pieces instead of gathering until the end.
template <class Writer> class trendwriter {
  public:
    trendwriter(
        Writer& w, codepage page, std::function<void()> drain = [] {})
        : w_(w), page_(page), drain_(std::move(drain)) {}

    void text(std::string_view value) {
        w_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    // An absent number is written as null instead of being left out, so a reader finds the same
    // keys for each table and group.
    void maybe(const std::optional<double>& value) {
        if (value)
            w_.Double(*value);
        else
            w_.Null();
    }
    // Null marks a snapshot whose report lacks the table, which differs from a count of 0. The
    // array keeps one entry per snapshot, so position i belongs to entry i of "snapshots".
    void counts(const std::vector<std::optional<std::size_t>>& values) {
        w_.StartArray();
        for (const auto& v : values)
            if (v)
                w_.Uint64(*v);
            else
                w_.Null();
        w_.EndArray();
    }

    // The members of one trend: its snapshots, tables and groups.
    void members(const trend& t) {
        // The keys go straight into an object that the caller has opened and will close; `hosts`
        // relies on this to put "host" in front of them.
        w_.Key("snapshots");
        w_.StartArray();
        for (const trendsnapshot& s : t.snapshots) {
            w_.StartObject();
            w_.Key("source");
            text(toutf8(s.source, codepage::utf8));
            w_.Key("index");
            w_.Uint64(s.index);
            w_.Key("time");
            if (s.time.empty())
                w_.Null();
            else
                text(toutf8(s.time, codepage::utf8));
            w_.Key("host");
            // The host name is UTF-8 already and needs no conversion, unlike the shape and example
            // below, which are the report's bytes in `page_`.
            if (s.host.empty())
                w_.Null();
            else
                text(s.host);
            w_.EndObject();
            drain_();
        }
        w_.EndArray();
        w_.Key("tables");
        w_.StartObject();
        for (const trendtable& table : t.tables) {
            w_.Key(atomtablename(table.table));
            w_.StartObject();
            w_.Key("counts");
            counts(table.counts);
            w_.Key("capacity");
            w_.Uint64(table.capacity);
            w_.Key("rate_per_hour");
            maybe(table.perhour);
            w_.Key("full_in_hours");
            maybe(table.fullinhours);
            w_.Key("full_at");
            if (table.fullat)
                text(isotime(*table.fullat));
            else
                w_.Null();
            w_.EndObject();
        }
        w_.EndObject();
        w_.Key("groups");
        w_.StartArray();
        for (const trendgroup& g : t.groups) {
            w_.StartObject();
            w_.Key("table");
            w_.String(atomtablename(g.table));
            w_.Key("shape");
            text(toutf8(g.shape, page_));
            w_.Key("example");
            text(toutf8(g.example, page_));
            w_.Key("counts");
            // A group keeps only the changes of its count, so they are spread out here to one
            // value per snapshot. Changes to 3 at snapshot 1 and to 5 at snapshot 3 give 0, 3, 3,
            // 5 over four snapshots.
            counts(groupcounts(t, g));
            w_.Key("growth");
            w_.Int64(g.growth);
            w_.Key("rate_per_hour");
            maybe(g.perhour);
            w_.Key("rising");
            w_.Bool(g.rising);
            w_.Key("used_by");
            w_.StartArray();
            for (const atomuser& u : g.users) {
                auto name = t.processnames.find(u.pid);
                // A process without a known name is passed on as an empty view, so the user is
                // still listed by its pid.
                writeatomuserjson(w_, u,
                                  name == t.processnames.end() ? std::string_view{} : name->second);
            }
            w_.EndArray();
            w_.EndObject();
            drain_();
        }
        w_.EndArray();
    }

    void document(const trend& t) {
        w_.StartObject();
        members(t);
        limit();
        w_.EndObject();
    }

    void hosts(const std::vector<hosttrend>& hosts) {
        w_.StartObject();
        w_.Key("hosts");
        w_.StartArray();
        for (const hosttrend& h : hosts) {
            w_.StartObject();
            w_.Key("host");
            if (h.host.empty())
                w_.Null();
            else
                text(h.host);
            members(h.t);
            w_.EndObject();
        }
        w_.EndArray();
        limit();
        w_.EndObject();
    }

  private:
    void limit() {
        w_.Key("string_atom_limit");
        w_.Uint64(stringatomlimit);
    }
    Writer& w_;
    codepage page_;
    std::function<void()> drain_; // lets the text so far go: a group's counts may be long
};

} // namespace

// The compact and the indented writer are different types, so each branch builds its own, and the
// template argument of `trendwriter` is deduced from it.
void writetrendjson(std::ostream& out, const trend& t, codepage page, bool compact) {
    jsonstream stream(out);
    if (compact) {
        rapidjson::Writer<jsonstream> w(stream);
        trendwriter(w, page, [&] { stream.drain(); }).document(t);
    } else {
        rapidjson::PrettyWriter<jsonstream> w(stream);
        w.SetIndent(' ', 1);
        w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
        trendwriter(w, page, [&] { stream.drain(); }).document(t);
    }
    // The newline goes to `out` directly and not through the stream, so the stream is flushed
    // first to keep the text in order.
    stream.Flush();
    out << '\n';
}

void writehostsjson(std::ostream& out, const std::vector<hosttrend>& hosts, codepage page) {
    jsonstream stream(out);
    rapidjson::PrettyWriter<jsonstream> w(stream);
    w.SetIndent(' ', 1);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    trendwriter(w, page, [&] { stream.drain(); }).hosts(hosts);
    stream.Flush();
    out << '\n';
}

void writetrendpage(std::ostream& out, const trend& t, codepage page) {
    out << trendbefore;
    {
        // The inner block ends the life of the writer and the stream before the rest of the
        // template is written after the JSON.
        pagestream stream(out, true);
        rapidjson::Writer<pagestream> w(stream);
        trendwriter(w, page).document(t);
    }
    out << trendafter;
}

} // namespace deskreport
