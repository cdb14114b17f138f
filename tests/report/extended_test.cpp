// Reading the extended report's sections: user atoms, processes, windows, snapshot and the end
// line, their wide texts decoded exactly; what JSON and the tree make of them; and what the
// reader infers of a plain report instead.
#include "report/json.h"
#include "report/lineforms.h"
#include "report/pagedocument.h"
#include "report/report.h"
#include "support/reportjson.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace deskreport;

namespace {

// One window's listing at `level`, the `index`th of its block, with its record: the rectangle
// and the style as given.
std::string listing(const std::string& handle, int level, int index, const std::string& pid,
                    const std::string& rect, const std::string& style, const std::string& title,
                    const std::string& atom = "0400c02a") {
    std::string indent(3 * level, ' ');
    // The index is written after a fixed 0, so it must be a single digit: 0 gives win00 and 3
    // gives win03.
    std::string lead = indent + "win0" + std::to_string(index) + "  wnd" + handle + " : ";
    // The rectangle goes in twice, as the window's and the client's of a WINDOWINFO, followed by
    // the style, four zero fields and the atom word. The class atom is the low half of that last
    // word, so 0400c02a carries c02a. The hw= and wi: lines stay at the margin whatever the level.
    return lead + "tid=00000024 pid=" + pid + " '" + title + "'\n" + "hw=" + handle +
           ": pid=" + pid + " tid=00000024\n" + "wi:  0000003c " + rect + " " + rect + " " + style +
           " 00000000 00000000 00000000 00000000 " + atom + "\n" + lead + "class -noclassinfo-\n" +
           lead + "module -nomoduleinfo-\n" + indent + "- no properties found\n";
}

const char* const visiblerect = "0000000a 0000000a 000000d2 0000006e"; // 10,10 to 210,110
// Negative coordinates are 32-bit two's complement. ffff83a0 is -31840, so the width is 160, and
// ffff8320 is -31968, so the height is 32.
const char* const parkedrect = "ffff8300 ffff8300 ffff83a0 ffff8320";  // -32000,-32000

// A top-level window with a hidden child, and an owned, minimized dialog of another process.
std::string tree() {
    // The styles disagree with the windows section of `extended`: the first window's lacks
    // WS_MAXIMIZE, the child's lacks WS_DISABLED and the dialog's lacks WS_MINIMIZE. Tests that
    // use both therefore show which source wins. The order matters too: top window, child and
    // dialog become indexes 0, 1 and 2.
    return listing("00010020", 0, 0, "00000020", visiblerect, "14cf0000", "snow ? ?") +
           "children of wnd00010020 {\n" +
           listing("00010022", 1, 0, "00000020", visiblerect, "40000000", "child") + "}\n" +
           listing("00010030", 0, 1, "00000040", parkedrect, "94c80000", "dialog", "04008002");
}

// An empty local table and a global one with a single name. c02a is the default atom of listing(),
// so a window has the class 6.0.2600.2982!Edit unless another atom is passed.
const char* const atoms = "\n\n------------------------local atoms:\n\n"
                          "\n\n------------------------global atoms:\n\n"
                          "globalatom c02a : 6.0.2600.2982!Edit\n";

// The title holds UTF-8 beyond the BMP, escapes of a quote, a backslash, a tab and a unit that
// is half of no pair; the exe name is Cyrillic.
const char* const extended =
    "\n\n------------------------user atoms:\n\n"
    "useratom c0f0 : WM_DESKSNAP\n"
    "useratom c0f1 : desksnap format\n"
    "\n\n------------------------processes:\n\n"
    "process 00000020 : parent=00000008 threads=0003 session=00000001 bits=32 "
    "exe=\"notepad.exe\" image=\"C:\\\\windows\\\\notepad.exe\"\n"
    "process 00000040 : parent=00000020 threads=10000 session=- bits=- "
    "exe=\"\xd0\x96.exe\" image=-\n"
    "\n\n------------------------windows:\n\n"
    "window 00010020 : owner=00000000 visible=1 minimized=0 maximized=1 enabled=1 "
    "normal=1,-2,300,400 class=\"Edit\" "
    "title=\"snow \xe2\x98\x83 \xf0\x9f\x98\x80 \\\"q\\\" \\\\ \\u0009 \\ud800\"\n"
    "window 00010022 : owner=00000000 visible=0 minimized=0 maximized=0 enabled=0 normal=- "
    "class=- title=\"\"\n"
    "window 00010030 : owner=00010020 visible=1 minimized=1 maximized=0 enabled=1 "
    "normal=-5,-6,7,8 class=\"#32770\" title=\"dialog\"\n"
    "\n\n------------------------snapshot:\n\n"
    "tool desksnap 1.2.3\n"
    "time 2026-12-21T17:00:00Z\n"
    "computer \"HOST\xe2\x98\x83\"\n"
    "session 00000002\n"
    "os 10.0.19045\n"
    "codepages ansi=1251 oem=866\n"
    "screen -1280,0,1920,1080\n"
    "monitor 00 0,0,1920,1080 work=0,0,1920,1040 primary=1\n"
    "monitor 01 -\n"
    "ERROR: EnumDisplayMonitors - Access denied.\r\n"
    "\n\n------------------------end:\n\n";

// Walks the nested children with a stack of its own and returns a copy of the window's object. The
// result is null when no window has the handle, so a test that goes on to expect null fields needs
// something else to show that the window was there.
jsondoc windowjson(const jsondoc& document, const std::string& handle) {
    std::vector<jsondoc> stack(document["windows"].begin(), document["windows"].end());
    while (!stack.empty()) {
        // The element is copied before pop_back() destroys it, and the copy keeps w["children"]
        // valid while the pushes below may reallocate the stack.
        jsondoc w = stack.back();
        stack.pop_back();
        if (w["handle"] == handle)
            return w;
        for (const jsondoc& child : w["children"])
            stack.push_back(child);
    }
    return nullptr;
}

jsondoc rect(int left, int top, int right, int bottom) {
    return {{"left", left}, {"top", top}, {"right", right}, {"bottom", bottom}};
}

} // namespace

