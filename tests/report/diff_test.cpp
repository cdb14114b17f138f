// The difference of two snapshots and the atom summary, on small hand-made reports that differ
// in one thing each.
#include "report/diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace deskreport;

namespace {

const std::string base =
    "win00  wnd00010020 : tid=00000024 pid=00000020 'top'\n"
    "hw=00010020: pid=00000020 tid=00000024\n"
    "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
    "14cf0000 00000100 00000000 00000004 00000004 0400c02a\n"
    "ERROR: GetClassInfoEx(c02a) - Class does not exist.\r\n"
    "\n"
    "win00  wnd00010020 : class -noclassinfo-\n"
    "win00  wnd00010020 : module -nomoduleinfo-\n"
    "properties of wnd00010020 {\n"
    "   property00 'a'=00000001\n"
    "   property01 0000c02b=00000002\n"
    "}\n"
    "children of wnd00010020 {\n"
    "   win00  wnd00010022 : tid=00000024 pid=00000020 'child'\n"
    "hw=00010022: pid=00000020 tid=00000024\n"
    "   win00  wnd00010022 : class -nowindowinfo-\n"
    "   win00  wnd00010022 : module -nomoduleinfo-\n"
    "   - no properties found\n"
    "}\n"
    "\n\n------------------------local atoms:\n\n"
    "atom c000 : mine\n"
    "\n\n------------------------global atoms:\n\n"
    "globalatom c02a : DeskClass\n"
    "globalatom c02b : b.prop\n";

std::string changed(const std::string& from, const std::string& to) {
    std::string text = base;
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

std::string difftext(const std::string& before, const std::string& after) {
    std::ostringstream out;
    writediff(out, diffreports(parsereport(before), parsereport(after), codepage::cp1252));
    return out.str();
}

} // namespace

TEST(ReportDiff, EachChangeShowsAsExactlyItsLine) {
    const std::string child = "   win00  wnd00010022 : tid=00000024 pid=00000020 'child'\n"
                              "hw=00010022: pid=00000020 tid=00000024\n"
                              "   win00  wnd00010022 : class -nowindowinfo-\n"
                              "   win00  wnd00010022 : module -nomoduleinfo-\n"
                              "   - no properties found\n";
    struct {
        std::string after;
        const char* want;
    } const cases[] = {
        {base, ""},
        {changed("'top'", "'top \xe9'"), "~ wnd00010020 title: 'top' -> 'top \xc3\xa9'\n"},
        {changed("'top'", "-"), "~ wnd00010020 title: 'top' -> -\n"},
        {changed("0000000a 0000000a 000000d2", "0000000a 0000000b 000000d2"),
         "~ wnd00010020 rectangle: 10,10 200\xc3\x97"
         "100 -> 10,11 200\xc3\x97"
         "99\n"},
        {changed("14cf0000", "04cf0000"),
         "~ wnd00010020 style: 0x14cf0000 WS_OVERLAPPEDWINDOW|WS_VISIBLE|WS_CLIPSIBLINGS -> "
         "0x04cf0000 WS_OVERLAPPEDWINDOW|WS_CLIPSIBLINGS\n"},
        {changed("globalatom c02a : DeskClass", "globalatom c02a : Other"),
         "- wnd00010020 DeskClass 'top' top-level\n+ wnd00010020 Other 'top' top-level\n"
         "- globalatom c02a DeskClass\n+ globalatom c02a Other\n"},
        {changed("   property00 'a'=00000001\n", "   property00 'a'=00000009\n"),
         "~ wnd00010020 property 'a': 00000001 -> 00000009\n"},
        {changed("   property00 'a'=00000001\n", ""), "- wnd00010020 property 'a'=00000001\n"},
        {changed("   property01 0000c02b=00000002\n",
                 "   property01 0000c02b=00000002\n   property02 'c'='t'\n"),
         "+ wnd00010020 property 'c'='t'\n"},
        {changed(child, ""), "- wnd00010022 ? 'child' parent wnd00010020\n"},
        {changed("pid=00000020 'child'\nhw=00010022: pid=00000020",
                 "pid=00000030 'child'\nhw=00010022: pid=00000030"),
         "- wnd00010022 ? 'child' parent wnd00010020\n"
         "+ wnd00010022 ? 'child' parent wnd00010020\n"},
        {changed("atom c000 : mine\n", "atom c000 : mine\natom c001 : more\n"),
         "+ atom c001 more\n"},
        {changed("globalatom c02b : b.prop\n", ""), "- globalatom c02b b.prop\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(difftext(base, c.after), c.want);
    }
    // Two properties of one name pair up in order.
    std::string twice = changed("   property00 'a'=00000001\n",
                                "   property00 'a'=00000001\n   property01 'a'=00000003\n");
    EXPECT_EQ(difftext(base, twice), "+ wnd00010020 property 'a'=00000003\n");
    EXPECT_EQ(difftext(twice, base), "- wnd00010020 property 'a'=00000003\n");
    // A tab and a backslash before a "t" show apart.
    EXPECT_EQ(difftext(changed("'top'", "'a\tb'"), changed("'top'", "'a\\tb'")),
              "~ wnd00010020 title: 'a\\tb' -> 'a\\\\tb'\n");
    // An empty title and none show apart, either way.
    EXPECT_EQ(difftext(changed("'top'", "''"), changed("'top'", "-")),
              "~ wnd00010020 title: '' -> -\n");
    EXPECT_EQ(difftext(changed("'top'", "-"), changed("'top'", "''")),
              "~ wnd00010020 title: - -> ''\n");
    // The other way round, an added window.
    EXPECT_EQ(difftext(changed(child, ""), base), "+ wnd00010022 ? 'child' parent wnd00010020\n");
}

TEST(ReportDiff, Json) {
    std::vector<change> changes =
        diffreports(parsereport(base), parsereport(changed("'top'", "'new'")), codepage::cp1252);
    EXPECT_EQ(diffjson(changes),
              jsondoc::parse(R"({"changes":[{"mark":"~","what":"window","handle":"00010020",
                                 "fields":[{"field":"title","old":"'top'","new":"'new'"}]}]})"));
}

