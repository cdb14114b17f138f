// The difference of two snapshots and the atom summary, on small hand-made reports that differ
// in one thing each.
#include "report/diff.h"
#include "support/diffjson.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace deskreport;

namespace {

// The top window carries a full record, while its child says "-nowindowinfo-", so nothing tells
// the child's class and a diff prints it as "?". The window's class atom c02a and the property
// name c02b are resolved through the global atom table at the end, which is why editing one atom
// line can change a window. Global atoms is the last section, so tests add atoms by appending
// text. The string `extended` is built from this one at start-up and so has to stay below it in
// the file.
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

// Replaces only the first occurrence of `from` in a copy of `base`, so `from` must be long enough
// to land in the intended window. The check is EXPECT and not ASSERT because a fatal assertion
// returns without a value, which a function returning a string cannot do.
std::string changed(const std::string& from, const std::string& to) {
    std::string text = base;
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Runs the whole path from report text to diff text, reading both sides as code page 1252. An
// empty result means that no change was found. Output is UTF-8: a byte e9 in a title comes out as
// c3 a9.
std::string difftext(const std::string& before, const std::string& after) {
    std::ostringstream out;
    writediff(out, diffreports(parsereport(before), parsereport(after), codepage::cp1252));
    return out.str();
}

} // namespace

// Each row makes one edit to `base` and compares the complete output, so an extra line fails as
// surely as a missing one.
TEST(ReportDiff, EachChangeShowsAsExactlyItsLine) {
    // Has to match the child's lines in `base` byte for byte, because `changed` searches for it as
    // one string. Removing it leaves an empty children block under the top window.
    const std::string child = "   win00  wnd00010022 : tid=00000024 pid=00000020 'child'\n"
                              "hw=00010022: pid=00000020 tid=00000024\n"
                              "   win00  wnd00010022 : class -nowindowinfo-\n"
                              "   win00  wnd00010022 : module -nomoduleinfo-\n"
                              "   - no properties found\n";
    // A window is known by more than its handle: another class name or another pid gives a "-" and
    // a "+" line instead of a "~" line. That is why renaming atom c02a yields four lines, two for
    // the window whose class it names and two for the atom itself. In the rectangle row the top
    // edge goes from 0a to 0b while the bottom stays at 6e, so the height is 110 - 11 = 99 and the
    // width stays 210 - 10 = 200.
    struct {
        std::string after;
        // The literals are broken after \x97 because a hex escape takes in as many hex digits as
        // follow it: "\x97100" would be read as one escape that is too large for a char. The two
        // bytes c3 97 are the multiplication sign in UTF-8.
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
    // The value 1 pairs with the value 1 and has not changed, so the second 'a', with value 3, is
    // left over and counts as added. The atom-named property moves from second to third place,
    // which gives no line.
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

// The quotes are part of the old and new values in JSON too, which keeps an empty title, '', apart
// from no title, written as -.
TEST(ReportDiff, Json) {
    std::vector<change> changes =
        diffreports(parsereport(base), parsereport(changed("'top'", "'new'")), codepage::cp1252);
    // Both sides are parsed documents, so the line breaks and blanks of the raw string do not
    // count here. The exact layout is held by the ReportDiffJson tests.
    EXPECT_EQ(
        diffdocument(changes),
        jsondoc::parse(R"({"schema":2,"changes":[{"mark":"~","what":"window","handle":"00010020",
                                 "fields":[{"field":"title","old":"'top'","new":"'new'"}]}]})"));
}

// A shape is the name with its numbers replaced by "#", so that names differing only in a counter
// or an id fall together. A part made of hex letters alone, as in "Face", is no number, but "12ab"
// after a dot folds whole. Straight after letters the rule is narrower: "Mode12" keeps its "de"
// although both are hex digits, and "Mode1234abc" folds only 1234, while the eight digits 000002A4
// after "Prefix" fold whole. An empty name has an empty shape.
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

// Checks the totals, the percentages, the grouping by shape and the users named for each group.
TEST(ReportAtoms, SummaryCountsAndLargestGroupFirst) {
    std::string text = base;
    for (int i = 0; i < 3; ++i)
        text += "globalatom c03" + std::to_string(i) + " leak.000" + std::to_string(i) + "\n";
    std::string lines = text.substr(0, text.find("globalatom c030"));
    // Adds atoms c030 to c032, named leak.0000 to leak.0002, which share the shape leak.#. They
    // can simply be appended because the global table is the last section of the text.
    for (int i = 0; i < 3; ++i)
        lines += "globalatom c03" + std::to_string(i) + " : leak.000" + std::to_string(i) + "\n";
    std::ostringstream out;
    writeatomsummary(out, parsereport(lines), codepage::cp1252);
    // The range from c000 to ffff holds 16384 indexes, so 5 atoms are 0.03 percent and print as
    // 0.0%. The five are the two of `base` and the three added ones. A group of several shows its
    // shape and its first name as the example, while a group of one shows the name itself. Pid 32
    // is 00000020, the process of the window that uses c02a as its class and c02b as a property
    // name.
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
    // Three blanks per level, as the report indents a nested window. The ids line and the record
    // are written without this indent at any level.
    std::string indent(3 * static_cast<std::size_t>(level), ' ');
    // With a two-digit index and an eight-digit handle the lead takes 21 characters besides the
    // indent, so 64 bytes are enough down to level 14. Beyond that snprintf would cut the line
    // short.
    char lead[64], record[256];
    std::snprintf(lead, sizeof lead, "%swin%02d  wnd%s : ", indent.c_str(), index, handle);
    // Sizes are fixed and only positions vary: the window is 200 by 100 and its client area 190 by
    // 80, with `cx` and `cy` as the client's left and top, not as a size. A negative coordinate
    // prints as its 32-bit pattern, so -32000 becomes ffff8300. The low half of the last word,
    // c02a, is the class atom, which the callers' atom table names DeskClass.
    std::snprintf(record, sizeof record,
                  "wi:  0000003c %08x %08x %08x %08x %08x %08x %08x %08x %s 00000000 00000000 "
                  "00000000 00000000 0400c02a\n",
                  x, y, x + 200, y + 100, cx, cy, cx + 190, cy + 80, style);
    // The same lead starts the title, class and module lines, so the index of a window stands in
    // three places. Code that renumbers a window has to change all of them.
    return lead + std::string("tid=00000024 pid=00000020 '") + title + "'\nhw=" + handle +
           ": pid=00000020 tid=00000024\n" + record + lead + "class -noclassinfo-\n" + lead +
           "module -nomoduleinfo-\n" + indent + "- no properties found\n";
}

// Positions are screen coordinates, for the child as well. By default the top window's client area
// begins at 15,30 and the child at 30,50, so the child sits 15 to the right of and 20 below its
// parent's client corner. Tests that move the parent keep this offset when the child is meant to
// stay in place.
struct layout {
    int topx = 10, topy = 10, childx = 30, childy = 50;
    const char* topstyle = "10cf0000";
    bool swapped = false; // the second top-level window above the first
};

// Writes a whole report of two top-level windows, the first with one child, and the atom table
// that names their class. The client corner always lies 5 right of and 20 below the top window's
// corner, so it follows `topx` and `topy` without a setting of its own.
std::string desk(const layout& l) {
    std::string top =
        placed(0, 0, "00010020", "top", l.topx, l.topy, l.topx + 5, l.topy + 20, l.topstyle) +
        "children of wnd00010020 {\n" +
        placed(1, 0, "00010022", "child", l.childx, l.childy, l.childx, l.childy, "50000000") +
        "}\n";
    // Its place is fixed, so this window can differ between two layouts only by its place in the
    // Z-order.
    std::string other = placed(0, 1, "00010030", "other", 300, 300, 305, 320, "10cf0000");
    if (l.swapped) {
        // One replacement for each of the window's three lines that carry an index. Every search
        // starts from the beginning again and still finds the next line, because the one before it
        // no longer reads "win01".
        other.replace(other.find("win01"), 5, "win00");
        other.replace(other.find("win01"), 5, "win00");
        other.replace(other.find("win01"), 5, "win00");
        for (std::size_t at = top.find("win00"); at != std::string::npos && at < 400;
             at = top.find("win00", at + 1))
            top.replace(at, 5, "win01");
    }
    // The order of the text is the Z-order, topmost window first, so exchanging the two strings is
    // what restacks the windows.
    return (l.swapped ? other + top : top + other) + "\n\n------------------------local atoms:\n\n"
                                                     "\n\n------------------------global atoms:\n\n"
                                                     "globalatom c02a : DeskClass\n";
}

} // namespace

