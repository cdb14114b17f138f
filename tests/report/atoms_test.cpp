// Who uses the atoms of a snapshot, and the trend of the tables over several: small hand-made
// reports of one desktop program whose pid is 0x2a4 and whose thread is 0x2a8.
#include "report/atoms.h"
#include "report/json.h"
#include "report/trend.h"
#include "support/jsondoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

// A window of the program: its class atom c02a (registered by it, named by the global atom),
// a property named by text, one named by an atom and by its name.
const std::string program =
    "win00  wnd00010020 : tid=000002a8 pid=000002a4 'top'\n"
    "hw=00010020: pid=000002a4 tid=000002a8\n"
    "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
    "14cf0000 00000100 00000000 00000004 00000004 0400c02a\n"
    "ERROR: GetClassInfoEx(c02a) - Class does not exist.\r\n"
    "\n"
    "win00  wnd00010020 : class -noclassinfo-\n"
    "win00  wnd00010020 : module -nomoduleinfo-\n"
    "properties of wnd00010020 {\n"
    "   property00 'Prog.Prop'=00000001\n"
    "   property01 0000c031=00000002\n"
    "   property02 'byatom'=00000003\n" // the same atom by its name: one use
    "}\n";

std::string atomsections(const std::string& global, const std::string& user,
                         const std::string& time) {
    return "\n\n------------------------local atoms:\n\n"
           "atom c000 : Local000002A4\n"
           "\n\n------------------------global atoms:\n\n" +
           global + "\n\n------------------------user atoms:\n\n" + user +
           "\n\n------------------------processes:\n\n"
           "process 000002a4 : parent=00000020 threads=0001 session=00000001 bits=32 "
           "exe=\"prog.exe\" image=-\n"
           "process 00000030 : parent=00000020 threads=0001 session=00000001 bits=32 "
           "exe=\"other.exe\" image=-\n"
           "\n\n------------------------snapshot:\n\ntool desksnap 1.0.0\n" +
           (time.empty() ? "" : "time " + time + "\n") + "\n\n------------------------end:\n\n";
}

const std::string globals = "globalatom c02a : ProgClass\n"
                            "globalatom c02b : prog.prop\n"      // the property, named by text
                            "globalatom c02c : Prefix000002A4\n" // the pid in hex
                            "globalatom c02d : prog_676\n"       // the pid in decimal
                            "globalatom c02e : Thread0x2a8\n"    // the tid, too short
                            "globalatom c032 : prefix000002a4\n"
                            "globalatom c033 : Thread0x000002A8\n"
                            "globalatom c02f : Unused00000999\n" // an id of no one
                            "globalatom c030 : build0676x\n"     // digits beside a letter
                            "globalatom c031 : ByAtom\n";        // the property named by atom
const std::string users = "useratom c02a : ProgClass\n"
                          "useratom c040 : WM_PROG_000002A4\n"
                          "useratom c041 : prog.prop\n";

std::vector<std::string> usesof(const atomsurvey& survey, atomtable table, std::string_view name) {
    std::vector<std::string> out;
    for (const atomrecord& a : survey.atoms) {
        if (a.table != table || a.name != name)
            continue;
        for (const atomuse& u : a.usedby)
            out.push_back(std::string(atomusename(u.how)) + " " +
                          (u.window ? handletext(u.window) : "-") + " " + std::to_string(u.pid));
    }
    return out;
}

using uses = std::vector<std::string>;
using counts = std::vector<std::optional<std::size_t>>;

} // namespace