TEST(ExtendedReport, EveryNewFieldReachesTheJson) {
    report model = parsereport(tree() + atoms + extended);
    ASSERT_EQ(problemlines(model), "");
    EXPECT_EQ(model.snapshotcodepage, 1251u);
    EXPECT_EQ(textcodepage(model, nullptr), static_cast<codepage>(1251));
    // cp1252 differs from the report's own 1251 without effect here, since the ANSI titles and
    // class names of this report are plain ASCII. The snowman and the Cyrillic name come from
    // quoted wide texts.
    jsondoc j = reportjson(model, codepage::cp1252);

    EXPECT_EQ(j["user_atoms"], jsondoc::parse(R"([{"index": 49392, "name": "WM_DESKSNAP"},
                                                   {"index": 49393, "name": "desksnap format"}])"));
    // Pids and thread counts are read as hex, so threads=10000 is 65536 and process 00000040 is
    // pid 64. A dash gives null, as for the session, bits and image of the second process.
    EXPECT_EQ(j["processes"], jsondoc::parse(R"([
        {"pid": 32, "parent": 8, "threads": 3, "session": 1, "bits": 32, "name": "notepad.exe",
         "image": "C:\\windows\\notepad.exe"},
        {"pid": 64, "parent": 32, "threads": 65536, "session": null, "bits": null,
         "name": "\u0416.exe", "image": null}])"));
    // The tool line splits into name and version, and the codepages are decimal, unlike the pids.
    // The monitor given as a dash keeps its place in the array with null in every field, so
    // monitor numbers still match positions.
    EXPECT_EQ(j["snapshot"], jsondoc::parse(R"({
        "tool": "desksnap", "version": "1.2.3", "time": "2026-12-21T17:00:00Z",
        "host": "HOST\u2603", "session": 2, "os": "10.0.19045", "codepage": 1251,
        "oem_codepage": 866, "screen": {"left": -1280, "top": 0, "right": 1920, "bottom": 1080},
        "monitors": [
          {"rect": {"left": 0, "top": 0, "right": 1920, "bottom": 1080},
           "work": {"left": 0, "top": 0, "right": 1920, "bottom": 1040}, "primary": true},
          {"rect": null, "work": null, "primary": null}]})"));
    // The error line inside the snapshot section is collected here and is not a problem, as the
    // empty problemlines() above shows. Its trailing carriage return is dropped.
    EXPECT_EQ(j["errors"], jsondoc::parse(R"(["ERROR: EnumDisplayMonitors - Access denied."])"));

    jsondoc top = windowjson(j, "00010020");
    EXPECT_EQ(top["process"], "notepad.exe");
    EXPECT_EQ(top["owner"], nullptr);
    // No line of this window mentions the dialog. The list is the reverse of the dialog's
    // owner=00010020.
    EXPECT_EQ(top["owned"], jsondoc::parse(R"(["00010030"])"));
    EXPECT_EQ(top["visible"], true);
    EXPECT_EQ(top["minimized"], false);
    EXPECT_EQ(top["maximized"], true);
    EXPECT_EQ(top["enabled"], true);
    EXPECT_EQ(top["normal_rect"], rect(1, -2, 300, 400));
    // A unit that is half of no pair becomes U+FFFD, which every reader of JSON takes.
    EXPECT_EQ(top["unicode_title"], "snow \xe2\x98\x83 \xf0\x9f\x98\x80 \"q\" \\ \t \xef\xbf\xbd");
    // One class, three sources: name is the global atom's text, plain_name drops the version in
    // front of it, and unicode_name is the class field of the window's own line.
    EXPECT_EQ(top["class"]["name"], "6.0.2600.2982!Edit");
    EXPECT_EQ(top["class"]["plain_name"], "Edit");
    EXPECT_EQ(top["class"]["unicode_name"], "Edit");

    jsondoc child = windowjson(j, "00010022");
    EXPECT_EQ(child["visible"], false);
    EXPECT_EQ(child["enabled"], false);
    EXPECT_EQ(child["maximized"], false);
    // An empty quoted title is a known title and stays an empty string, while the dash of normal
    // and class gives null.
    EXPECT_EQ(child["unicode_title"], "");
    EXPECT_EQ(child["normal_rect"], nullptr);
    EXPECT_EQ(child["class"]["unicode_name"], nullptr);
    EXPECT_EQ(child["owned"], jsondoc::array());

    jsondoc dialog = windowjson(j, "00010030");
    EXPECT_EQ(dialog["process"], "\xd0\x96.exe");
    EXPECT_EQ(dialog["owner"], "00010020");
    EXPECT_EQ(dialog["minimized"], true);
    EXPECT_EQ(dialog["normal_rect"], rect(-5, -6, 7, 8));
    EXPECT_EQ(dialog["class"]["plain_name"], "#32770");
    EXPECT_EQ(dialog["class"]["common_name"], "dialog");
}