// A window's child is compared by its place within the parent, not on the screen, so moving,
// minimizing or restoring a window gives one line and not one for each descendant.
TEST(ReportDiff, OneLinePerChangedWindow) {
    layout before;
    // Guards the fixture: if the hand-made report were not read cleanly, the comparisons below
    // could pass or fail for the wrong reason.
    ASSERT_EQ(parsereport(desk(before)).problems.size(), 0u);
    layout moved; // the top window and with it its child
    // Parent and child shift by the same 20 and 30. The child's offset in the client area stays 30
    // - 15 = 50 - 35 = 15 across and 50 - 30 = 80 - 60 = 20 down, so no line is due for it.
    moved.topx += 20;
    moved.topy += 30;
    moved.childx += 20;
    moved.childy += 30;
    // Only the child shifts, so its offset across becomes 35 - 15 = 20 and the line is its own.
    layout child; // the child alone
    child.childx += 5;
    layout minimized;
    // Differs from the default style by the bit 20000000, WS_MINIMIZE, and the style is therefore
    // listed in the same line as the rectangle.
    minimized.topstyle = "30cf0000";
    minimized.topx = minimized.topy = -32000;
    // The client corner of the minimized window is at -31995,-31980 and the child goes to
    // -31980,-31960. That is again 15 across and 20 down, so the child counts as unmoved.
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
    // Both sides go through `desk`, so a row differs from the default layout only in the members
    // set above.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(difftext(desk(before), desk(c.after)), c.want);
    }
    // The way back: the restore is one line as well.
    std::string restore = difftext(desk(minimized), desk(before));
    // Only the number of lines is checked here: the style, the rectangle and the client area all
    // come back in one line for the window, and its child adds none.
    EXPECT_EQ(std::count(restore.begin(), restore.end(), '\n'), 1) << restore;
    std::vector<change> changes =
        diffreports(parsereport(desk(before)), parsereport(desk(restacked)), codepage::cp1252);
    // Two windows changed places, but one move explains it, so a single change is expected. The
    // ASSERT also protects the access to the first element below.
    ASSERT_EQ(changes.size(), 1u);
    // Positions count from 1 and are written as strings, like the other old and new values of a
    // field.
    EXPECT_EQ(diffdocument(changes)["changes"][0],
              jsondoc::parse(R"({"mark":"~","what":"window","handle":"00010030",
                                 "fields":[{"field":"z-order","old":"2","new":"1"}]})"));
}

namespace {

// A top-level window with its children listed from the top of their Z-order down, by the last
// digit of their handles: "246" is wnd00010022, then wnd00010024, then wnd00010026.
std::string stacked(const std::string& order) {
    // The parent is the same for every order, so whatever a diff shows comes from the children.
    std::string text =
        placed(0, 0, "00010020", "top", 10, 10, 15, 30, "10cf0000") + "children of wnd00010020 {\n";
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The digit completes the handle, and the place in `order` becomes the window index. The
        // indexes therefore run 0, 1, 2 in any order given, as the reader expects of a block. All
        // children share one rectangle, which leaves nothing but the order to differ.
        std::string handle = std::string("0001002") + order[i];
        text += placed(1, static_cast<int>(i), handle.c_str(), "child", 30, 50, 30, 50, "50000000");
    }
    return text + "}\n\n\n------------------------local atoms:\n\n"
                  "\n\n------------------------global atoms:\n\n"
                  "globalatom c02a : DeskClass\n";
}

} // namespace

