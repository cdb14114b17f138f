// The trend of the atom tables over snapshots: what a table's rate and projection are, the
// unknown count of a table a report lacks, the groups kept as changes, blame over snapshots,
// the text's order and the hosts; small made-up atom-only reports.
#include "report/json.h"
#include "report/trend.h"
#include "support/jsondoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

using counts = std::vector<std::optional<std::size_t>>;

const std::string rule = "\n\n------------------------";

// An atom-only report: `globals` global atoms named Fill.N, then `leaks` named Leak000002A4.N;
// with `extended` the user atoms (one), the processes, the snapshot with `time` and `host`.
std::string atomreport(std::size_t globals, std::size_t leaks, const std::string& time,
                       bool extended = true, const std::string& host = "",
                       const std::string& more = "") {
    std::string out = rule + "local atoms:\n\n" + rule + "global atoms:\n\n";
    char line[80];
    std::size_t index = 0xc000;
    for (std::size_t i = 0; i < globals; ++i, ++index) {
        std::snprintf(line, sizeof line, "globalatom %04zx : Fill.%zu\n", index, i);
        out += line;
    }
    for (std::size_t i = 0; i < leaks; ++i, ++index) {
        std::snprintf(line, sizeof line, "globalatom %04zx : Leak000002A4.%zu\n", index, i);
        out += line;
    }
    out += more;
    if (!extended)
        return out;
    out += rule + "user atoms:\n\nuseratom c000 : WM_STEADY\n" + rule + "processes:\n\n" +
           "process 000002a4 : parent=00000020 threads=0001 session=00000001 bits=32 "
           "exe=\"leaky.exe\" image=-\n" +
           rule + "snapshot:\n\ntool desksnap 1.0.0\n" +
           (time.empty() ? "" : "time " + time + "\n") +
           (host.empty() ? "" : "computer \"" + host + "\"\n") + rule + "end:\n\n";
    return out;
}

trend trendof(const std::vector<std::string>& reports) {
    trendbuilder builder;
    for (std::size_t i = 0; i < reports.size(); ++i)
        builder.add(parsereport(reports[i]), "s", i + 1);
    return builder.finish();
}

const trendgroup* groupof(const trend& t, const std::string& shape) {
    for (const trendgroup& g : t.groups)
        if (g.shape == shape)
            return &g;
    return nullptr;
}

std::string textof(const trend& t, std::size_t rows = trendrows) {
    std::ostringstream out;
    writetrend(out, t, codepage::cp1252, rows);
    return out.str();
}

std::string jsonof(const trend& t) {
    std::ostringstream out;
    writetrendjson(out, t, codepage::cp1252);
    return out.str();
}

// A series read as the trend command reads it: each atom line handed to a collector as it is
// read, the text fed in pieces of `piece` bytes, each overwritten and let go once fed, so that
// a name kept as a view of its line reads other bytes, or freed ones.
trend collectedtrend(const std::string& series, std::size_t piece) {
    atomcollector atoms;
    trendbuilder builder;
    std::size_t index = 0;
    seriesparser parser(
        [&](report&& each) {
            ++index;
            if (each.placed == 0 || each.cut) {
                atoms.clear();
                return;
            }
            builder.add(summarizesnapshot(each, atoms, "s", index));
        },
        {}, atoms.sink());
    for (std::size_t at = 0; at < series.size(); at += piece) {
        std::size_t size = std::min(piece, series.size() - at);
        auto bytes = std::make_unique<char[]>(size);
        std::memcpy(bytes.get(), series.data() + at, size);
        parser.feed(std::string_view(bytes.get(), size));
        std::memset(bytes.get(), 'x', size);
    }
    parser.finish();
    return builder.finish();
}

// The same series from the atom lists of its reports' models.
trend listedtrend(const std::string& series) {
    trendbuilder builder;
    std::size_t index = 0;
    seriesparser parser([&](report&& each) {
        ++index;
        if (each.placed != 0 && !each.cut)
            builder.add(each, "s", index);
    });
    parser.feed(series);
    parser.finish();
    return builder.finish();
}