TEST(AtomSurvey, AttributesClassesPropertiesAndIds) {
    atomsurvey survey =
        surveyatoms(parsereport(program + atomsections(globals, users, "2026-12-21T10:00:00Z")));
    ASSERT_EQ(survey.tables.size(), 3u);
    const struct {
        atomtable table;
        const char* name;
        uses want;
    } cases[] = {
        {atomtable::global, "ProgClass", {"class 00010020 676"}},
        {atomtable::user, "ProgClass", {"class 00010020 676"}},
        {atomtable::global, "prog.prop", {"property 00010020 676"}},
        {atomtable::global, "ByAtom", {"property 00010020 676"}},
        {atomtable::global, "Prefix000002A4", {"name - 676"}},
        {atomtable::global, "prefix000002a4", {"name - 676"}},
        {atomtable::global, "Thread0x000002A8", {"name - 676"}}, // the tid: its process
        // Decimal numbers and shorter hex fields are no evidence, even of a pid that exists.
        {atomtable::global, "prog_676", {}},
        {atomtable::global, "Thread0x2a8", {}},
        {atomtable::global, "Unused00000999", {}},
        {atomtable::global, "build0676x", {}},
        {atomtable::user, "WM_PROG_000002A4", {"name - 676"}},
        // A property holds a global atom: the user atom of the same name is not it.
        {atomtable::user, "prog.prop", {}},
        // The local table is the tool's own; an id in a name still counts.
        {atomtable::local, "Local000002A4", {"name - 676"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usesof(survey, c.table, c.name), c.want) << c.name;
    EXPECT_EQ(processlabel(survey, 0x2a4), "prog.exe (pid 676)");
    EXPECT_EQ(processlabel(survey, 7), "pid 7");
}

TEST(AtomSurvey, AClassAtomOfAnotherNameIsNotTheClass) {
    // The window's record names its class by the atom c02a, but the class record gives it
    // another name: the global atom c02a of that index is some other text.
    std::string named = program;
    named.replace(named.find("ERROR: GetClassInfoEx(c02a) - Class does not exist.\r\n\n"),
                  std::string("ERROR: GetClassInfoEx(c02a) - Class does not exist.\r\n\n").size(),
                  "");
    named.replace(named.find("class -noclassinfo-"), std::string("class -noclassinfo-").size(),
                  "class c02a: 'OtherClass'");
    atomsurvey survey = surveyatoms(parsereport(named + atomsections(globals, users, "")));
    EXPECT_EQ(usesof(survey, atomtable::global, "ProgClass"), uses{});
}

TEST(AtomSurvey, IdsInNames) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {"Prefix000002A4", {0x2a4}},
        {"ControlOfs00400000000009A4", {0x400000, 0x9a4}},
        {"Delphi000002A4", {0x2a4}},
        {"Mode000002a4", {0x2a4}},
        {"0x000002a8", {0x2a8}},
        {"Thread0x000002A8", {0x2a8}},
        {"Thread0xDEADBEEF", {0xdeadbeef}}, // hex after "0x" that begins with a letter
        {"name_0xabcdef12", {0xabcdef12}},
        {"x0x1f", {}},
        {"pid676", {}},
        {"leak.32", {}},
        {"pid_676_tid_680", {}},
        {"leak.0032", {}},
        {"Mode12ab", {}},
        {"a1234567b", {}},  // seven hex digits
        {"x123456789", {}}, // nine
        {"x1234567890abcdef", {0x12345678, 0x90abcdef}},
        {"b93e-483b", {}}, // words of hex digits that are no "%08x" field
        {"deadbeef", {0xdeadbeef}},
        {"GUID-4a5b87f2", {0x4a5b87f2}},
        {"12345678", {0x12345678}},
        {"4294967296", {}}, // beyond 32 bits
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsinname(c.name), c.ids) << c.name;
}

TEST(AtomSurvey, TablesThatReachAPercentage) {
    std::string many;
    for (int i = 0; i < 1639; ++i) // 10.003% of 16384
        many +=
            "globalatom " + handletext(0xc000 + i).substr(4) + " : leak" + std::to_string(i) + "\n";
    atomsurvey survey = surveyatoms(parsereport(atomsections(many, users, "")));
    EXPECT_EQ(tablesatorabove(survey, 10.0), std::vector<atomtable>{atomtable::global});
    EXPECT_EQ(tablesatorabove(survey, 10.01), std::vector<atomtable>{});
    EXPECT_EQ(tablesatorabove(survey, 0.0),
              (std::vector<atomtable>{atomtable::local, atomtable::global, atomtable::user}));
    // A report without a user atoms section has no user table.
    EXPECT_EQ(surveyatoms(parsereport("\n\n------------------------local atoms:\n\n"
                                      "\n\n------------------------global atoms:\n\n"))
                  .tables.size(),
              2u);
}