// Asks for the fewest windows that explain a new order. From 246 to 462 the windows 4 and 6 keep
// their order, so only 2 is named, as 1 -> 3, though the position of each one changed. Where two
// neighbours are exchanged either could be named, and the one that rose is expected.
TEST(ReportDiff, AChildThatChangedItsPlaceAmongItsSiblingsShowsItsZOrder) {
    ASSERT_EQ(parsereport(stacked("246")).problems.size(), 0u);
    // In the last row the two remaining children go from places 2 and 3 to 1 and 2, yet only the
    // removed window is listed. It shows DeskClass and not "?" because the windows written by
    // `placed` have a record.
    struct {
        const char* before;
        const char* after;
        const char* want;
    } const cases[] = {
        {"246", "246", ""},
        {"24", "42", "~ wnd00010024 z-order: 2 -> 1\n"},
        {"42", "24", "~ wnd00010022 z-order: 2 -> 1\n"},
        {"246", "426", "~ wnd00010024 z-order: 2 -> 1\n"},
        {"246", "624", "~ wnd00010026 z-order: 3 -> 1\n"},
        {"246", "462", "~ wnd00010022 z-order: 1 -> 3\n"},
        // A sibling gone is no move of the others.
        {"246", "46", "- wnd00010022 DeskClass 'child' parent wnd00010020\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        EXPECT_EQ(difftext(stacked(c.before), stacked(c.after)), c.want);
    }
}

namespace {

// `base` with the extended report's sections: the top window and its child in the windows
// section, one process, one user atom.
const std::string extended =
    base + "\n\n------------------------user atoms:\n\n"
           "useratom c0f0 : WM_DESKSNAP\n"
           "\n\n------------------------processes:\n\n"
           "process 00000020 : parent=00000008 threads=0003 session=00000001 bits=32 "
           "exe=\"notepad.exe\" image=\"C:\\\\windows\\\\notepad.exe\"\n"
           "\n\n------------------------windows:\n\n"
           "window 00010020 : owner=00000000 visible=1 minimized=0 maximized=0 enabled=1 "
           "normal=10,10,210,110 class=\"DeskClass\" title=\"top\"\n"
           "window 00010022 : owner=00000000 visible=1 minimized=0 maximized=0 enabled=1 normal=- "
           "class=- title=\"child\"\n"
           "\n\n------------------------snapshot:\n\n"
           "tool desksnap 1.0.0\n"
           "codepages ansi=1252 oem=437\n"
           "\n\n------------------------end:\n\n";

// Like `changed`, but for any text, so calls can be nested to make several edits. Only the first
// occurrence is replaced, and a text not found fails the test and comes back as it was.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Holds the line's start with the handle because the state words are the same in both window
// lines: a search for "enabled=1" alone would hit whichever comes first. Tests edit this prefix
// and then put it in place of the original one.
const char* const topstate = "window 00010020 : owner=00000000 visible=1 minimized=0 maximized=0 "
                             "enabled=1";
// Ends at the visible state, which is the only value of the child's line that the tests change.
const char* const childstate = "window 00010022 : owner=00000000 visible=1";

} // namespace

// Takes the facts that only the extended report has, one row for each, together with the cases
// where a fact is left out because another field already tells it.
TEST(ReportDiff, EveryFactOfTheExtendedSections) {
    // The starting text must be read without problems, or the differences below would not be those
    // of the edited facts alone.
    ASSERT_EQ(parsereport(extended).problems.size(), 0u);
    // The Unicode title is listed only where it says more than the ANSI title, and the normal
    // rectangle only when the window is minimized or maximized. Replacing "owner=0" with "owner=1"
    // touches just the first of eight digits, hence the owner 10000000. A process name shows in
    // the line of each window of that pid and again for the process. For a pid listed twice the
    // first line counts, and it gives one entry.
    struct {
        const char* what;
        std::string after;
        std::string want;
    } const cases[] = {
        {"nothing", extended, ""},
        {"the Unicode title alone", edited(extended, "title=\"top\"", "title=\"top \xe2\x98\x83\""),
         "~ wnd00010020 unicode_title: 'top' -> 'top \xe2\x98\x83'\n"},
        {"both titles alike: the title says it all",
         edited(edited(extended, "title=\"top\"", "title=\"new\""), "'top'", "'new'"),
         "~ wnd00010020 title: 'top' -> 'new'\n"},
        {"both titles, the Unicode one beyond the ANSI code page",
         edited(edited(extended, "title=\"top\"", "title=\"new \xd0\x96\""), "'top'", "'new ?'"),
         "~ wnd00010020 title: 'top' -> 'new ?'; unicode_title: 'top' -> 'new \xd0\x96'\n"},
        {"a child hidden with its parent, its own style as it was",
         edited(extended, childstate, "window 00010022 : owner=00000000 visible=0"),
         "~ wnd00010022 visible: yes -> no\n"},
        {"minimized", edited(extended, topstate, edited(topstate, "minimized=0", "minimized=1")),
         "~ wnd00010020 minimized: no -> yes\n"},
        {"maximized", edited(extended, topstate, edited(topstate, "maximized=0", "maximized=1")),
         "~ wnd00010020 maximized: no -> yes\n"},
        {"the restored rectangle of a window minimized",
         edited(extended, "minimized=0 maximized=0 enabled=1 normal=10,10,210,110",
                "minimized=1 maximized=0 enabled=1 normal=20,10,220,110"),
         "~ wnd00010020 minimized: no -> yes; normal: 10,10 200\xc3\x97"
         "100 -> 20,10 200\xc3\x97"
         "100\n"},
        {"the restored rectangle of a window maximized, gone",
         edited(extended, "minimized=0 maximized=0 enabled=1 normal=10,10,210,110",
                "minimized=0 maximized=1 enabled=1 normal=-"),
         "~ wnd00010020 maximized: no -> yes; normal: 10,10 200\xc3\x97"
         "100 -> -\n"},
        {"the restored rectangle of a window in its normal place: its rectangle says it",
         edited(extended, "normal=10,10,210,110", "normal=20,10,220,110"), ""},
        {"disabled", edited(extended, topstate, edited(topstate, "enabled=1", "enabled=0")),
         "~ wnd00010020 enabled: yes -> no\n"},
        {"a new owner", edited(extended, topstate, edited(topstate, "owner=0", "owner=1")),
         "~ wnd00010020 owner: none -> wnd10000000\n"},
        {"the process's name for the pid",
         edited(extended, "exe=\"notepad.exe\"", "exe=\"other.exe\""),
         "~ wnd00010020 process: 'notepad.exe' -> 'other.exe'\n"
         "~ wnd00010022 process: 'notepad.exe' -> 'other.exe'\n"
         "~ process 00000020 name: 'notepad.exe' -> 'other.exe'\n"},
        {"a pid listed twice, its first line of another name: the windows and the process "
         "agree",
         edited(extended, "exe=\"notepad.exe\" image=\"C:\\\\windows\\\\notepad.exe\"\n",
                "exe=\"other.exe\" image=-\n"
                "process 00000020 : parent=00000008 threads=0003 session=00000001 bits=32 "
                "exe=\"notepad.exe\" image=-\n"),
         "~ wnd00010020 process: 'notepad.exe' -> 'other.exe'\n"
         "~ wnd00010022 process: 'notepad.exe' -> 'other.exe'\n"
         "~ process 00000020 name: 'notepad.exe' -> 'other.exe'\n"},
        {"a process that came",
         edited(extended, "\n\n------------------------windows:",
                "process 00000040 : parent=00000020 threads=0001 session=- bits=- "
                "exe=\"new.exe\" image=-\n\n\n------------------------windows:"),
         "+ process 00000040 'new.exe'\n"},
        {"a process that came, listed twice",
         edited(extended, "\n\n------------------------windows:",
                "process 00000040 : parent=00000020 threads=0001 session=- bits=- "
                "exe=\"new.exe\" image=-\n"
                "process 00000040 : parent=00000020 threads=0001 session=- bits=- "
                "exe=\"new.exe\" image=-\n\n\n------------------------windows:"),
         "+ process 00000040 'new.exe'\n"},
        {"the process of the windows gone",
         edited(extended,
                "process 00000020 : parent=00000008 threads=0003 session=00000001 bits=32 "
                "exe=\"notepad.exe\" image=\"C:\\\\windows\\\\notepad.exe\"\n",
                ""),
         "~ wnd00010020 process: 'notepad.exe' -> -\n"
         "~ wnd00010022 process: 'notepad.exe' -> -\n"
         "- process 00000020 'notepad.exe'\n"},
        {"a user atom that came",
         edited(extended, "useratom c0f0 : WM_DESKSNAP\n",
                "useratom c0f0 : WM_DESKSNAP\nuseratom c0f1 : WM_MORE\n"),
         "+ useratom c0f1 WM_MORE\n"},
        {"a user atom that went", edited(extended, "useratom c0f0 : WM_DESKSNAP\n", ""),
         "- useratom c0f0 WM_DESKSNAP\n"},
    };
    // The left side is the unedited extended report in each row, so `want` describes the edit
    // itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(difftext(extended, c.after), c.want);
    }
    // The way back of a process listed twice, of a hidden child, and of a new owner.
    std::string twice = edited(
        extended, "exe=\"notepad.exe\" image=\"C:\\\\windows\\\\notepad.exe\"\n",
        "exe=\"notepad.exe\" image=\"C:\\\\windows\\\\notepad.exe\"\n"
        "process 00000040 : parent=00000020 threads=0001 session=- bits=- exe=\"new.exe\" image=-\n"
        "process 00000040 : parent=00000020 threads=0001 session=- bits=- exe=\"new.exe\" "
        "image=-\n");
    // Two lines for the same pid vanish together and are still reported as one process.
    EXPECT_EQ(difftext(twice, extended), "- process 00000040 'new.exe'\n");
    // An owner of zero is written as "none" and not as a handle, on the new side as well as on the
    // old one.
    EXPECT_EQ(
        difftext(edited(extended, topstate, edited(topstate, "owner=0", "owner=1")), extended),
        "~ wnd00010020 owner: wnd10000000 -> none\n");
    EXPECT_EQ(difftext(edited(extended, childstate, "window 00010022 : owner=00000000 visible=0"),
                       extended),
              "~ wnd00010022 visible: no -> yes\n");
}