// Each group, largest growth first: "global:Leak#.#=0,1,2", its counts by snapshot.
std::vector<std::string> groupsof(const trend& t) {
    std::vector<std::string> out;
    for (const trendgroup& g : t.groups) {
        std::string list;
        for (const auto& count : groupcounts(t, g))
            list += (list.empty() ? "" : ",") + (count ? std::to_string(*count) : "-");
        out.push_back(std::string(atomtablename(g.table)) + ':' + g.shape + '=' + list);
    }
    return out;
}

std::string startline(const std::string& time) {
    return "desksnap report 2 " + time + "\n";
}

} // namespace

TEST(TrendProjection, RateCapacityAndTimeOfFilling) {
    const struct {
        const char* what;
        std::vector<std::size_t> fills; // global string atoms per snapshot, a minute apart
        std::optional<double> perhour, fullinhours;
        const char* fullat;
        const char* text;
    } cases[] = {
        // 16,000 to 16,200 over two minutes: +6,000 an hour, 184 left: 110.4 seconds.
        {"rising",
         {16000, 16100, 16200},
         6000.0,
         184.0 / 6000,
         "2027-01-04T13:23:50Z",
         "full in about 2 min, at 2027-01-04T13:24Z"},
        {"steady", {500, 500, 500}, 0.0, std::nullopt, nullptr, ""},
        {"falling", {900, 600, 300}, -18000.0, std::nullopt, nullptr, ""},
        // Full at the second snapshot, and since then.
        {"full",
         {16000, 16384, 16384},
         11520.0,
         0.0,
         "2027-01-04T13:21:00Z",
         "full since 2027-01-04T13:21Z"},
        // The rate is over the first and last snapshots: a dip between does not count.
        {"dip",
         {1000, 10, 1120},
         3600.0,
         15264.0 / 3600,
         "2027-01-04T17:36:24Z",
         "full in about 4.2 hours, at 2027-01-04T17:36Z"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> reports;
        for (std::size_t k = 0; k < c.fills.size(); ++k)
            reports.push_back(
                atomreport(c.fills[k], 0, "2027-01-04T13:2" + std::to_string(k) + ":00Z"));
        trend t = trendof(reports);
        const trendtable* global = tableof(t, atomtable::global);
        ASSERT_NE(global, nullptr) << c.what;
        EXPECT_EQ(global->perhour, c.perhour) << c.what;
        ASSERT_EQ(global->fullinhours.has_value(), c.fullinhours.has_value()) << c.what;
        if (c.fullinhours) {
            EXPECT_NEAR(*global->fullinhours, *c.fullinhours, 1e-9) << c.what;
        }
        EXPECT_EQ(global->fullat ? isotime(*global->fullat) : "", c.fullat ? c.fullat : "")
            << c.what;
        EXPECT_EQ(projectiontext(*global), c.text) << c.what;
    }
}

TEST(TrendProjection, DurationsAndTimes) {
    const struct {
        double hours;
        const char* text;
    } durations[] = {
        {0.001, "less than a minute"},
        {0.05, "3 min"},
        {0.99, "59 min"},
        {1.0, "1.0 hours"},
        {9.94, "9.9 hours"},
        {13.5, "14 hours"},
        {47.4, "47 hours"},
        {48.0, "2.0 days"},
        {240.0, "10 days"},
    };
    for (const auto& d : durations)
        EXPECT_EQ(durationtext(d.hours), d.text) << d.hours;
    const struct {
        std::int64_t seconds;
        const char* time;
    } times[] = {
        {0, "1970-01-01T00:00:00Z"},
        {951868801, "2000-03-01T00:00:01Z"}, // after a leap day
        {951782400, "2000-02-29T00:00:00Z"},
        {1797879600, "2026-12-21T19:00:00Z"},
        {1830643199, "2028-01-04T23:59:59Z"},
    };
    for (const auto& t : times) {
        EXPECT_EQ(isotime(t.seconds), t.time);
        EXPECT_EQ(snapshotseconds(t.time), t.seconds) << t.time;
    }
}

TEST(TrendUnknown, ATableAReportLacksIsUnknownAndNothingIsDerivedAcrossTheGap) {
    // A plain report between extended ones: it has no user table. The global table is in all
    // three and rises; the user table's last run is the last snapshot alone.
    trend t = trendof({atomreport(5, 0, "2027-01-04T10:00:00Z"), atomreport(5, 10, "", false),
                       atomreport(5, 20, "2027-01-04T12:00:00Z")});
    const trendtable* user = tableof(t, atomtable::user);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->counts, (counts{1, std::nullopt, 1}));
    EXPECT_EQ(user->runfirst, 2u);
    EXPECT_FALSE(user->perhour);
    EXPECT_FALSE(user->persnapshot);
    EXPECT_EQ(tableof(t, atomtable::global)->counts, (counts{5, 15, 25}));
    const trendgroup* steady = groupof(t, "WM_STEADY");
    ASSERT_NE(steady, nullptr);
    EXPECT_EQ(groupcounts(t, *steady), (counts{1, std::nullopt, 1}));
    EXPECT_FALSE(steady->rising);
    // A plain report first: the user table is unknown there, the extended ones show no rise.
    trend first = trendof({atomreport(5, 0, "", false), atomreport(5, 0, "2027-01-04T10:00:00Z"),
                           atomreport(5, 0, "2027-01-04T11:00:00Z")});
    EXPECT_EQ(tableof(first, atomtable::user)->counts, (counts{std::nullopt, 1, 1}));
    for (const trendgroup& g : first.groups)
        EXPECT_FALSE(g.rising) << g.shape;
    std::string text = textof(first);
    EXPECT_NE(text.find("no group grew\n"), std::string::npos) << text;
    // The time table leaves the unknown count blank.
    EXPECT_NE(text.find("\n-                            0       5          s#1\n"),
              std::string::npos)
        << text;
    std::ostringstream json;
    writetrendjson(json, first, codepage::cp1252);
    jsondoc doc = jsondoc::parse(json.str());
    EXPECT_EQ(doc["tables"]["user"]["counts"], jsondoc::parse("[null, 1, 1]"));
    EXPECT_EQ(doc["tables"]["user"]["rate_per_hour"], 0.0);
    EXPECT_EQ(doc["tables"]["user"]["full_in_hours"], nullptr);
    EXPECT_EQ(doc["tables"]["user"]["full_at"], nullptr);
}