TEST(AtomSurvey, JsonOfTheSurvey) {
    std::ostringstream out;
    writeatomsjson(out, surveyatoms(parsereport(program + atomsections(globals, users, ""))),
                   codepage::cp1252);
    jsondoc got = jsondoc::parse(out.str());
    EXPECT_EQ(got["tables"]["user"]["string_atoms"], 3);
    EXPECT_EQ(got["tables"]["global"]["used_percent"], 100.0 * 10 / 16384);
    EXPECT_EQ(got["atoms"][1]["name"], "ProgClass");
    EXPECT_EQ(got["atoms"][1]["used_by"],
              jsondoc::parse(R"([{"how":"class","window":"00010020","pid":676,
                                  "process":"prog.exe"}])"));
    EXPECT_EQ(got["atoms"][3]["name"], "Prefix000002A4");
    EXPECT_EQ(got["atoms"][3]["used_by"],
              jsondoc::parse(R"([{"how":"name","window":null,"pid":676,"process":"prog.exe"}])"));
    // A decimal number names no one: a creator unknown has no users.
    EXPECT_EQ(got["atoms"][4]["name"], "prog_676");
    EXPECT_EQ(got["atoms"][4]["used_by"], jsondoc::array());
    // The tables in the one form of the page's summary: a group's users with their evidence.
    const jsondoc& global = got["tables"]["global"];
    EXPECT_EQ(global["capacity"], 16384);
    EXPECT_EQ(global["integer_atoms"], 0);
    std::size_t classes = 0;
    for (const jsondoc& g : global["groups"]) {
        if (g["example"] != "ProgClass")
            continue;
        ++classes;
        EXPECT_EQ(g["used_by"],
                  jsondoc::parse(R"([{"how":"class","pid":676,"process":"prog.exe"}])"));
    }
    EXPECT_EQ(classes, 1u);
}

namespace {

std::string leakreport(int leaks, const std::string& time) {
    std::string global = "globalatom c02a : ProgClass\n";
    for (int i = 0; i < leaks; ++i)
        global += "globalatom " + handletext(0xc100 + i).substr(4) + " : Leak000002A4." +
                  std::to_string(i) + "\n";
    return atomsections(global, users, time);
}

trend trendof(const std::vector<std::string>& reports) {
    trendbuilder builder;
    for (std::size_t i = 0; i < reports.size(); ++i)
        builder.add(parsereport(reports[i]), "series", i + 1);
    return builder.finish();
}

} // namespace

TEST(AtomTrend, CountsInTimeOrderWithGrowthAndAttribution) {
    // Added out of order: the times put them right.
    trend t =
        trendof({leakreport(30, "2026-12-21T12:00:00Z"), leakreport(10, "2026-12-21T10:00:00Z"),
                 leakreport(20, "2026-12-21T11:00:00Z")});
    ASSERT_EQ(t.snapshots.size(), 3u);
    EXPECT_EQ(t.snapshots[0].index, 2u);
    EXPECT_EQ(t.snapshots[2].index, 1u);
    ASSERT_EQ(t.tables.size(), 3u);
    EXPECT_EQ(t.tables[1].counts, (counts{11, 21, 31}));
    ASSERT_TRUE(t.hours);
    EXPECT_EQ(*t.hours, 2.0);
    const trendgroup& leak = t.groups.front();
    EXPECT_EQ(leak.shape, "Leak#.#");
    EXPECT_EQ(groupcounts(t, leak), (counts{10, 20, 30}));
    EXPECT_EQ(leak.growth, 20);
    ASSERT_TRUE(leak.perhour);
    EXPECT_EQ(*leak.perhour, 10.0);
    EXPECT_TRUE(leak.rising);
    ASSERT_EQ(leak.users.size(), 1u);
    EXPECT_EQ(leak.users[0].pid, 0x2a4u);
    EXPECT_EQ(leak.users[0].how, atomusekind::name);
    std::ostringstream text;
    writetrend(text, t, codepage::cp1252);
    EXPECT_NE(text.str().find("global atoms: 11 -> 31 of 16384 string atoms, +20, +10.0 per hour; "
                              "full in about 68 days, at 2027-02-27T15:18Z\n"),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("    +20  global  Leak#.#  \u2581\u2584\u2588  10 -> 30 (+10.0 per "
                              "hour)  e.g. Leak000002A4.0  used by prog.exe (pid 676): id in the "
                              "name, a weaker match\n"),
              std::string::npos)
        << text.str();
}

TEST(AtomTrend, GroupsThatFallOrComeAndGo) {
    // Without times: the order of adding; a group that falls back is not rising, one absent
    // from a snapshot counts 0 there.
    std::string steady = "globalatom c02a : ProgClass\n";
    trend t = trendof({leakreport(5, ""), leakreport(9, ""), leakreport(7, ""),
                       atomsections(steady, users, ""), leakreport(12, "")});
    EXPECT_FALSE(t.hours);
    const trendgroup* leak = nullptr;
    for (const trendgroup& g : t.groups)
        if (g.shape == "Leak#.#")
            leak = &g;
    ASSERT_NE(leak, nullptr);
    EXPECT_EQ(groupcounts(t, *leak), (counts{5, 9, 7, 0, 12}));
    EXPECT_EQ(leak->growth, 7);
    EXPECT_FALSE(leak->rising);
    EXPECT_FALSE(leak->perhour);
    // Snapshots with a time are put in order among the places of those with one.
    trend mixed = trendof({leakreport(1, "2026-12-21T12:00:00Z"), leakreport(2, ""),
                           leakreport(3, "2026-12-21T10:00:00Z")});
    std::vector<std::size_t> order;
    for (const trendsnapshot& s : mixed.snapshots)
        order.push_back(s.index);
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 2, 1}));
    // Without times, the text gives a rate per snapshot.
    std::ostringstream text;
    writetrend(text, trendof({leakreport(0, ""), leakreport(8, "")}), codepage::cp1252);
    EXPECT_NE(text.str().find("global atoms: 1 -> 9 of 16384 string atoms, +8, +8.0 per snapshot; "
                              "full in about 2047 snapshots at this rate\n"),
              std::string::npos)
        << text.str();
}