TEST(ReportAtoms, ShapesFoldNumbers) {
    struct {
        const char* name;
        const char* shape;
    } const cases[] = {
        {"Button", "Button"},
        {"leak.0001", "leak.#"},
        {"leak.12ab", "leak.#"},
        {"Mode12", "Mode#"},
        {"e6651fdb-3231-4979-98ec-4a97114ac9f2", "#-#-#-#-#"},
        {"6.0.2600.2982!Button", "#.#.#.#!Button"},
        {"Face", "Face"},
        {"WM_1234", "WM_#"},
        {"Prefix000002A4", "Prefix#"},
        {"ControlOfs00400000000009A4", "ControlOfs#"},
        {"Mode1234abc", "Mode#abc"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(atomshape(c.name), c.shape) << c.name;
}

TEST(ReportAtoms, SummaryCountsAndLargestGroupFirst) {
    std::string text = base;
    for (int i = 0; i < 3; ++i)
        text += "globalatom c03" + std::to_string(i) + " leak.000" + std::to_string(i) + "\n";
    std::string lines = text.substr(0, text.find("globalatom c030"));
    for (int i = 0; i < 3; ++i)
        lines += "globalatom c03" + std::to_string(i) + " : leak.000" + std::to_string(i) + "\n";
    std::ostringstream out;
    writeatomsummary(out, parsereport(lines), codepage::cp1252);
    EXPECT_EQ(out.str(), "local atoms: 1 string atoms, 0.0% of the 16384 from c000 to ffff\n"
                         "      1  mine  creator unknown\n"
                         "global atoms: 5 string atoms, 0.0% of the 16384 from c000 to ffff\n"
                         "      3  leak.#  e.g. leak.0000  creator unknown\n"
                         "      1  DeskClass  used by pid 32: class\n"
                         "      1  b.prop  used by pid 32: property\n");
}

namespace {

// A window with its rectangle and client area (left, top, right, bottom) at `indent` levels.
std::string placed(int level, int index, const char* handle, const char* title, int x, int y,
                   int cx, int cy, const char* style) {
    std::string indent(3 * static_cast<std::size_t>(level), ' ');
    char lead[64], record[256];
    std::snprintf(lead, sizeof lead, "%swin%02d  wnd%s : ", indent.c_str(), index, handle);
    std::snprintf(record, sizeof record,
                  "wi:  0000003c %08x %08x %08x %08x %08x %08x %08x %08x %s 00000000 00000000 "
                  "00000000 00000000 0400c02a\n",
                  x, y, x + 200, y + 100, cx, cy, cx + 190, cy + 80, style);
    return lead + std::string("tid=00000024 pid=00000020 '") + title + "'\nhw=" + handle +
           ": pid=00000020 tid=00000024\n" + record + lead + "class -noclassinfo-\n" + lead +
           "module -nomoduleinfo-\n" + indent + "- no properties found\n";
}

struct layout {
    int topx = 10, topy = 10, childx = 30, childy = 50;
    const char* topstyle = "10cf0000";
    bool swapped = false; // the second top-level window above the first
};

std::string desk(const layout& l) {
    std::string top =
        placed(0, 0, "00010020", "top", l.topx, l.topy, l.topx + 5, l.topy + 20, l.topstyle) +
        "children of wnd00010020 {\n" +
        placed(1, 0, "00010022", "child", l.childx, l.childy, l.childx, l.childy, "50000000") +
        "}\n";
    std::string other = placed(0, 1, "00010030", "other", 300, 300, 305, 320, "10cf0000");
    if (l.swapped) {
        other.replace(other.find("win01"), 5, "win00");
        other.replace(other.find("win01"), 5, "win00");
        other.replace(other.find("win01"), 5, "win00");
        for (std::size_t at = top.find("win00"); at != std::string::npos && at < 400;
             at = top.find("win00", at + 1))
            top.replace(at, 5, "win01");
    }
    return (l.swapped ? other + top : top + other) + "\n\n------------------------local atoms:\n\n"
                                                     "\n\n------------------------global atoms:\n\n"
                                                     "globalatom c02a : DeskClass\n";
}

} // namespace

TEST(ReportDiff, OneLinePerChangedWindow) {
    layout before;
    ASSERT_EQ(parsereport(desk(before)).problems.size(), 0u);
    layout moved; // the top window and with it its child
    moved.topx += 20;
    moved.topy += 30;
    moved.childx += 20;
    moved.childy += 30;
    layout child; // the child alone
    child.childx += 5;
    layout minimized;
    minimized.topstyle = "30cf0000";
    minimized.topx = minimized.topy = -32000;
    minimized.childx = -32000 + 20;
    minimized.childy = -32000 + 40;
    layout restacked;
    restacked.swapped = true;
    struct {
        const char* what;
        layout after;
        std::string want;
    } const cases[] = {
        {"a move of the top window", moved,
         "~ wnd00010020 rectangle: 10,10 200\xc3\x97"
         "100 -> 30,40 200\xc3\x97"
         "100; client: 15,30 190\xc3\x97"
         "80 -> 35,60 190\xc3\x97"
         "80\n"},
        {"a move of the child in its parent", child,
         "~ wnd00010022 rectangle: 30,50 200\xc3\x97"
         "100 -> 35,50 200\xc3\x97"
         "100; client: 30,50 190\xc3\x97"
         "80 -> 35,50 190\xc3\x97"
         "80\n"},
        {"a minimize", minimized,
         "~ wnd00010020 rectangle: 10,10 200\xc3\x97"
         "100 -> -32000,-32000 200\xc3\x97"
         "100; client: 15,30 190\xc3\x97"
         "80 -> -31995,-31980 190\xc3\x97"
         "80; style: 0x10cf0000 WS_OVERLAPPEDWINDOW|WS_VISIBLE -> 0x30cf0000 "
         "WS_OVERLAPPEDWINDOW|WS_MINIMIZE|WS_VISIBLE\n"},
        {"a change of Z-order", restacked, "~ wnd00010030 z-order: 2 -> 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(difftext(desk(before), desk(c.after)), c.want);
    }
    // The way back: the restore is one line as well.
    std::string restore = difftext(desk(minimized), desk(before));
    EXPECT_EQ(std::count(restore.begin(), restore.end(), '\n'), 1) << restore;
    std::vector<change> changes =
        diffreports(parsereport(desk(before)), parsereport(desk(restacked)), codepage::cp1252);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].detail, jsondoc::parse(R"({"mark":"~","what":"window","handle":"00010030",
                                 "fields":[{"field":"z-order","old":"2","new":"1"}]})"));
}