// Pins the exact text, so a change of spacing, order or escaping fails here. The child is indented
// by two spaces and shows '' because its Unicode title is empty, although its ANSI title is child.
// A tab in a title prints as an escape and a backslash is doubled.
TEST(ExtendedReport, TheTreeNamesTheProcessAndClassAndMarksEveryState) {
    report model = parsereport(tree() + atoms + extended);
    std::ostringstream out;
    writetree(out, model);
    // The dialog's class is named as json names it, by its number, not by its atom.
    EXPECT_EQ(
        out.str(),
        "00010020 6.0.2600.2982!Edit 'snow \xe2\x98\x83 \xf0\x9f\x98\x80 \"q\" \\\\ \\t "
        "\xef\xbf\xbd' 10,10 200\xc3\x97"
        "100 pid=32 (notepad.exe) WS_OVERLAPPEDWINDOW|WS_VISIBLE [maximized]\n"
        "  00010022 6.0.2600.2982!Edit '' 10,10 200\xc3\x97"
        "100 pid=32 (notepad.exe) WS_CHILD [hidden] [disabled]\n"
        "00010030 #32770 'dialog' -32000,-32000 160\xc3\x97"
        "32 pid=64 (\xd0\x96.exe) WS_POPUPWINDOW|WS_VISIBLE [minimized] [owned by 00010020]\n");
}

