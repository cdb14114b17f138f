// Each line form of a report against its malformed variants, every problem of a block structure
// that does not hold, and every field of the window and class records decoded.
#include "report/lineforms.h"
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

// A report of every line form, one per line: a top-level window with records, extra bytes, a
// class, a module and a property; a child whose own child enumeration failed; both atom tables.
const std::vector<std::string> formlines = {
    "win00  wnd00000001 : tid=00000001 pid=00000002 'w'",
    "hw=00000001: pid=00000002 tid=00000001",
    "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
    "14cf0000 00000100 00000000 00000004 00000004 0400c02a",
    "wc:  00000030 0000000b 00401000 00000008 00000004 00400000 00000000 00010011 00000006 "
    "00000000 00423000 00000000",
    "wnd extra=0004  01 02 03 04",
    "cls extra=0002  05 06",
    "win00  wnd00000001 : class c02a: 'C'",
    "win00  wnd00000001 : module 'm.exe'",
    "properties of wnd00000001 {",
    "   property00 'n'=0000002a",
    "}",
    "children of wnd00000001 {",
    "   win00  wnd00000002 : tid=00000001 pid=00000002 -",
    "hw=00000002: pid=00000002 tid=00000001",
    "   win00  wnd00000002 : class -nowindowinfo-",
    "   win00  wnd00000002 : module -nomoduleinfo-",
    "   - no properties found",
    "ERROR:    EnumChildWindows(00000002)",
    " - Access denied.",
    "}",
    "",
    "",
    "------------------------local atoms:",
    "",
    "atom c000 : local.one",
    "",
    "",
    "------------------------global atoms:",
    "",
    "globalatom c02a : C",
};

// A newline ends each line, the last one included, so n strings give a text of n lines. An empty
// entry becomes an empty line and keeps its number, which matters because the tests name lines by
// their place in the vector.
std::string joinlines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The report with line `number` (from 1) replaced.
std::string withline(std::size_t number, const std::string& replacement) {
    // The copy keeps formlines as it is for the rows and tests that follow, so the changed line is
    // the single difference from the report that reads without a problem.
    std::vector<std::string> lines = formlines;
    lines.at(number - 1) = replacement;
    return joinlines(lines);
}

} // namespace

// Baseline of the tests below: they edit this report and compare the full list of problems, so a
// problem in the unchanged report would turn up in their results as well. A line added to
// formlines shifts the numbers of the lines behind it, in the tables and in the expected texts.
TEST(LineForms, TheReportOfEveryFormHasNoProblem) {
    report model = parsereport(joinlines(formlines));
    EXPECT_EQ(problemlines(model), "");
    // The empty lines count here but not in placed. Of the 30 entries six are empty (21, 22, 24,
    // 26, 27 and 29), so lines is 30 and placed is 24.
    EXPECT_EQ(model.lines, formlines.size());
    EXPECT_EQ(model.placed, formlines.size() - 6); // all but the empty lines
}

TEST(LineForms, AnAtomOfAnEmptyNameIsAnAtom) {
    // The form allows a name of no characters: the line ends right after " : ".
    std::vector<std::string> lines = formlines;
    for (std::string& line : lines)
        if (line == "atom c000 : local.one" || line == "globalatom c02a : C")
            line.resize(line.find(" : ") + 3);
    report model = parsereport(joinlines(lines));
    EXPECT_EQ(problemlines(model), "");
    ASSERT_EQ(model.localatoms.size(), 1u);
    EXPECT_EQ(model.localatoms[0].index, 0xc000);
    EXPECT_EQ(model.localatoms[0].name, "");
    ASSERT_EQ(model.globalatoms.size(), 1u);
    EXPECT_EQ(model.globalatoms[0].index, 0xc02a);
    EXPECT_EQ(model.globalatoms[0].name, "");
}