TEST(AtomTrend, SnapshotsOfOneTimeHaveNoSpan) {
    // Snapshots taken in the same second span no time: the rates are per snapshot, as without
    // times, and no group has a rate per hour.
    trend t =
        trendof({leakreport(0, "2026-12-21T12:00:00Z"), leakreport(8, "2026-12-21T12:00:00Z")});
    EXPECT_FALSE(t.hours);
    ASSERT_FALSE(t.groups.empty());
    EXPECT_EQ(t.groups.front().shape, "Leak#.#");
    EXPECT_EQ(t.groups.front().growth, 8);
    EXPECT_FALSE(t.groups.front().perhour);
    std::ostringstream text;
    writetrend(text, t, codepage::cp1252);
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "snapshots: 2");
    EXPECT_NE(text.str().find("global atoms: 1 -> 9 of 16384 string atoms, +8, +8.0 per snapshot; "
                              "full in about 2047 snapshots at this rate\n"),
              std::string::npos)
        << text.str();
    EXPECT_EQ(text.str().find("hour"), std::string::npos) << text.str();
}

TEST(AtomTrend, SnapshotTimes) {
    EXPECT_EQ(snapshotseconds("1970-01-01T00:00:00Z"), 0);
    EXPECT_EQ(snapshotseconds("2000-03-01T00:00:01Z"), 951868801);
    EXPECT_EQ(snapshotseconds("2026-12-21T19:00:00Z"), 1797879600);
    for (const char* bad : {"", "2026-12-21 19:00:00Z", "2026-13-01T00:00:00Z",
                            "2026-12-21T19:00:00", "2026-12-21T19:00:00Zx"})
        EXPECT_FALSE(snapshotseconds(bad)) << bad;
}

TEST(AtomSurvey, GroupsOfOneSizeComeInTheOrderOfTheirShapes) {
    // Many groups of two atoms, listed against the order of their shapes, and a group of three
    // last: the largest first, then by shape. Enough groups that an order left to the sort
    // would show.
    std::string global;
    std::vector<std::string> shapes;
    unsigned index = 0xc100;
    auto add = [&](const std::string& name) {
        char line[64];
        std::snprintf(line, sizeof line, "globalatom %04x : %s\n", index++, name.c_str());
        global += line;
    };
    for (int i = 59; i >= 0; --i) {
        std::string word = std::string("Shape") + static_cast<char>('a' + i / 26) +
                           static_cast<char>('a' + i % 26);
        shapes.insert(shapes.begin(), word + ".#");
        add(word + ".1");
        add(word + ".2");
    }
    for (const char* name : {"Big.1", "Big.2", "Big.3"})
        add(name);
    shapes.insert(shapes.begin(), "Big.#");
    atomsurvey survey = surveyatoms(parsereport(program + atomsections(global, "", "")));
    ASSERT_GE(survey.tables.size(), 2u);
    ASSERT_EQ(survey.tables[1].table, atomtable::global);
    std::vector<std::string> got;
    for (const shapegroup& g : survey.tables[1].groups)
        got.push_back(g.shape);
    EXPECT_EQ(got, shapes);
    EXPECT_EQ(survey.tables[1].groups[0].count, 3u);
    EXPECT_EQ(survey.tables[1].groups[1].count, 2u);
}

TEST(AtomSurvey, UsersOnceEachWithTheirStrongestEvidenceFirst) {
    using kind = atomusekind;
    const struct {
        std::vector<atomuser> users, want;
    } cases[] = {
        {{}, {}},
        // A pid by name and by class is a class user; classes, then properties, then names,
        // each by pid.
        {{{9, kind::name}, {7, kind::property}, {9, kind::classname}, {3, kind::name}},
         {{9, kind::classname}, {7, kind::property}, {3, kind::name}}},
        {{{5, kind::name}, {5, kind::name}, {2, kind::property}, {1, kind::property}},
         {{1, kind::property}, {2, kind::property}, {5, kind::name}}},
    };
    for (const auto& c : cases) {
        std::vector<atomuser> users = c.users;
        sortusers(users);
        ASSERT_EQ(users.size(), c.want.size());
        for (std::size_t i = 0; i < users.size(); ++i) {
            EXPECT_EQ(users[i].pid, c.want[i].pid) << i;
            EXPECT_EQ(users[i].how, c.want[i].how) << i;
        }
    }
}