TEST(TrendGroups, CountsAreKeptAsChangesInTimeOrder) {
    // Added out of order, a group that is gone from one snapshot and back.
    std::vector<std::size_t> leaks = {4, 0, 9, 9, 2};
    const char* times[] = {"2027-01-04T10:03:00Z", "2027-01-04T10:02:00Z", "2027-01-04T10:04:00Z",
                           "2027-01-04T10:05:00Z", "2027-01-04T10:01:00Z"};
    std::vector<std::string> reports;
    for (std::size_t k = 0; k < leaks.size(); ++k)
        reports.push_back(atomreport(3, leaks[k], times[k]));
    trend t = trendof(reports);
    const trendgroup* leak = groupof(t, "Leak#.#");
    ASSERT_NE(leak, nullptr);
    EXPECT_EQ(groupcounts(t, *leak), (counts{2, 0, 4, 9, 9}));
    EXPECT_FALSE(leak->rising); // it fell to 0 on the way
    EXPECT_EQ(leak->growth, 7);
    // A steady group over many snapshots is one change, not one count per snapshot.
    std::vector<std::string> many;
    for (int m = 0; m < 50; ++m)
        many.push_back(atomreport(3, 1 + m / 10,
                                  "2027-01-04T10:" + std::string(m < 10 ? "0" : "") +
                                      std::to_string(m) + ":00Z"));
    trend steady = trendof(many);
    const trendgroup* fill = groupof(steady, "Fill.#");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->counts.size(), 1u);
    EXPECT_EQ(groupof(steady, "Leak#.#")->counts.size(), 5u);
    EXPECT_TRUE(groupof(steady, "Leak#.#")->rising);
    EXPECT_EQ(countat(*groupof(steady, "Leak#.#"), 49), 5u);
}

