// The difference of two snapshots and the atom summary, on small hand-made reports that differ
// in one thing each.
#include "report/diff.h"

#include <gtest/gtest.h>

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
         "~ wnd00010020 class: DeskClass -> Other\n- globalatom c02a DeskClass\n"
         "+ globalatom c02a Other\n"},
        {changed("   property00 'a'=00000001\n", "   property00 'a'=00000009\n"),
         "~ wnd00010020 property 'a': 00000001 -> 00000009\n"},
        {changed("   property00 'a'=00000001\n", ""), "- wnd00010020 property 'a'=00000001\n"},
        {changed("   property01 0000c02b=00000002\n",
                 "   property01 0000c02b=00000002\n   property02 'c'='t'\n"),
         "+ wnd00010020 property 'c'='t'\n"},
        {changed(child, ""), "- wnd00010022 ? 'child' parent wnd00010020\n"},
        {changed("pid=00000020 'child'\nhw=00010022: pid=00000020",
                 "pid=00000030 'child'\nhw=00010022: pid=00000030"),
         "~ wnd00010022 pid: 32 -> 48\n"},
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
    // Titles whose bytes differ are reported even where they show alike.
    EXPECT_EQ(difftext(changed("'top'", "'a\tb'"), changed("'top'", "'a\\tb'")),
              "~ wnd00010020 title: 'a\\tb' -> 'a\\tb'\n");
    // The other way round, an added window.
    EXPECT_EQ(difftext(changed(child, ""), base), "+ wnd00010022 ? 'child' parent wnd00010020\n");
}

TEST(ReportDiff, Json) {
    std::vector<change> changes =
        diffreports(parsereport(base), parsereport(changed("'top'", "'new'")), codepage::cp1252);
    EXPECT_EQ(diffjson(changes),
              jsondoc::parse(R"({"changes":[{"mark":"~","what":"window","handle":"00010020",
                                 "field":"title","old":"'top'","new":"'new'"}]})"));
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
                         "      1  mine\n"
                         "global atoms: 5 string atoms, 0.0% of the 16384 from c000 to ffff\n"
                         "      3  leak.#  e.g. leak.0000\n"
                         "      1  DeskClass\n"
                         "      1  b.prop\n");
}