// With no windows section the states come from the style bits. 04cf0000 lacks WS_VISIBLE
// (10000000), 34cf0000 has it together with WS_MINIMIZE (20000000), 15cf0000 has WS_MAXIMIZE
// (01000000) and 1ccf0000 has WS_DISABLED (08000000).
TEST(ExtendedReport, APlainReportInfersWhatIsOnScreenFromTheStyles) {
    // A hidden top-level window with a child that has WS_VISIBLE; minimized, maximized and
    // disabled windows; no sections of the extended report.
    std::string plain =
        listing("00010040", 0, 0, "00000020", visiblerect, "04cf0000", "hidden") +
        "children of wnd00010040 {\n" +
        listing("00010042", 1, 0, "00000020", visiblerect, "50000000", "shown child") + "}\n" +
        listing("00010044", 0, 1, "00000020", parkedrect, "34cf0000", "minimized") +
        listing("00010046", 0, 2, "00000020", visiblerect, "15cf0000", "maximized") +
        listing("00010048", 0, 3, "00000020", visiblerect, "1ccf0000", "disabled");
    report model = parsereport(plain + atoms);
    ASSERT_EQ(problemlines(model), "");
    jsondoc j = reportjson(model, codepage::cp1252);
    for (const char* section : {"user_atoms", "processes", "snapshot"})
        EXPECT_EQ(j[section], nullptr) << section;
    // The second row is the one that a window's own bits cannot decide: 50000000 has WS_VISIBLE,
    // but the parent 00010040 is hidden, so the child is not on screen and counts as not visible.
    struct {
        const char* handle;
        bool visible, minimized, maximized, enabled;
    } const cases[] = {{"00010040", false, false, false, true},
                       {"00010042", false, false, false, true},
                       {"00010044", true, true, false, true},
                       {"00010046", true, false, true, true},
                       {"00010048", true, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        jsondoc w = windowjson(j, c.handle);
        EXPECT_EQ(w["visible"], c.visible);
        EXPECT_EQ(w["minimized"], c.minimized);
        EXPECT_EQ(w["maximized"], c.maximized);
        EXPECT_EQ(w["enabled"], c.enabled);
        for (const char* field : {"process", "owner", "unicode_title", "normal_rect"})
            EXPECT_EQ(w[field], nullptr) << field;
        EXPECT_EQ(w["class"]["plain_name"], "Edit");
    }
    // The minimized window is parked off the screen.
    std::vector<showstate> states = showstates(model);
    // showstates() runs parallel to model.windows, which keeps the order of the listings with a
    // child after its parent. Index 2 is therefore 00010044 at -32000,-32000, and index 3 is the
    // maximized 00010046.
    EXPECT_TRUE(offscreen(model.windows[2], states[2]));
    EXPECT_FALSE(offscreen(model.windows[3], states[3]));
    std::ostringstream out;
    writetree(out, model);
    // [hidden] stands beside WS_VISIBLE because of the parent, and no name follows the pid without
    // a processes section. The literal is split after \x97 because a hex escape takes every hex
    // digit that follows, so the 100 of the height would otherwise join the byte.
    EXPECT_NE(out.str().find("'shown child' 10,10 200\xc3\x97"
                             "100 pid=32 WS_CHILD|WS_VISIBLE [hidden]\n"),
              std::string::npos);
    EXPECT_NE(out.str().find("'minimized' -32000,-32000 160\xc3\x97"
                             "32 pid=32 WS_OVERLAPPEDWINDOW|WS_MINIMIZE|WS_VISIBLE [minimized]\n"),
              std::string::npos);
}

TEST(ExtendedReport, TheJsonNamesOfAClassAreNullWhereNothingNamesIt) {
    // Classes of a plain report: one named by the global atom table, a built-in one known by
    // its number, and a string atom that no table names.
    std::string plain =
        listing("00010050", 0, 0, "00000020", visiblerect, "14cf0000", "named") +
        listing("00010052", 0, 1, "00000020", visiblerect, "14cf0000", "number", "04008002") +
        listing("00010054", 0, 2, "00000020", visiblerect, "14cf0000", "unnamed", "0400c0ff");
    report model = parsereport(plain + atoms);
    ASSERT_EQ(problemlines(model), "");
    jsondoc j = reportjson(model, codepage::cp1252);
    // The members are jsondoc so that numbers, strings and null compare in the same way. 0x8002 is
    // 32770 in decimal, hence #32770, while c0ff is neither in the atom table nor a built-in
    // number, so only its atom is known.
    struct {
        const char* handle;
        jsondoc atom, name, plain, common;
    } const cases[] = {
        {"00010050", 0xc02a, "6.0.2600.2982!Edit", "Edit", nullptr},
        {"00010052", 0x8002, nullptr, "#32770", "dialog"},
        {"00010054", 0xc0ff, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        // Takes a copy, since the window's object is a temporary that ends with this statement.
        jsondoc cls = windowjson(j, c.handle)["class"];
        EXPECT_EQ(cls["atom"], c.atom);
        EXPECT_EQ(cls["name"], c.name);
        EXPECT_EQ(cls["plain_name"], c.plain);
        EXPECT_EQ(cls["common_name"], c.common);
    }
}

TEST(ExtendedReport, PlainNamesDropOnlyAVersionInFront) {
    // A front of digits and dots before the ! is dropped. An empty front, a word, or digits
    // followed by other text leaves the name whole, so 6.0 beta!Edit stays as it is.
    struct {
        const char* name;
        const char* plain;
    } const cases[] = {{"6.0.2600.2982!Edit", "Edit"},
                       {"5.82!SysListView32", "SysListView32"},
                       {"Edit", "Edit"},
                       {"!Edit", "!Edit"},
                       {"my!class", "my!class"},
                       {"6.0 beta!Edit", "6.0 beta!Edit"}};
    for (const auto& c : cases)
        EXPECT_EQ(plainclassname(c.name), c.plain) << c.name;
    // EXPECT_STREQ compares the characters and not the pointers. A null pointer is the answer for
    // a number with no known name, such as the one after #32772.
    EXPECT_STREQ(builtinclassname("#32768"), "menu");
    EXPECT_STREQ(builtinclassname("#32772"), "icon title");
    EXPECT_EQ(builtinclassname("#32773"), nullptr);
}

// A text is refused outright if any part is out of form, but half a surrogate pair written as an
// escape is accepted and decodes to U+FFFD. Half a pair written as UTF-8 bytes, ed a0 80, is
// refused.
TEST(ExtendedReport, WideTextsAreCheckedWholeAndDecodedExactly) {
    struct {
        const char* line;
        bool valid;
        const char* text; // UTF-8
    } const cases[] = {
        {R"("plain")", true, "plain"},
        {R"("")", true, ""},
        {R"("a\"b\\c")", true, "a\"b\\c"},
        {R"("\u000a\u007f")", true, "\n\x7f"},
        {"\"\xc3\xa9\xe2\x98\x83\xf0\x9f\x98\x80\"", true, "\xc3\xa9\xe2\x98\x83\xf0\x9f\x98\x80"},
        {R"("\udc00x")", true, "\xef\xbf\xbdx"},         // half of no pair
        {R"("\ud83d\ude00")", true, "\xf0\x9f\x98\x80"}, // a pair escaped still makes one
        {"\"no end", false, ""},
        {R"("\n")", false, ""},          // no other escape
        {R"("\u00zz")", false, ""},      // hex digits only
        {"\"tab\there\"", false, ""},    // a control character stands as its escape
        {"\"\xc3\"", false, ""},         // UTF-8 cut
        {"\"\xed\xa0\x80\"", false, ""}, // a surrogate in UTF-8
        {"\"\xc0\xaf\"", false, ""},     // an overlong form
        {"plain", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string_view rest = c.line;
        quotedwide value;
        ASSERT_EQ(readquotedwide(rest, value), c.valid);
        if (!c.valid)
            continue;
        // Nothing may be left over, which shows that the reader moved `rest` past the closing
        // quote and did not stop at an escaped one, as in the case with a\"b.
        EXPECT_TRUE(rest.empty());
        EXPECT_EQ(value, c.line);
        EXPECT_EQ(widetext(value), c.text);
        // The quoted form is the JSON string of its text (which a unit of no pair is not in
        // UTF-8).
        if (std::string_view(c.text).find("\xef\xbf\xbd") == std::string_view::npos) {
            EXPECT_EQ(jsondoc::parse(value), jsondoc(c.text));
        }
    }
}

TEST(ExtendedReport, LinesOutOfTheirFormAreProblemsAndACutReportIsTold) {
    struct {
        const char* name;
        std::string text;
        const char* problem;
    } const cases[] = {
        {"a window of no listing",
         "\n\n------------------------windows:\n\nwindow 00099999 : owner=00000000 visible=1 "
         "minimized=0 maximized=0 enabled=1 normal=- class=- title=\"\"\n",
         "which the tree does not list"},
        {"a second line of a window",
         "\n\n------------------------windows:\n\n"
         "window 00010030 : owner=00000000 visible=1 minimized=0 maximized=0 enabled=1 normal=- "
         "class=- title=\"\"\n"
         "window 00010030 : owner=00000000 visible=1 minimized=0 maximized=0 enabled=1 normal=- "
         "class=- title=\"\"\n",
         "a second line of wnd00010030"},
        {"a flag that is no flag",
         "\n\n------------------------windows:\n\nwindow 00010030 : owner=00000000 visible=2 "
         "minimized=0 maximized=0 enabled=1 normal=- class=- title=\"\"\n",
         "not a line of the windows section"},
        {"bits of no width",
         "\n\n------------------------processes:\n\nprocess 00000020 : parent=00000008 "
         "threads=0003 session=- bits=16 exe=\"a.exe\" image=-\n",
         "not a line of the processes section"},
        {"a process line among the user atoms",
         "\n\n------------------------user atoms:\n\nprocess 00000020 : parent=00000008 "
         "threads=0003 session=- bits=32 exe=\"a.exe\" image=-\n",
         "not a line of the user atoms section"},
        {"a time of another form",
         "\n\n------------------------snapshot:\n\ntime 2026-12-21 17:00:00\n",
         "not a line of the snapshot section"},
        {"sections out of order",
         "\n\n------------------------snapshot:\n\n\n\n------------------------processes:\n\n",
         "the processes section again or after a later one"},
    };
    // Each case puts its section behind this same front. The dialog 00010030 is in the tree, so a
    // line about it can fail only for its form or its repetition, whereas 00099999 is in no
    // listing.
    std::string front = tree() + atoms;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The end line is added so that its absence does not become a problem of its own.
        report model = parsereport(front + c.text + "\n\n------------------------end:\n\n");
        EXPECT_NE(problemlines(model).find(c.problem), std::string::npos) << problemlines(model);
    }
    // The header of an extended section is enough to make the end line required, even with nothing
    // under it.
    report cut = parsereport(front + "\n\n------------------------user atoms:\n\n");
    EXPECT_NE(problemlines(cut).find("the extended report has no end line"), std::string::npos);
    // A plain report that ends in the end line, as each of a series does, is whole.
    report plain = parsereport(front + "\n\n------------------------end:\n\n");
    EXPECT_EQ(problemlines(plain), "");
    EXPECT_FALSE(plain.hasprocesses || plain.hassnapshot || plain.hasuseratoms);
}

TEST(ExtendedReport, AnAtomsOnlyReportHasNoWindowsAndASeriesSplitsAtTheEndLine) {
    // desksnap --atoms: the atom sections, user atoms, processes, snapshot; no tree.
    std::string atomsonly = std::string(atoms) + extended;
    std::size_t windows = atomsonly.find("\n\n------------------------windows:");
    std::size_t snapshot = atomsonly.find("\n\n------------------------snapshot:");
    // Both headers must have been found, the windows one first: erase() throws on a position of
    // npos, and the difference is the section's length.
    atomsonly.erase(windows, snapshot - windows);
    std::size_t count = 0;
    reportparser parser;
    parser.feed(atomsonly + atomsonly);
    // finish() returns the last report, so the checks below are on the second copy, which must not
    // have gathered the first one's entries: two user atoms and not four.
    report last = parser.finish();
    count = parser.reports();
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(problemlines(last), "");
    EXPECT_TRUE(last.windows.empty());
    EXPECT_EQ(last.useratoms.size(), 2u);
    EXPECT_EQ(last.processes.size(), 2u);
    EXPECT_EQ(last.snapshot.monitors.size(), 2u);
}

TEST(ExtendedReport, ThePageDocumentCarriesTheStatesProcessesAndSnapshot) {
    report model = parsereport(tree() + atoms + extended);
    jsondoc doc = jsondoc::parse(pagedocument(model, codepage::cp1252));
    // In tree order: the top window, its child, the dialog. Behind a window's 16 fields of a
    // plain report: process, owner, state, Unicode title, restored rectangle.
    const jsondoc& windows = doc["windows"];
    ASSERT_EQ(windows.size(), 3u);
    // The process is an index into doc["processes"] and not a pid: 0 is notepad.exe and 1 is the
    // Cyrillic name.
    EXPECT_EQ(windows[0][16], 0);
    EXPECT_EQ(windows[2][16], 1);
    EXPECT_EQ(windows[2][17], "00010020");
    EXPECT_EQ(windows[0][17], nullptr);
    // The state is a sum of bits: 1 visible, 2 minimized, 4 maximized, 8 enabled and 16 off the
    // map. The top window gives 13 and the dialog 27.
    EXPECT_EQ(windows[0][18], 1 + 4 + 8);      // visible, maximized, enabled
    EXPECT_EQ(windows[1][18], 0);              // hidden, disabled
    EXPECT_EQ(windows[2][18], 1 + 2 + 8 + 16); // minimized: off the map
    EXPECT_EQ(windows[1][19], "");
    EXPECT_EQ(windows[2][20], jsondoc::parse("[-5, -6, 7, 8]"));
    // Field 4 is an index into doc["classes"], so the names of a class are looked up there.
    EXPECT_EQ(doc["classes"][windows[2][4].get<std::size_t>()]["common_name"], "dialog");
    EXPECT_EQ(doc["processes"][1]["name"], "\xd0\x96.exe");
    EXPECT_EQ(doc["snapshot"]["screen"], rect(-1280, 0, 1920, 1080));
    EXPECT_EQ(doc["snapshot"], reportjson(model, codepage::cp1252)["snapshot"]);
}

TEST(ExtendedReport, AWindowGoneDuringTheWalkHasNoFieldOfTheWindowsSection) {
    // The child's line says only that it was gone: neither the JSON nor the page gives it a
    // Unicode title or a GetClassNameW name.
    std::string text = extended;
    std::size_t line = text.find("window 00010022 : ");
    text.replace(line, text.find('\n', line) - line, "window 00010022 : gone");
    report model = parsereport(tree() + atoms + text);
    ASSERT_EQ(problemlines(model), "");
    jsondoc j = windowjson(reportjson(model, codepage::cp1252), "00010022");
    EXPECT_EQ(j["gone"], true);
    EXPECT_EQ(j["unicode_title"], nullptr);
    EXPECT_EQ(j["class"]["unicode_name"], nullptr);
    jsondoc doc = jsondoc::parse(pagedocument(model, codepage::cp1252));
    const jsondoc& child = doc["windows"][1];
    EXPECT_EQ(child[19], nullptr);
    EXPECT_EQ(doc["classes"][child[4].get<std::size_t>()]["unicode_name"], nullptr);
}

TEST(ExtendedReport, TheJsonTitlesFollowOneRule) {
    // title: the ANSI title as the report has it; unicode_title: GetWindowTextW's, null
    // without the windows section; display_title: what every output shows.
    struct {
        const char* fixture;
        const char* handle;
        // The Unicode title is preferred for display even when it is empty, as in the second row,
        // where the ANSI title child is not shown. Null means that no Unicode title is known, and
        // then the ANSI title is shown. With neither, display is null too.
        jsondoc title, unicode, display;
    } const cases[] = {
        {"extended.report", "00010020", "snow ? ?", "snow \xe2\x98\x83 \xd0\x96",
         "snow \xe2\x98\x83 \xd0\x96"},
        {"extended.report", "00010022", "child", "", ""},
        {"windowdesk.report", "00010050", "desksnap e2e top", nullptr, "desksnap e2e top"},
        {"windowdesk.report", "00010060", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        report model = parsereport(fixturetext(c.fixture));
        jsondoc document = reportjson(model, codepage::cp1252);
        EXPECT_EQ(document["schema"], 2);
        jsondoc w = windowjson(document, c.handle);
        // Without this the last row, null in every column, could agree with a window that was not
        // found.
        ASSERT_TRUE(w.is_object()) << c.handle;
        EXPECT_EQ(w["title"], c.title) << c.handle;
        EXPECT_EQ(w["unicode_title"], c.unicode) << c.handle;
        EXPECT_EQ(w["display_title"], c.display) << c.handle;
    }
}