// Every malformed variant is told as the problem of its own line, with what it is not and a
// quote of the line.
TEST(LineForms, MalformedVariantsOfEachForm) {
    // A child window line that cannot be read leaves the lines of its listing unplaced.
    const std::string childlisting =
        "14: not a line of a report: \"hw=00000002: pid=00000002 tid=00000001\"\n"
        "15: a window line out of its block: \"win00  wnd00000002 : class -nowindowinfo-\"\n"
        "16: a window line out of its block: \"win00  wnd00000002 : module -nomoduleinfo-\"\n"
        "17: not a line of a report: \"   - no properties found\"\n";
    struct {
        // One line replaces one line, so the numbers in the expected text are those of formlines.
        std::size_t line;
        const char* replacement;
        // A std::string because some rows append childlisting with +. A quote is cut after 60
        // characters and marked with three dots: "wi:  " takes 5 and six units with their blanks
        // take 54, which leaves room for one digit of the seventh unit, or for two when a blank is
        // missing behind the colon. Single quotes inside it are written as \x27, and the byte 01
        // stands as a number between two quoted parts.
        std::string problems;
    } const cases[] = {
        // The window line.
        {13, "   win0  wnd00000002 : tid=00000001 pid=00000002 -",
         "13: not a line of a report: \"win0  wnd00000002 : tid=00000001 pid=00000002 -\"\n" +
             childlisting},
        {13, "   win00  wnd0000002 : tid=00000001 pid=00000002 -",
         "13: not a line of a report: \"win00  wnd0000002 : tid=00000001 pid=00000002 -\"\n" +
             childlisting},
        {13, "   win00 wnd00000002 : tid=00000001 pid=00000002 -",
         "13: not a line of a report: \"win00 wnd00000002 : tid=00000001 pid=00000002 -\"\n" +
             childlisting},
        {13, "   win00  wnd00000002 : tid=0000001 pid=00000002 -",
         "13: not a window line: \"tid=0000001 pid=00000002 -\"\n" + childlisting},
        {13, "   win00  wnd00000002 : tid=00000001 pid=0000000g -",
         "13: not a window line: \"tid=00000001 pid=0000000g -\"\n" + childlisting},
        {13, "   win00  wnd00000002 : tid=00000001 pid=00000002 x",
         "13: not a window line: \"tid=00000001 pid=00000002 x\"\n" + childlisting},
        {13, "   win00  wnd00000002 : tid=00000001 pid=00000002",
         "13: not a window line: \"tid=00000001 pid=00000002\"\n" + childlisting},
        // The ids line.
        {2, "hw=00000001: pid=0000002 tid=00000001",
         "2: not a line of a report: \"hw=00000001: pid=0000002 tid=00000001\"\n"},
        {2, "hw=00000001: pid=00000002 tid=00000001 x",
         "2: not a line of a report: \"hw=00000001: pid=00000002 tid=00000001 x\"\n"},
        {2, "hw=00000001:pid=00000002 tid=00000001",
         "2: not a line of a report: \"hw=00000001:pid=00000002 tid=00000001\"\n"},
        {2, "hw=00000009: pid=00000002 tid=00000001",
         "2: the ids of another window: \"hw=00000009: pid=00000002 tid=00000001\"\n"},
        // The records: 15 and 12 (or 20) units of eight digits, each behind one blank.
        {3,
         "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
         "14cf0000 00000100 00000000 00000004 00000004",
         "3: not a line of a report: \"wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e "
         "0\"...\n"},
        {3,
         "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
         "14cf0000 00000100 00000000 00000004 00000004 0400c02a 00000000",
         "3: not a line of a report: \"wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e "
         "0\"...\n"},
        {3,
         "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
         "14cf0000 00000100 00000000 00000004 00000004 400c02a",
         "3: not a line of a report: \"wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e "
         "0\"...\n"},
        {3,
         "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
         "14CF0000 00000100 00000000 00000004 00000004 0400c02a",
         "3: not a line of a report: \"wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e "
         "0\"...\n"},
        {3,
         "wi: 0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
         "14cf0000 00000100 00000000 00000004 00000004 0400c02a",
         "3: not a line of a report: \"wi: 0000003c 0000000a 0000000a 000000d2 0000006e 0000000e "
         "00\"...\n"},
        {3,
         "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
         "14cf0000 00000100 00000000 00000004 00000004 0400c02a ",
         "3: not a line of a report: \"wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e "
         "0\"...\n"},
        {4,
         "wc:  00000030 0000000b 00401000 00000008 00000004 00400000 00000000 00010011 00000006 "
         "00000000 00423000",
         "4: not a line of a report: \"wc:  00000030 0000000b 00401000 00000008 00000004 00400000 "
         "0\"...\n"},
        {4,
         "wc:  00000030 0000000b 00401000 00000008 00000004 00400000 00000000 00010011 00000006 "
         "00000000 00423000 00000000 00000000",
         "4: not a line of a report: \"wc:  00000030 0000000b 00401000 00000008 00000004 00400000 "
         "0\"...\n"},
        {4,
         "wc:  00000050 0000000b 00401000 00000000 00000008 00000004 00400000 00000000 00000000 "
         "00000000 00010011 00000000 00000006 00000000 00000000 00000000 00423000 00000000 "
         "00000000",
         "4: not a line of a report: \"wc:  00000050 0000000b 00401000 00000000 00000008 00000004 "
         "0\"...\n"},
        {4,
         "wc:  00000050 0000000b 00401000 00000000 00000008 00000004 00400000 00000000 00000000 "
         "00000000 00010011 00000000 00000006 00000000 00000000 00000000 00423000 00000000 "
         "00000000 00000000 00000000",
         "4: not a line of a report: \"wc:  00000050 0000000b 00401000 00000000 00000008 00000004 "
         "0\"...\n"},
        // The extra bytes: a count of four digits or more, then as many bytes.
        {5, "wnd extra=0004  01 02 03",
         "5: not a window extra line: \"wnd extra=0004  01 02 03\"\n"},
        {5, "wnd extra=0004  01 02 03 04 05",
         "5: not a window extra line: \"wnd extra=0004  01 02 03 04 05\"\n"},
        {5, "wnd extra=0004  01 02 03 4",
         "5: not a window extra line: \"wnd extra=0004  01 02 03 4\"\n"},
        {5, "wnd extra=0004 01 02 03 04",
         "5: not a window extra line: \"wnd extra=0004 01 02 03 04\"\n"},
        {5, "wnd extra=004  01 02 03 04",
         "5: not a window extra line: \"wnd extra=004  01 02 03 04\"\n"},
        {5, "wnd extra=0004  01 02 03 04 ",
         "5: not a window extra line: \"wnd extra=0004  01 02 03 04 \"\n"},
        {6, "cls extra=0002  05", "6: not a class extra line: \"cls extra=0002  05\"\n"},
        {6, "cls extra=0002  05 6", "6: not a class extra line: \"cls extra=0002  05 6\"\n"},
        {6, "cls extra=0002  05 0G", "6: not a class extra line: \"cls extra=0002  05 0G\"\n"},
        // The class and module lines.
        {7, "win00  wnd00000001 : class c02a 'C'",
         "7: not a class text: \"win00  wnd00000001 : class c02a \\x27C\\x27\"\n"},
        {7, "win00  wnd00000001 : class c02a: 'C",
         "7: not a class text: \"win00  wnd00000001 : class c02a: \\x27C\"\n"},
        {7, "win00  wnd00000001 : class C02A: 'C'",
         "7: not a class text: \"win00  wnd00000001 : class C02A: \\x27C\\x27\"\n"},
        {7, "win00  wnd00000001 : class c02a: c02",
         "7: not a class text: \"win00  wnd00000001 : class c02a: c02\"\n"},
        {7, "win00  wnd00000001 : class -noclassinfo- ",
         "7: not a class text: \"win00  wnd00000001 : class -noclassinfo- \"\n"},
        {7, "win00  wnd00000009 : class c02a: 'C'",
         "7: a window line out of its block: \"win00  wnd00000009 : class c02a: \\x27C\\x27\"\n"},
        {7, "win00  wnd00000001 : klass c02a: 'C'",
         "7: a window line out of its block: \"win00  wnd00000001 : klass c02a: \\x27C\\x27\"\n"},
        {8, "win00  wnd00000001 : module m.exe",
         "8: not a module text: \"win00  wnd00000001 : module m.exe\"\n"},
        {8, "win00  wnd00000001 : module 'm.exe",
         "8: not a module text: \"win00  wnd00000001 : module \\x27m.exe\"\n"},
        {8, "win00  wnd00000001 : module -nomoduleinfo- ",
         "8: not a module text: \"win00  wnd00000001 : module -nomoduleinfo- \"\n"},
        // Block headers and closers: nothing behind the brace.
        {9, "properties of wnd00000001 { x",
         "9: not a block header: \"properties of wnd00000001 { x\"\n"
         "10: a property out of a properties block: \"property00 \\x27n\\x27=0000002a\"\n"
         "11: a closing brace of no block\n"},
        {9, "properties of wnd00000001{",
         "9: not a block header: \"properties of wnd00000001{\"\n"
         "10: a property out of a properties block: \"property00 \\x27n\\x27=0000002a\"\n"
         "11: a closing brace of no block\n"},
        {9, "properties of wnd0000001 {",
         "9: not a block header: \"properties of wnd0000001 {\"\n"
         "10: a property out of a properties block: \"property00 \\x27n\\x27=0000002a\"\n"
         "11: a closing brace of no block\n"},
        {12, "children of wnd00000001 {x",
         "12: not a block header: \"children of wnd00000001 {x\"\n"
         "13: a window line indented for level 1 in a block of level 0\n"
         "13: window index 0 where 1 was due\n"
         "20: a closing brace of no block\n"},
        {20, "} x",
         "20: not a line of a report: \"} x\"\n"
         "23: the children of wnd00000001 are not closed before the atoms\n"},
        {20, "}}",
         "20: not a line of a report: \"}}\"\n"
         "23: the children of wnd00000001 are not closed before the atoms\n"},
        // Property lines: an index of two digits or more, a name, a value of one of the forms.
        {10, "   property0 'n'=0000002a",
         "10: not a property line: \"property0 \\x27n\\x27=0000002a\"\n"},
        {10, "   property00'n'=0000002a",
         "10: not a property line: \"property00\\x27n\\x27=0000002a\"\n"},
        {10, "   property00 'n'=0000002",
         "10: not a property line: \"property00 \\x27n\\x27=0000002\"\n"},
        {10, "   property00 'n'=0000002A",
         "10: not a property line: \"property00 \\x27n\\x27=0000002A\"\n"},
        {10, "   property00 'n'=0000002a x",
         "10: not a property line: \"property00 \\x27n\\x27=0000002a x\"\n"},
        {10, "   property00 'n'=00401000: ",
         "10: not a property line: \"property00 \\x27n\\x27=00401000: \"\n"},
        {10, "   property00 'n'=00401000:\"ab\"",
         "10: not a property line: \"property00 \\x27n\\x27=00401000:\\\"ab\\\"\"\n"},
        {10, "   property00 'n'=L'w",
         "10: not a property line: \"property00 \\x27n\\x27=L\\x27w\"\n"},
        {10, "   property00 'n'=L'",
         "10: not a property line: \"property00 \\x27n\\x27=L\\x27\"\n"},
        {10, "   property00 'n'='w",
         "10: not a property line: \"property00 \\x27n\\x27=\\x27w\"\n"},
        {10, "   property00 'n'='\x01'",
         "10: not a property line: \"property00 \\x27n\\x27=\\x27\",01,\"\\x27\"\n"},
        {10, "   property00 'n'", "10: not a property line: \"property00 \\x27n\\x27\"\n"},
        {10, "   property00 n=0000002a", "10: not a property line: \"property00 n=0000002a\"\n"},
        {10, "   property00 0000c02=L'w'",
         "10: not a property line: \"property00 0000c02=L\\x27w\\x27\"\n"},
        {17, "   - no properties found x",
         "17: not a line of a report: \"   - no properties found x\"\n"},
        // The report of a failed child enumeration ends in the system's text on the next line.
        {19, "Access denied.",
         "19: the report of a failed child enumeration has no text\n"
         "19: not a line of a report: \"Access denied.\"\n"},
        // Section headers and atom lines.
        {23, "------------------------local atoms: ",
         "23: not a line of a report: \"------------------------local atoms: \"\n"
         "25: not a line of a report: \"atom c000 : local.one\"\n"},
        {25, "atom c000 local.one", "25: not a local atom line: \"atom c000 local.one\"\n"},
        {25, "atom c00 : local.one", "25: not a local atom line: \"atom c00 : local.one\"\n"},
        {25, "atom C000 : local.one", "25: not a local atom line: \"atom C000 : local.one\"\n"},
        {25, "atom c000: local.one", "25: not a local atom line: \"atom c000: local.one\"\n"},
        {25, "globalatom c000 : local.one",
         "25: not a local atom line: \"globalatom c000 : local.one\"\n"},
        {30, "globalatom c02a: C", "30: not a global atom line: \"globalatom c02a: C\"\n"},
        {30, "globalatom c02 : C", "30: not a global atom line: \"globalatom c02 : C\"\n"},
        {30, "atom c02a : C", "30: not a global atom line: \"atom c02a : C\"\n"},
    };
    for (const auto& c : cases) {
        // Many rows replace the same line, so the replacement text is what tells a failing row
        // apart from its neighbours.
        SCOPED_TRACE(c.replacement);
        // The whole text of problems is compared, so a missing follow-up problem, an extra one or
        // another order fails just as wrong wording does. EXPECT lets the remaining rows run after
        // a failure.
        EXPECT_EQ(problemlines(parsereport(withline(c.line, c.replacement))), c.problems);
    }
}