// A missing section means that the report does not know, not that nothing was there. Otherwise
// comparing a plain report with an extended one would list its processes and user atoms as new.
TEST(ReportDiff, WhatOneReportDoesNotKnowIsNoChange) {
    // A plain report knows no Unicode title, owner, windows-section state, process or user
    // atom: against the extended report of the same desktop nothing changed, either way.
    std::string other = edited(edited(extended, "title=\"top\"", "title=\"other\""),
                               "exe=\"notepad.exe\"", "exe=\"other.exe\"");
    // The extended side is made to disagree in title, process name, owner and enabled state. If
    // one of these were compared against an unknown value, it would show up as a line here.
    other = edited(other, topstate,
                   edited(edited(topstate, "owner=0", "owner=1"), "enabled=1", "enabled=0"));
    // The plain report still knows the ANSI title 'top', and that was left alone, so the two agree
    // on what both of them know.
    EXPECT_EQ(difftext(base, other), "");
    EXPECT_EQ(difftext(other, base), "");
    // The plain report's show state is its styles: their change is the style field alone, in
    // the top window's line; its child, hidden with it, did not change.
    std::string hidden = edited(base, "14cf0000", "04cf0000");
    // The style loses the bit 10000000, WS_VISIBLE. There is no "visible" field beside it, because
    // that one belongs to the windows section, which neither report has.
    EXPECT_EQ(difftext(base, hidden),
              "~ wnd00010020 style: 0x14cf0000 WS_OVERLAPPEDWINDOW|WS_VISIBLE|WS_CLIPSIBLINGS -> "
              "0x04cf0000 WS_OVERLAPPEDWINDOW|WS_CLIPSIBLINGS\n");
}