TEST(TrendGroups, UsersKeepTheirStrongestEvidenceOverTheSnapshots) {
    // The leak's pid is in its names in both snapshots; in the second a window of the process
    // holds a property named by one of them, which is stronger evidence.
    std::string window = "win00  wnd00010020 : tid=000002a8 pid=000002a4 'top'\n"
                         "hw=00010020: pid=000002a4 tid=000002a8\n"
                         "properties of wnd00010020 {\n"
                         "   property00 'Leak000002A4.0'=00000001\n"
                         "}\n";
    trend t = trendof({atomreport(0, 2, "2027-01-04T10:00:00Z"),
                       window + atomreport(0, 3, "2027-01-04T11:00:00Z")});
    const trendgroup* leak = groupof(t, "Leak#.#");
    ASSERT_NE(leak, nullptr);
    ASSERT_EQ(leak->users.size(), 1u);
    EXPECT_EQ(leak->users[0].how, atomusekind::property);
    EXPECT_NE(textof(t).find("used by leaky.exe (pid 676): property\n"), std::string::npos)
        << textof(t);
}

TEST(TrendText, TheAnswerFirstAndTheTimeTableThinnedLast) {
    std::vector<std::string> reports;
    for (int m = 0; m < 100; ++m) {
        char time[32];
        std::snprintf(time, sizeof time, "2027-01-04T%02d:%02d:00Z", 10 + m / 60, m % 60);
        reports.push_back(atomreport(10, static_cast<std::size_t>(m), time));
    }
    trend t = trendof(reports);
    std::string text = textof(t);
    std::size_t grew = text.find("groups that grew:\n    +99  global  Leak#.#");
    std::size_t table = text.find("time table, 20 of 100 snapshots spread over the series");
    ASSERT_NE(grew, std::string::npos) << text;
    ASSERT_NE(table, std::string::npos) << text;
    EXPECT_LT(text.find("global atoms: 10 -> 109 of 16384 string atoms, +99, +60.0 per hour"),
              grew);
    EXPECT_LT(grew, table);
    std::string rows = text.substr(text.find('\n', text.find("snapshot\n", table)) + 1);
    std::vector<std::string> times;
    for (std::size_t at = 0; at < rows.size(); at = rows.find('\n', at) + 1)
        times.push_back(rows.substr(at, 20));
    ASSERT_EQ(times.size(), 20u) << rows;
    EXPECT_EQ(times.front(), "2027-01-04T10:00:00Z");
    EXPECT_EQ(times[1], "2027-01-04T10:05:00Z"); // 99 / 19 apart
    EXPECT_EQ(times.back(), "2027-01-04T11:39:00Z");
    // Every row, and a series short enough to show whole.
    std::string all = textof(t, 0);
    EXPECT_EQ(all.find("time table,"), std::string::npos);
    EXPECT_NE(all.find("2027-01-04T10:01:00Z"), std::string::npos);
    EXPECT_NE(all.find("2027-01-04T11:38:00Z"), std::string::npos);
}

TEST(TrendHosts, RankedByTimeToFullAndWrittenOneEach) {
    auto series = [](std::size_t perhour, const std::string& host) {
        trendbuilder b;
        for (std::size_t h = 0; h < 3; ++h)
            b.add(parsereport(atomreport(
                      10, perhour * h, "2027-01-04T1" + std::to_string(h) + ":00:00Z", true, host)),
                  host, h + 1);
        return hosttrend{host, b.finish()};
    };
    std::vector<hosttrend> hosts = {series(0, "CALM"), series(10, "SLOW"), series(1000, "FAST"),
                                    series(0, "ALSO")};
    rankhosts(hosts);
    std::vector<std::string> order;
    for (const hosttrend& h : hosts)
        order.push_back(h.host);
    EXPECT_EQ(order, (std::vector<std::string>{"FAST", "SLOW", "ALSO", "CALM"}));
    EXPECT_EQ(hosts[0].t.snapshots[0].host, "FAST");
    std::ostringstream json;
    writehostsjson(json, hosts, codepage::cp1252);
    jsondoc doc = jsondoc::parse(json.str());
    ASSERT_EQ(doc["hosts"].size(), 4u);
    EXPECT_EQ(doc["hosts"][0]["host"], "FAST");
    EXPECT_EQ(doc["hosts"][0]["snapshots"].size(), 3u);
    EXPECT_EQ(doc["hosts"][0]["groups"][0]["shape"], "Leak#.#");
    EXPECT_EQ(doc["hosts"][0]["tables"]["global"]["rate_per_hour"], 1000.0);
    EXPECT_EQ(doc["hosts"][3]["tables"]["global"]["full_at"], nullptr);
    std::ostringstream text;
    writehoststext(text, hosts, codepage::cp1252);
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "host FAST");
    EXPECT_NE(text.str().find("\nhost CALM\nsnapshots: 3"), std::string::npos);
}