TEST(AtomSurvey, UsedByNamesFiveWithTheirEvidenceThenCountsTheRest) {
    auto label = [](std::uint32_t pid) { return "p" + std::to_string(pid); };
    using kind = atomusekind;
    const struct {
        std::vector<atomuser> users;
        const char* text;
    } cases[] = {
        {{}, "  creator unknown"},
        {{{1, kind::classname}}, "  used by p1: class"},
        {{{1, kind::property}, {2, kind::name}},
         "  used by p1: property; p2: id in the name, a weaker match"},
        {{{1, kind::classname},
          {2, kind::classname},
          {3, kind::classname},
          {4, kind::classname},
          {5, kind::classname}},
         "  used by p1: class; p2: class; p3: class; p4: class; p5: class"},
        {{{1, kind::classname},
          {2, kind::classname},
          {3, kind::classname},
          {4, kind::classname},
          {5, kind::classname},
          {6, kind::name},
          {7, kind::name}},
         "  used by p1: class; p2: class; p3: class; p4: class; p5: class and 2 more"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usedbytext(c.users, label), c.text);
    // In the summary: a group of names that hold pids, some of no process of the snapshot,
    // and a leak of decimal numbers that names no one.
    std::string global = "globalatom c100 : W000002A4\n"
                         "globalatom c101 : W00000030\n"
                         "globalatom c102 : W00000777\n"
                         "globalatom c103 : leak.676\n"
                         "globalatom c104 : leak.48\n";
    std::ostringstream out;
    writeatomsummary(out, surveyatoms(parsereport(atomsections(global, "", ""))), codepage::cp1252);
    EXPECT_NE(out.str().find("      3  W#  e.g. W000002A4  used by other.exe (pid 48): id in the "
                             "name, a weaker match; prog.exe (pid 676): id in the name, a weaker "
                             "match\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("      2  leak.#  e.g. leak.676  creator unknown\n"),
              std::string::npos)
        << out.str();
}

TEST(AtomSurvey, NamesKeptAcrossSurveysFollowANameThatMoves) {
    // One cache of names over two snapshots whose atoms change places: each name keeps its own
    // shape and ids.
    atomnames names;
    auto shapes = [&](const std::string& global) {
        std::vector<std::string> out;
        for (const atomtablesummary& t :
             surveytables(parsereport(atomsections(global, "", "")), names).tables)
            for (const shapegroup& g : t.groups)
                out.push_back(g.shape + "=" + std::to_string(g.users.size()));
        return out;
    };
    EXPECT_EQ(shapes("globalatom c100 : Grow.1\nglobalatom c101 : Prefix000002A4\n"),
              (std::vector<std::string>{"Local#=1", "Grow.#=0", "Prefix#=1"}));
    EXPECT_EQ(shapes("globalatom c100 : Prefix000002A4\nglobalatom c101 : Grow.1\n"),
              (std::vector<std::string>{"Local#=1", "Grow.#=0", "Prefix#=1"}));
    EXPECT_EQ(shapes("globalatom c100 : Other\nglobalatom c101 : Grow.1\n"),
              (std::vector<std::string>{"Local#=1", "Grow.#=0", "Other=0"}));
}

TEST(AtomSurvey, ACopyOfTheNamesStandsOnItsOwn) {
    // The names keep views and places into their own store: a copy, surveyed after the
    // original is gone, gives the same groups.
    report model = parsereport(atomsections(globals, users, ""));
    auto groups = [&](atomnames& names) {
        std::vector<std::string> out;
        for (const atomtablesummary& t : surveytables(model, names).tables)
            for (const shapegroup& g : t.groups)
                out.push_back(g.shape + "=" + std::to_string(g.count) + " " + g.example);
        return out;
    };
    auto original = std::make_unique<atomnames>();
    std::vector<std::string> first = groups(*original);
    atomnames copy = *original;
    atomnames assigned;
    groups(assigned);
    assigned = *original;
    original.reset();
    EXPECT_EQ(groups(copy), first);
    EXPECT_EQ(groups(assigned), first);
    EXPECT_EQ(first.size(), 14u);
}