// A fault of the block structure is told wherever it shows, every time, not only the first.
TEST(LineForms, EveryProblemOfAStructuralFault) {
    using lines = std::vector<std::string>;
    auto erase = [](std::size_t number) {
        // The number is captured by value because the edit runs later, in the loop below, when the
        // parameter is gone. It has to lie between 1 and l.size(), since erase must not be given
        // the end iterator.
        return [number](lines& l) { l.erase(l.begin() + static_cast<long>(number - 1)); };
    };
    auto insert = [](std::size_t after, std::string line) {
        return [after, line](lines& l) { l.insert(l.begin() + static_cast<long>(after), line); };
    };
    struct {
        const char* what;
        std::vector<std::function<void(lines&)>> edits; // applied in order
        const char* problems;
    } const cases[] = {
        {"the closer of the children missing",
         {erase(20)},
         "22: the children of wnd00000001 are not closed before the atoms\n"},
        {"the closer of the properties missing",
         {erase(11)},
         "11: the properties of wnd00000001 are not closed\n"},
        {"both closers missing",
         {erase(20), erase(11)},
         "11: the properties of wnd00000001 are not closed\n"
         "21: the children of wnd00000001 are not closed before the atoms\n"},
        {"an extra closer at the end", {insert(20, "}")}, "21: a closing brace of no block\n"},
        {"an extra closer behind the properties",
         {insert(11, "}")},
         "12: a closing brace of no block\n"},
        {"two extra closers",
         {insert(20, "}"), insert(11, "}")},
         "12: a closing brace of no block\n"
         "22: a closing brace of no block\n"},
        {"the properties opened twice",
         {insert(9, "properties of wnd00000001 {")},
         "10: the properties of wnd00000001 out of its window's block\n"},
        {"the children opened twice",
         {insert(12, "children of wnd00000001 {")},
         "13: the children of wnd00000001 after another window\n"
         "14: a window line indented for level 1 in a block of level 2\n"
         "24: the children of wnd00000001 are not closed before the atoms\n"},
        {"the children of the child never closed",
         {erase(20), insert(19, "   children of wnd00000002 {")},
         "23: the children of wnd00000002 are not closed before the atoms\n"
         "23: the children of wnd00000001 are not closed before the atoms\n"},
        {"the report cut inside the blocks",
         {[](lines& l) { l.resize(18); }, insert(18, "   children of wnd00000002 {")},
         "19: the report of a failed child enumeration has no text\n"
         "19: the report is cut inside the window tree, before its atoms\n"},
        {"the children of a window that is not the last",
         {insert(12, "children of wnd00000009 {"), insert(13, "}")},
         "13: the children of wnd00000009 after another window\n"},
        {"a window line in the properties",
         {erase(11),
          [](lines& l) {
              l.insert(l.begin() + 10, "win01  wnd00000003 : tid=00000001 pid=00000002 -");
          }},
         "11: the properties of wnd00000001 are not closed\n"
         "12: the children of wnd00000001 after another window\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The edits change the vector in place, so each row needs a new copy to start from.
        lines edited = formlines;
        for (const auto& edit : c.edits)
            edit(edited);
        EXPECT_EQ(problemlines(parsereport(joinlines(edited))), c.problems);
    }
}

// Each unit of the records lands in its own field: every field has a value of its own, the
// rectangles' coordinates are signed, and the pointer fields of a 64-bit class record take
// their low unit first.
TEST(LineForms, EveryFieldOfTheRecords) {
    std::vector<std::string> lines = formlines;
    // Fifteen units: the size, two rectangles of four, style, exstyle, status, borderx, bordery,
    // and a last unit that holds two fields. Two equal units could be swapped without a check
    // noticing.
    lines[2] = "wi:  0000003c fffffffb 00000014 000001e8 0000015e 00000002 00000023 000001e4 "
               "0000015a 16cf0000 00000310 00000001 00000007 00000009 0501c0a3";
    // The first unit gives the size of the record: 12 units of 4 bytes are 48 = 0x30. In the wide
    // record further down, eight pointer fields take two units, which makes 12 + 8 = 20 units and
    // 80 = 0x50 bytes.
    lines[3] = "wc:  00000030 0000004b 00401a10 0000000c 00000014 00400000 00010013 00010015 "
               "00000011 00423010 00423020 00010017";
    report model = parsereport(joinlines(lines));
    // ASSERT and not EXPECT, because after a refused record the field checks below would only add
    // a list of failures with the same cause.
    ASSERT_EQ(problemlines(model), "");
    const window& w = model.windows.at(0);
    ASSERT_TRUE(w.haswindowinfo);
    const windowinfo& i = w.info;
    EXPECT_EQ(i.size, 0x3cu);
    // The unit fffffffb is 5 below 0x100000000, so as a signed 32-bit number it is -5. Read
    // unsigned, the left edge would be 4294967291.
    EXPECT_EQ(i.window.left, -5);
    EXPECT_EQ(i.window.top, 0x14);
    EXPECT_EQ(i.window.right, 0x1e8);
    EXPECT_EQ(i.window.bottom, 0x15e);
    EXPECT_EQ(i.client.left, 2);
    EXPECT_EQ(i.client.top, 0x23);
    EXPECT_EQ(i.client.right, 0x1e4);
    EXPECT_EQ(i.client.bottom, 0x15a);
    EXPECT_EQ(i.style, 0x16cf0000u);
    EXPECT_EQ(i.exstyle, 0x310u);
    EXPECT_EQ(i.status, 1u);
    EXPECT_EQ(i.borderx, 7u);
    EXPECT_EQ(i.bordery, 9u);
    // The last unit, 0501c0a3, is split in two: the low 16 bits are the atom c0a3, the high 16
    // bits the version 0501.
    EXPECT_EQ(i.atom, 0xc0a3);
    EXPECT_EQ(i.creatorversion, 0x0501);

    ASSERT_TRUE(w.hasclassinfo);
    const classinfo& c = w.cls;
    EXPECT_EQ(c.size, 0x30u);
    EXPECT_EQ(c.style, 0x4bu);
    EXPECT_EQ(c.wndproc, 0x401a10u);
    EXPECT_EQ(c.clsextra, 0xcu);
    EXPECT_EQ(c.wndextra, 0x14u);
    EXPECT_EQ(c.instance, 0x400000u);
    EXPECT_EQ(c.icon, 0x10013u);
    EXPECT_EQ(c.cursor, 0x10015u);
    EXPECT_EQ(c.brush, 0x11u);
    EXPECT_EQ(c.menuname, 0x423010u);
    EXPECT_EQ(c.classname, 0x423020u);
    EXPECT_EQ(c.smallicon, 0x10017u);

    // Behind the low unit of a pointer stands its high unit, numbered from 7ff1 to 7ff8 in the
    // order of the fields. As these differ, a high unit that is dropped or joined to the wrong
    // field shows up.
    lines[3] = "wc:  00000050 0000004b 00401a10 00007ff1 0000000c 00000014 00400000 00007ff2 "
               "00010013 00007ff3 00010015 00007ff4 00000011 00007ff5 00423010 00007ff6 "
               "00423020 00007ff7 00010017 00007ff8";
    // This assignment replaces the windows that w, i and c refer to, so the checks from here on
    // take their references from the new model.
    model = parsereport(joinlines(lines));
    ASSERT_EQ(problemlines(model), "");
    ASSERT_TRUE(model.windows.at(0).hasclassinfo);
    const classinfo& wide = model.windows[0].cls;
    EXPECT_EQ(wide.size, 0x50u);
    EXPECT_EQ(wide.style, 0x4bu);
    // The units 00401a10 and 00007ff1 join as 0x00007ff1 * 2^32 + 0x00401a10.
    EXPECT_EQ(wide.wndproc, 0x00007ff100401a10u);
    // The two counts stay one unit wide in the wide record; taking two units for either would
    // shift the fields behind it, from instance on.
    EXPECT_EQ(wide.clsextra, 0xcu);
    EXPECT_EQ(wide.wndextra, 0x14u);
    EXPECT_EQ(wide.instance, 0x00007ff200400000u);
    EXPECT_EQ(wide.icon, 0x00007ff300010013u);
    EXPECT_EQ(wide.cursor, 0x00007ff400010015u);
    EXPECT_EQ(wide.brush, 0x00007ff500000011u);
    EXPECT_EQ(wide.menuname, 0x00007ff600423010u);
    EXPECT_EQ(wide.classname, 0x00007ff700423020u);
    EXPECT_EQ(wide.smallicon, 0x00007ff800010017u);

    // The extra bytes, each in its place.
    EXPECT_EQ(model.windows[0].wndextra.bytes, (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(model.windows[0].clsextra.bytes, (std::vector<unsigned char>{5, 6}));
}

TEST(LineForms, TheIndentOfALineIsItsLeadingBlanksWhereverTheyEnd) {
    // The blanks are read eight at a time: the first byte that is no blank may stand at any
    // place of a group of eight, or behind the last whole group.
    struct indentcase {
        std::string line;
        std::size_t indent;
    };
    const std::vector<indentcase> cases = {
        {"", 0},
        {"x", 0},
        {"x       ", 0},
        {" ", 1},
        {std::string(7, ' '), 7},
        {std::string(8, ' '), 8},
        {std::string(9, ' '), 9},
        {std::string(16, ' '), 16},
        {std::string(7, ' ') + "x" + std::string(8, ' '), 7},
        {std::string(8, ' ') + "x", 8},
        {std::string(15, ' ') + "x", 15},
        {std::string(17, ' ') + "x", 17},
        {std::string(36, ' ') + "win00", 36},
        {std::string(8, ' ') + "\t" + std::string(8, ' ') + "x", 8},
        {std::string(3, ' ') + "\t", 3},
    };
    for (const indentcase& c : cases)
        EXPECT_EQ(indentof(c.line), c.indent) << '"' << c.line << '"';
}