TEST(TrendCollected, AtomsTakenAsTheyAreReadGiveTheTrendOfTheReportsLists) {
    const std::string t1 = "2027-01-04T10:00:00Z", t2 = "2027-01-04T11:00:00Z",
                      t3 = "2027-01-04T12:00:00Z";
    std::string cut = atomreport(2, 5, t2);
    cut.resize(cut.find(rule + "processes"));
    std::string midline = atomreport(2, 4, t2);
    midline.resize(midline.find("Leak000002A4.2") + 6);
    // A window whose class record names its class by another atom: the class atom's own
    // name is not the class's, and the window is no user of it.
    std::string window = "win00  wnd00010020 : tid=000002a8 pid=000002a4 'top'\n"
                         "hw=00010020: pid=000002a4 tid=000002a8\n"
                         "win00  wnd00010020 : class c02a: c050\n"
                         "- no properties found\n";
    std::string classes = "globalatom c02a : ProgClass\nglobalatom c050 : OtherName\n";
    struct {
        const char* name;
        std::string series;
        counts global;                   // the global table's counts of the snapshots read
        std::vector<std::string> groups; // as `groupsof` gives them
    } const cases[] = {
        {"reports one after another",
         atomreport(2, 0, t1) + atomreport(2, 1, t2) + atomreport(2, 2, t3),
         {2, 3, 4},
         {"global:Leak#.#=0,1,2", "global:Fill.#=2,2,2", "user:WM_STEADY=1,1,1"}},
        {"the same name in both tables",
         atomreport(1, 0, t1, true, "", "globalatom c0ff : WM_STEADY\n") +
             atomreport(1, 1, t2, true, "", "globalatom c0ff : WM_STEADY\n"),
         {2, 3},
         {"global:Leak#.#=0,1", "global:Fill.#=1,1", "global:WM_STEADY=1,1", "user:WM_STEADY=1,1"}},
        {"names that change places",
         atomreport(0, 0, t1, true, "",
                    "globalatom c000 : Leak000002A4.1\nglobalatom c001 : A.0\n") +
             atomreport(0, 0, t2, true, "",
                        "globalatom c000 : A.0\nglobalatom c001 : B.7\n"
                        "globalatom c002 : Leak000002A4.1\n"),
         {2, 3},
         {"global:B.#=0,1", "global:A.#=1,1", "global:Leak#.#=1,1", "user:WM_STEADY=1,1"}},
        {"a report cut before its end between two whole ones",
         atomreport(2, 0, t1) + cut + atomreport(2, 1, t3),
         {2, 3},
         {"global:Leak#.#=0,1", "global:Fill.#=2,2", "user:WM_STEADY=1,1"}},
        {"a writer killed mid-line, the next report behind it on the same line",
         startline(t1) + atomreport(2, 0, t1) + startline(t2) + midline + startline(t3) +
             atomreport(2, 1, t3),
         {2, 3},
         {"global:Leak#.#=0,1", "global:Fill.#=2,2", "user:WM_STEADY=1,1"}},
        {"the last report ends mid-line",
         atomreport(2, 0, t1) + midline,
         {2},
         {"global:Fill.#=2", "user:WM_STEADY=1"}},
        {"no bytes", "", {}, {}},
        {"a window whose class another atom names",
         window + atomreport(0, 1, t1, true, "", classes) + window +
             atomreport(0, 2, t2, true, "", classes),
         {3, 4},
         {"global:Leak#.#=1,2", "global:OtherName=1,1", "global:ProgClass=1,1",
          "user:WM_STEADY=1,1"}},
    };
    for (const auto& c : cases) {
        trend listed = listedtrend(c.series);
        const trendtable* global = tableof(listed, atomtable::global);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(global != nullptr ? global->counts : counts{}, c.global);
        EXPECT_EQ(groupsof(listed), c.groups);
        for (std::size_t piece : {3, 50, 1 << 16}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(jsonof(collectedtrend(c.series, piece)), jsonof(listed));
        }
    }
}