// Two or more atoms that came or went with the same shape are folded into one line with their
// count and the first of them as an example. This keeps a leak of many numbered atoms readable.
TEST(ReportDiff, AtomsOfOneShapeAreOneLine) {
    // Puts the lines directly below the header of the named table, ahead of the atoms already
    // there, so that they are read as part of that table although other sections follow.
    auto with = [](const std::string& table, const std::string& lines) {
        std::string header = "\n\n------------------------" + table + " atoms:\n\n";
        return edited(extended, header, header + lines);
    };
    std::string leak;
    // Twelve atoms, c030 to c03b, named desksnap.leak.0000 to desksnap.leak.0011.
    for (int i = 0; i < 12; ++i)
        leak += stringformat("globalatom %04x : desksnap.leak.%04d\n", 0xc030 + i, i);
    // Groups come in the order of their first atoms, not by size: b.# begins at c040 and stands
    // before a.#, which begins at c041, although it has 2 atoms against 3. A shape with a single
    // atom is printed with its index and full name.
    struct {
        const char* what;
        std::string after;
        std::string want;
    } const cases[] = {
        {"a leak of one shape", with("global", leak),
         "+ globalatom 12 atoms desksnap.leak.# e.g. desksnap.leak.0000\n"},
        {"two shapes, each with its count, in the order of their first atoms",
         with("global", "globalatom c040 : b.1\nglobalatom c041 : a.1\nglobalatom c042 : b.2\n"
                        "globalatom c043 : a.2\nglobalatom c044 : a.3\n"),
         "+ globalatom 2 atoms b.# e.g. b.1\n+ globalatom 3 atoms a.# e.g. a.1\n"},
        {"one atom of a shape stays its own line",
         with("global", "globalatom c040 : one.1\nglobalatom c041 : two.1\n"),
         "+ globalatom c040 one.1\n+ globalatom c041 two.1\n"},
        {"the local table", with("local", "atom c001 : x1\natom c002 : x2\n"),
         "+ atom 2 atoms x# e.g. x1\n"},
        {"the user table",
         edited(extended, "useratom c0f0 : WM_DESKSNAP\n",
                "useratom c0f0 : WM_DESKSNAP\nuseratom c0f1 : Msg01\nuseratom c0f2 : Msg02\n"),
         "+ useratom 2 atoms Msg# e.g. Msg01\n"},
    };
    // The rows all add atoms to one table of the extended report and remove none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(difftext(extended, c.after), c.want);
    }
    // The way back: the leak taken back is one line too.
    EXPECT_EQ(difftext(with("global", leak), extended),
              "- globalatom 12 atoms desksnap.leak.# e.g. desksnap.leak.0000\n");
    // Of a shape, what went and what came are apart.
    EXPECT_EQ(difftext(with("global", "globalatom c040 : n.1\nglobalatom c041 : n.2\n"),
                       with("global", "globalatom c040 : n.1\nglobalatom c042 : n.3\n")),
              "- globalatom c041 n.2\n+ globalatom c042 n.3\n");
    // The JSON form of a group carries the shape, the count and an example instead of a single
    // index and name.
    std::vector<change> changes =
        diffreports(parsereport(extended), parsereport(with("global", leak)), codepage::cp1252);
    // Indexes are decimal numbers in JSON: 49200 is c030, the first atom of the leak.
    EXPECT_EQ(diffdocument(changes), jsondoc::parse(R"({"schema":2,"changes":[{"mark":"+",
        "what":"globalatom","shape":"desksnap.leak.#","count":12,
        "example":{"index":49200,"name":"desksnap.leak.0000"}}]})"));
}

// Combines three edits to show that the fields of one window share an entry, and that windows come
// first, then processes, then atoms.
TEST(ReportDiff, JsonOfTheFacts) {
    std::string after =
        edited(edited(edited(extended, "title=\"top\"", "title=\"top \xe2\x98\x83\""),
                      "exe=\"notepad.exe\"", "exe=\"other.exe\""),
               "useratom c0f0 : WM_DESKSNAP\n", "");
    std::vector<change> changes =
        diffreports(parsereport(extended), parsereport(after), codepage::cp1252);
    // The pid is the number 32 and not the hex text 00000020, and the index 49392 is c0f0. The
    // child has an entry of its own, since its process goes by the new name too.
    EXPECT_EQ(diffdocument(changes), jsondoc::parse(R"({"schema":2,"changes":[
        {"mark":"~","what":"window","handle":"00010020","fields":[
            {"field":"unicode_title","old":"'top'","new":"'top \u2603'"},
            {"field":"process","old":"'notepad.exe'","new":"'other.exe'"}]},
        {"mark":"~","what":"window","handle":"00010022","fields":[
            {"field":"process","old":"'notepad.exe'","new":"'other.exe'"}]},
        {"mark":"~","what":"process","pid":32,"fields":[
            {"field":"name","old":"'notepad.exe'","new":"'other.exe'"}]},
        {"mark":"-","what":"useratom","index":49392,"name":"WM_DESKSNAP"}]})"));
    // Without its line the process is unknown to this report, although the windows still name the
    // pid.
    std::string gone =
        edited(extended,
               "process 00000020 : parent=00000008 threads=0003 session=00000001 "
               "bits=32 exe=\"notepad.exe\" image=\"C:\\\\windows\\\\notepad.exe\"\n",
               "");
    // Compared from the report without the process to the one with it, so the process counts as
    // added.
    changes = diffreports(parsereport(gone), parsereport(extended), codepage::cp1252);
    // Calling back() on an empty vector is undefined, so an empty list has to end the test here.
    ASSERT_FALSE(changes.empty());
    // The windows' own changes, from no process name to notepad.exe, come earlier in the list. The
    // process is last because no atom changed.
    EXPECT_EQ(diffdocument({changes.back()})["changes"][0],
              jsondoc::parse(R"({"mark":"+","what":"process","pid":32,"name":"notepad.exe"})"));
}

// Texts are compared after decoding, each side in its own code page, so different bytes for the
// same letters are no change.
TEST(ReportDiff, EachReportInItsOwnCodePage) {
    // The same snapshot as the system wrote it in 1252 and as a UTF-8 copy: the same.
    std::string ansi = changed("'top'", "'Gr\xf6\xdf"
                                        "e'");
    // The three bytes in front are the UTF-8 byte-order mark. The literals are split before the
    // "e" because it is a hex digit and would be taken into the escape before it.
    std::string copy = "\xef\xbb\xbf" + changed("'top'", "'Gr\xc3\xb6\xc3\x9f"
                                                         "e'");
    report before = parsereport(ansi), after = parsereport(copy);
    // Makes sure that the mark was recognised, since the comparison below relies on each report's
    // encoding.
    ASSERT_EQ(after.input, encoding::utf8bom);
    EXPECT_TRUE(
        diffreports(before, after, textcodepage(before, nullptr), textcodepage(after, nullptr))
            .empty());
    // Read in one code page, they differ; each page is the one of its own report.
    std::ostringstream out;
    // The third argument is the code page of the first report and the fourth that of the second,
    // so they change places together with the reports.
    writediff(out, diffreports(after, before, codepage::utf8, codepage::cp1252));
    EXPECT_EQ(out.str(), "");
    // Here the pages are crossed on purpose. Read as UTF-8, the bytes f6 and df are malformed and
    // become one replacement character each. Read as 1252, the UTF-8 pairs c3 b6 and c3 9f become
    // two letters each.
    writediff(out, diffreports(before, after, codepage::utf8, codepage::cp1252));
    // The stream was still empty after the first diff, so this text comes from the second one
    // alone.
    EXPECT_EQ(out.str(), "~ wnd00010020 title: 'Gr\xef\xbf\xbd\xef\xbf\xbd"
                         "e' -> 'Gr\xc3\x83\xc2\xb6"
                         "\xc3\x83\xc5\xb8"
                         "e'\n");
    // A property value, a module and an atom name are read in each one's page as well.
    std::string ansiprop = changed("'a'=00000001", "'\xe9'='\xe9'") + "globalatom c0ff : \xe9\n";
    // The property's name and value and the appended atom's name all hold the letter in its
    // two-byte form. This text has no byte-order mark, so the comparison below names the code
    // pages itself.
    std::string utf8prop =
        changed("'a'=00000001", "'\xc3\xa9'='\xc3\xa9'") + "globalatom c0ff : \xc3\xa9\n";
    EXPECT_TRUE(
        diffreports(parsereport(ansiprop), parsereport(utf8prop), codepage::cp1252, codepage::utf8)
            .empty());
}

namespace {

// A top-level window whose client area begins at `origin` (left and top), and its child at
// `place`, both of no size: raw 32-bit units.
std::string extremes(std::uint32_t origin, std::uint32_t place) {
    // One value fills the edges of both the window and its client area. The width and height are
    // therefore 0, and the client corner, from which the child's place is measured, is `origin`
    // itself.
    std::string top = stringformat("wi:  0000003c %08x %08x %08x %08x %08x %08x %08x %08x "
                                   "14cf0000 00000000 00000000 00000000 00000000 0400c02a\n",
                                   origin, origin, origin, origin, origin, origin, origin, origin);
    std::string child = stringformat("wi:  0000003c %08x %08x %08x %08x %08x %08x %08x %08x "
                                     "50000000 00000000 00000000 00000000 00000000 0400c02a\n",
                                     place, place, place, place, place, place, place, place);
    // The searched text is the top window's record from `base`, to the byte, with its line end. A
    // change to the record there has to be made here too.
    std::string text = edited(base,
                              "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e "
                              "00000021 000000ce 0000006a 14cf0000 00000100 00000000 00000004 "
                              "00000004 0400c02a\n",
                              top);
    // The child of `base` has no record, so one is put in, and its class line changes with it from
    // "-nowindowinfo-" to "-noclassinfo-", the form used beside a record that was read.
    return edited(text,
                  "hw=00010022: pid=00000020 tid=00000024\n   win00  wnd00010022 : class "
                  "-nowindowinfo-\n",
                  "hw=00010022: pid=00000020 tid=00000024\n" + child +
                      "   win00  wnd00010022 : class -noclassinfo-\n");
}

} // namespace

// A child's offset from its parent can need 33 bits, so these cases fail if it is worked out in
// 32. From origin 0 and place 7fffffff to origin 1 and place 80000000 the offset goes from
// 2147483647 to -2147483649. Wrapped to 32 bits, both would be 7fffffff and the move would be
// lost.
TEST(ReportDiff, RectanglesAtTheEndsOfTheirRange) {
    ASSERT_EQ(parsereport(extremes(0, 0)).problems.size(), 0u);
    struct {
        const char* what;
        // The first element is the value in the earlier snapshot and the second in the later one.
        // They are raw bits, read as signed numbers: 80000000 is -2147483648.
        std::uint32_t origin[2], place[2];
        // Tells whether the offset in the parent changed, not the screen position. In the second
        // row both move by the whole range and the offset stays 0. In the third the child stays
        // where it is, but its offset goes from 4294967295 to 0.
        bool childchanged;
    } const cases[] = {
        {"the child across the whole range, its parent by one",
         {0, 1},
         {0x7fffffff, 0x80000000},
         true},
        {"both by the whole range, together",
         {0x80000000, 0x7fffffff},
         {0x80000000, 0x7fffffff},
         false},
        {"the parent across the range, the child still",
         {0x80000000, 0x7fffffff},
         {0x7fffffff, 0x7fffffff},
         true},
        {"the child at the far end of a parent at the near end",
         {0x80000000, 0x80000000},
         {0x7fffffff, 0x7fffffff},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text =
            difftext(extremes(c.origin[0], c.place[0]), extremes(c.origin[1], c.place[1]));
        // Looks for the child's rectangle line only, because in three of the four rows the parent
        // may add a line of its own.
        EXPECT_EQ(text.find("~ wnd00010022 rectangle: ") != std::string::npos, c.childchanged)
            << text;
    }
    // The full text of the first row: coordinates are printed as signed 32-bit numbers even where
    // the offset behind the decision is wider.
    EXPECT_EQ(difftext(extremes(0, 0x7fffffff), extremes(1, 0x80000000)),
              "~ wnd00010020 rectangle: 0,0 0\xc3\x97"
              "0 -> 1,1 0\xc3\x97"
              "0; client: 0,0 0\xc3\x97"
              "0 -> 1,1 0\xc3\x97"
              "0\n"
              "~ wnd00010022 rectangle: 2147483647,2147483647 0\xc3\x97"
              "0 -> -2147483648,-2147483648 0\xc3\x97"
              "0; client: 2147483647,2147483647 0\xc3\x97"
              "0 -> -2147483648,-2147483648 0\xc3\x97"
              "0\n");
}

// The class name is part of what makes a window the same one, so it has to be compared as decoded
// text. Compared as bytes, a UTF-8 copy would show the window as removed and added.
TEST(ReportDiff, AClassNamedBeyondAsciiIsTheSameClassInAUtf8CopyOfTheReport) {
    // The class of the top window named by the global atom table and by its class line, in
    // 1252 as the system wrote it and in a UTF-8 copy with a byte-order mark.
    struct {
        const char* what;
        // Text of `base` that is replaced on both sides: by `ansi` in the earlier report and by
        // `utf8` in the later one.
        const char* from;
        const char* ansi;
        const char* utf8;
    } const cases[] = {
        {"named by the atom table", "globalatom c02a : DeskClass", "globalatom c02a : D\xc4sk\xe9",
         "globalatom c02a : D\xc3\x84sk\xc3\xa9"},
        {"named by its class line", "win00  wnd00010020 : class -noclassinfo-",
         "win00  wnd00010020 : class c02a: 'Kl\xe4sse'",
         "win00  wnd00010020 : class c02a: 'Kl\xc3\xa4sse'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        report before = parsereport(changed(c.from, c.ansi));
        // The byte-order mark is what marks this copy as UTF-8. The report before it has none and
        // is read as 1252.
        report after = parsereport("\xef\xbb\xbf" + changed(c.from, c.utf8));
        ASSERT_EQ(before.problems.size(), 0u);
        ASSERT_EQ(after.problems.size(), 0u);
        std::ostringstream out;
        writediff(out, diffreports(before, after, textcodepage(before, nullptr),
                                   textcodepage(after, nullptr)));
        EXPECT_EQ(out.str(), "");
        // Read in one code page, the names differ: the window is another one.
        std::ostringstream onepage;
        // With 1252 for both sides the UTF-8 name decodes to other letters, which proves that the
        // names really take part. In the second row the atom table says DeskClass on both sides,
        // so the difference can only come from the class line.
        writediff(onepage, diffreports(before, after, codepage::cp1252, codepage::cp1252));
        EXPECT_NE(onepage.str().find("- wnd00010020 "), std::string::npos) << onepage.str();
        EXPECT_NE(onepage.str().find("+ wnd00010020 "), std::string::npos) << onepage.str();
    }
}

// A class that one side does not know does not make a new window as long as the pid agrees. The
// fields from the record are then shown against "-".
TEST(ReportDiff, AWindowWhoseRecordOneSnapshotCouldNotReadShowsItsRectangleChange) {
    // The child's record read in one snapshot and not in the other: the same window, of the
    // same pid, whose place one side does not know.
    const std::string unread = "hw=00010022: pid=00000020 tid=00000024\n"
                               "   win00  wnd00010022 : class -nowindowinfo-\n";
    // The edges 14, 1e, 64 and 50 are 20, 30, 100 and 80, which gives 20,30 and a size of 80 by
    // 50. The class line differs from the one in `unread` because a window with a record says
    // "-noclassinfo-".
    const std::string read = "hw=00010022: pid=00000020 tid=00000024\n"
                             "wi:  0000003c 00000014 0000001e 00000064 00000050 00000014 "
                             "0000001e 00000064 00000050 50000000 00000000 00000000 00000000 "
                             "00000000 0400c02a\n"
                             "   win00  wnd00010022 : class -noclassinfo-\n";
    // Both lines of `unread` are replaced at once, so the record and the class line stay in step.
    std::string withrecord = changed(unread, read);
    ASSERT_EQ(parsereport(withrecord).problems.size(), 0u);
    // In the last row the pid differs as well, so nothing ties the two together and they are
    // listed as separate windows. The old one has the class DeskClass through atom c02a of its
    // record, the new one is "?".
    struct {
        const char* what;
        std::string before, after, want;
    } const cases[] = {
        {"the record lost", withrecord, base,
         "~ wnd00010022 rectangle: 20,30 80\xc3\x97"
         "50 -> -; style: 0x50000000 WS_CHILD|WS_VISIBLE -> -; ex_style: 0x00000000 -> -\n"},
        {"the record read", base, withrecord,
         "~ wnd00010022 rectangle: - -> 20,30 80\xc3\x97"
         "50; style: - -> 0x50000000 WS_CHILD|WS_VISIBLE; ex_style: - -> 0x00000000\n"},
        {"the record lost and the pid another: a new window", withrecord,
         changed("pid=00000020 'child'\n" + unread,
                 "pid=00000030 'child'\nhw=00010022: pid=00000030 tid=00000024\n"
                 "   win00  wnd00010022 : class -nowindowinfo-\n"),
         "- wnd00010022 DeskClass 'child' parent wnd00010020\n"
         "+ wnd00010022 ? 'child' parent wnd00010020\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(difftext(c.before, c.after), c.want);
    }
}

namespace {

// The diff's JSON byte for byte: its layout, the order of each kind's members, and the
// escapes of its texts (control characters in lower-case hex, UTF-8 as it is).
// The document of changes whose entries are `entries`, each already indented.
std::string document(const std::string& entries) {
    // Each level is indented by one blank, so the entries passed in begin with two. The text ends
    // with a line break, and several entries need their separating commas inside `entries`.
    return "{\n \"schema\": 2,\n \"changes\": [\n" + entries + "\n ]\n}\n";
}

} // namespace

// Pins the text itself, which a comparison of parsed documents cannot see.
TEST(ReportDiffJson, TheDocumentByteForByte) {
    // Titles of 1252 bytes with control characters, a quote, a backslash and letters beyond
    // ASCII; a new atom whose name holds a control character.
    std::string after = edited(
        edited(edited(edited(base, "'top'", "'t\x1f\xe9\"\\'"), "'a'=00000001", "'a'=0000000b"),
               "'child'", "'\x7f\x01\xfc'"),
        "atom c000 : mine\n", "atom c000 : mine\natom c001 : n\xe9\x1a\n");
    EXPECT_EQ(diffjsontext(diffreports(parsereport(base), parsereport(after), codepage::cp1252)),
              document("  {\n"
                       "   \"mark\": \"~\",\n"
                       "   \"what\": \"window\",\n"
                       "   \"handle\": \"00010020\",\n"
                       "   \"fields\": [\n"
                       "    {\n"
                       "     \"field\": \"title\",\n"
                       "     \"old\": \"'top'\",\n"
                       "     \"new\": \"'t\\\\x1f\xc3\xa9\\\"\\\\\\\\'\"\n"
                       "    }\n"
                       "   ]\n"
                       "  },\n"
                       "  {\n"
                       "   \"mark\": \"~\",\n"
                       "   \"what\": \"property\",\n"
                       "   \"handle\": \"00010020\",\n"
                       "   \"name\": \"a\",\n"
                       "   \"old\": \"00000001\",\n"
                       "   \"new\": \"0000000b\"\n"
                       "  },\n"
                       "  {\n"
                       "   \"mark\": \"~\",\n"
                       "   \"what\": \"window\",\n"
                       "   \"handle\": \"00010022\",\n"
                       "   \"fields\": [\n"
                       "    {\n"
                       "     \"field\": \"title\",\n"
                       "     \"old\": \"'child'\",\n"
                       "     \"new\": \"'\\\\x7f\\\\x01\xc3\xbc'\"\n"
                       "    }\n"
                       "   ]\n"
                       "  },\n"
                       "  {\n"
                       "   \"mark\": \"+\",\n"
                       "   \"what\": \"atom\",\n"
                       "   \"index\": 49153,\n"
                       "   \"name\": \"n\xc3\xa9\\u001a\"\n"
                       "  }"));
    // The same snapshot twice: no change, an empty list on the line of its key.
    EXPECT_EQ(diffjsontext(diffreports(parsereport(base), parsereport(base), codepage::cp1252)),
              "{\n \"schema\": 2,\n \"changes\": []\n}\n");
}

// Builds the change records by hand, without a report, so values can be tried that the small
// reports above do not contain.
TEST(ReportDiffJson, EachKindWritesItsMembersInOrder) {
    // An unknown class or title and a parent of zero are written as null, not as empty text.
    // Handles are padded to eight lower-case digits, so 0x10020 becomes "00010020". The pid
    // 4294967295 shows that the number is written as unsigned. In a plain value 1b is escaped, but
    // 7f stays as it is, since JSON requires escapes only below 20.
    struct {
        const char* kind;
        // The last member decides which keys are written, so a window seen and a window changed
        // share the name "window" but not their layout.
        change record;
        std::string entry;
    } const cases[] = {
        {"a window that went, all known",
         {'-', "window", "", windowseen{0x10020, "Desk", "top", 0x10010}},
         "  {\n   \"mark\": \"-\",\n   \"what\": \"window\",\n   \"handle\": \"00010020\",\n"
         "   \"class\": \"Desk\",\n   \"title\": \"top\",\n   \"parent\": \"00010010\"\n  }"},
        {"a top-level window of no class and no title",
         {'+', "window", "", windowseen{0xabcdef01, std::nullopt, std::nullopt, 0}},
         "  {\n   \"mark\": \"+\",\n   \"what\": \"window\",\n   \"handle\": \"abcdef01\",\n"
         "   \"class\": null,\n   \"title\": null,\n   \"parent\": null\n  }"},
        {"a window's fields",
         {'~', "window", "",
          windowchanged{0x10020, {{"visible", "yes", "no"}, {"z-order", "2", "0"}}}},
         "  {\n   \"mark\": \"~\",\n   \"what\": \"window\",\n   \"handle\": \"00010020\",\n"
         "   \"fields\": [\n    {\n     \"field\": \"visible\",\n     \"old\": \"yes\",\n"
         "     \"new\": \"no\"\n    },\n    {\n     \"field\": \"z-order\",\n     \"old\": \"2\",\n"
         "     \"new\": \"0\"\n    }\n   ]\n  }"},
        // A backslash and "u" of the text itself stay as they are; only the escape's digits
        // are lower case.
        {"a property, its value a backslash-u text and an escape",
         {'+', "property", "", propertyseen{0x10020, "p\xe2\x98\x83", "\\u00AB\x1b\x7f"}},
         "  {\n   \"mark\": \"+\",\n   \"what\": \"property\",\n   \"handle\": \"00010020\",\n"
         "   \"name\": \"p\xe2\x98\x83\",\n   \"value\": \"\\\\u00AB\\u001b\x7f\"\n  }"},
        {"a property's value",
         {'~', "property", "", propertychanged{0x10020, "a", "\t\n", "\r\b\f"}},
         "  {\n   \"mark\": \"~\",\n   \"what\": \"property\",\n   \"handle\": \"00010020\",\n"
         "   \"name\": \"a\",\n   \"old\": \"\\t\\n\",\n   \"new\": \"\\r\\b\\f\"\n  }"},
        {"a process that came",
         {'+', "process", "", processseen{4294967295u, "n\xc3\xa9.exe"}},
         "  {\n   \"mark\": \"+\",\n   \"what\": \"process\",\n   \"pid\": 4294967295,\n"
         "   \"name\": \"n\xc3\xa9.exe\"\n  }"},
        {"a process's name",
         {'~', "process", "", processchanged{32, {{"name", "'a.exe'", "'b.exe'"}}}},
         "  {\n   \"mark\": \"~\",\n   \"what\": \"process\",\n   \"pid\": 32,\n"
         "   \"fields\": [\n    {\n     \"field\": \"name\",\n     \"old\": \"'a.exe'\",\n"
         "     \"new\": \"'b.exe'\"\n    }\n   ]\n  }"},
        {"one atom",
         {'-', "useratom", "", atomseen{65535, "WM_\"X\""}},
         "  {\n   \"mark\": \"-\",\n   \"what\": \"useratom\",\n   \"index\": 65535,\n"
         "   \"name\": \"WM_\\\"X\\\"\"\n  }"},
        {"atoms of one shape",
         {'+', "globalatom", "", atomgroup{"leak.#", 664, atomseen{49200, "leak.0"}}},
         "  {\n   \"mark\": \"+\",\n   \"what\": \"globalatom\",\n   \"shape\": \"leak.#\",\n"
         "   \"count\": 664,\n   \"example\": {\n    \"index\": 49200,\n    \"name\": \"leak.0\"\n"
         "   }\n  }"},
    };
    // A list of one change is enough, as `document` adds the lines around it. The kind is printed
    // on failure because the rows are not traced.
    for (const auto& c : cases)
        EXPECT_EQ(diffjsontext({c.record}), document(c.entry)) << c.kind;
}
