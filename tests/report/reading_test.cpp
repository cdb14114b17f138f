// The report reader on hand-made reports: every line form, the error reports and placeholders,
// titles over several lines, cut lines, CRLF, and the lines that it cannot place.
#include "report/json.h"
#include "report/lineforms.h"
#include "support/reportjson.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

// Put behind a window tree, this ends it: without an atoms section a report counts as cut inside
// the tree. The atom c02a is also the class atom of the sample's windows, so it can name a class
// that the report left without a name.
const char* const atomsections = "\n\n------------------------local atoms:\n\n"
                                 "atom c000 : local.one\n"
                                 "\n\n------------------------global atoms:\n\n"
                                 "globalatom c02a : MyClassGlobal\n"
                                 "globalatom c02b : wideprop\n";

// A top-level window with every record, a child of a class of another process whose child
// enumeration failed, and a window whose record could not be read.
const char* const sample =
    "win00  wnd00010020 : tid=00000024 pid=00000020 'top'\n"
    "hw=00010020: pid=00000020 tid=00000024\n"
    "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
    "14cf0000 00000100 00000000 00000004 00000004 0400c02a\n"
    "wc:  00000030 0000000b 00401000 00000008 0000000c 00400000 00000000 00010011 00000006 "
    "00000000 00423000 00000000\n"
    "wnd extra=000c  00 00 00 00 00 00 00 00 00 00 00 00\n"
    "cls extra=0008  11 22 00 00 00 00 00 00\n"
    "win00  wnd00010020 : class c02a: 'MyClass'\n"
    "win00  wnd00010020 : module 'C:\\app.exe'\n"
    "properties of wnd00010020 {\n"
    "   property00 'n'=0000002a\n"
    "   property01 0000c02b=L'wide'\n"
    "   property02 'a=b'='x=y'\n"
    "   property03 'bytes'=00401000: \"ab\",01,\"c\"\n"
    "}\n"
    "children of wnd00010020 {\n"
    "   win00  wnd00010022 : tid=00000024 pid=00000020 'child'\n"
    "hw=00010022: pid=00000020 tid=00000024\n"
    "wi:  0000003c 00000018 0000002b 000000e0 0000008f 00000018 0000002b 000000e0 0000008f "
    "50000000 00000000 00000000 00000000 00000000 0400c02a\n"
    "ERROR: GetClassInfoEx(c02a) - Class does not exist.\r\n"
    "\n"
    "   win00  wnd00010022 : class -noclassinfo-\n"
    "   win00  wnd00010022 : module -nomoduleinfo-\n"
    "   - no properties found\n"
    "ERROR:    EnumChildWindows(00010022)\n"
    " - Access denied.\r\n"
    "\n"
    "}\n"
    "win01  wnd00010030 : tid=00000024 pid=00000020 -\n"
    "hw=00010030: pid=00000020 tid=00000024\n"
    "ERROR: GetWindowInfo(wnd00010030) - UNKNOWNERROR: 0x0000057f\n"
    "win01  wnd00010030 : class -nowindowinfo-\n"
    "win01  wnd00010030 : module -nomoduleinfo-\n"
    "- no properties found\n";

report read(const std::string& text) {
    return parsereport(text);
}

// The reference points into the model, so the model must outlive it. For a handle that is not
// there the test is marked as failed but goes on with an empty window, which keeps the later lines
// of the caller from reading out of range.
const window& byhandle(const report& model, std::uint32_t handle) {
    for (const window& w : model.windows)
        if (w.handle == handle)
            return w;
    static const window none;
    ADD_FAILURE() << "no window " << handletext(handle);
    return none;
}

} // namespace

// Reads the sample once and checks its three windows field by field: one with everything, one with
// a failed class query and a failed child enumeration, and one with hardly anything known. The
// order in model.windows is that of the listing, so the child has index 1.
TEST(ReportReading, EveryLineFormOfTheSample) {
    report model = read(std::string(sample) + atomsections);
    EXPECT_EQ(problemlines(model), "");
    ASSERT_EQ(model.windows.size(), 3u);
    ASSERT_EQ(model.toplevel.size(), 2u);

    const window& top = byhandle(model, 0x10020);
    EXPECT_EQ(top.title, "top");
    EXPECT_EQ(top.tid, 0x24u);
    EXPECT_EQ(top.pid, 0x20u);
    // The wi: line holds hex units: the size, then left, top, right and bottom of the window, then
    // the same four of the client area. So 0000000a is left 10 and 0000006e is bottom 110.
    EXPECT_EQ(top.info.window.left, 10);
    EXPECT_EQ(top.info.window.bottom, 110);
    EXPECT_EQ(top.info.client.right, 0xce);
    EXPECT_EQ(top.info.style, 0x14cf0000u);
    EXPECT_EQ(top.info.exstyle, 0x100u);
    EXPECT_EQ(top.info.borderx, 4u);
    // The last unit of the wi: line packs two values: 0400c02a has the creator version 0x0400 in
    // its high half and the class atom 0xc02a in its low half.
    EXPECT_EQ(top.info.atom, 0xc02a);
    EXPECT_EQ(top.info.creatorversion, 0x0400);
    ASSERT_TRUE(top.hasclassinfo);
    EXPECT_EQ(top.cls.style, 0xbu);
    EXPECT_EQ(top.cls.wndproc, 0x401000u);
    // The class record gives the sizes of the extra bytes, 8 and 0x0c = 12, and the two extra
    // lines carry just as many bytes, which are compared below.
    EXPECT_EQ(top.cls.clsextra, 8u);
    EXPECT_EQ(top.cls.wndextra, 12u);
    EXPECT_EQ(top.cls.instance, 0x400000u);
    EXPECT_EQ(top.cls.cursor, 0x10011u);
    EXPECT_EQ(top.cls.brush, 6u);
    EXPECT_EQ(top.cls.classname, 0x423000u);
    EXPECT_EQ(top.wndextra.bytes, std::vector<unsigned char>(12, 0));
    EXPECT_EQ(top.clsextra.bytes, (std::vector<unsigned char>{0x11, 0x22, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(top.classname.name, "MyClass");
    // The source tells where a name came from. Here the class line itself gave 'MyClass', which
    // stands although the global atom c02a has the other name MyClassGlobal.
    EXPECT_EQ(top.classname.source, classsource::classinfo);
    EXPECT_EQ(top.module, "C:\\app.exe");
    ASSERT_EQ(top.properties.size(), 4u);
    // Children are held as indexes into model.windows, while parent, checked below for the child,
    // is a handle.
    EXPECT_EQ(top.children, std::vector<std::size_t>{1});

    const window& child = byhandle(model, 0x10022);
    EXPECT_EQ(child.parent, 0x10020u);
    EXPECT_EQ(child.depth, 1u);
    EXPECT_FALSE(child.hasclassinfo);
    // The placeholder stays beside the name that was found later: the class line said
    // -noclassinfo-, but the atom c02a from the wi: line is in the global atoms, which supply
    // MyClassGlobal.
    EXPECT_EQ(child.classname.placeholder, "-noclassinfo-");
    EXPECT_EQ(child.classname.name, "MyClassGlobal");
    EXPECT_EQ(child.classname.source, classsource::globalatoms);
    EXPECT_FALSE(child.hasmodule);
    // The second error stands on two lines in the sample, with several spaces behind the colon.
    // The reader joins them into one text with single spaces and drops the carriage returns. The
    // errors keep the order in which they were listed.
    EXPECT_EQ(child.errors,
              (std::vector<std::string>{"ERROR: GetClassInfoEx(c02a) - Class does not exist.",
                                        "ERROR: EnumChildWindows(00010022) - Access denied."}));

    // Without a wi: line there is no class atom, so the global atoms cannot name this class. The
    // dash in place of a quoted title means that there is no title, which differs from an empty
    // one.
    const window& bare = byhandle(model, 0x10030);
    EXPECT_FALSE(bare.hastitle);
    EXPECT_FALSE(bare.haswindowinfo);
    EXPECT_FALSE(bare.classname.hasatom);
    EXPECT_EQ(bare.classname.placeholder, "-nowindowinfo-");
    EXPECT_EQ(bare.errors, std::vector<std::string>{
                               "ERROR: GetWindowInfo(wnd00010030) - UNKNOWNERROR: 0x0000057f"});

    ASSERT_EQ(model.localatoms.size(), 1u);
    EXPECT_EQ(model.localatoms[0].index, 0xc000);
    EXPECT_EQ(model.localatoms[0].name, "local.one");
    ASSERT_EQ(model.globalatoms.size(), 2u);
    EXPECT_EQ(model.globalatoms[1].name, "wideprop");
}

TEST(ReportReading, AWindowInfoErrorGoesToTheWindowItNames) {
    // The error reports of the window information queries name their window: one about a
    // window listed before is that window's, not the one being listed. Others are the
    // listed window's.
    const std::string first = "win00  wnd00000001 : tid=00000001 pid=00000002 'one'\n"
                              "hw=00000001: pid=00000002 tid=00000001\n"
                              "win00  wnd00000001 : class -nowindowinfo-\n"
                              "win00  wnd00000001 : module -nomoduleinfo-\n"
                              "- no properties found\n";
    // Stops behind the ids line, so that the error line of a case falls inside the record of
    // window 2, before its class line. That makes window 2 the one being listed when the error is
    // read.
    const std::string second = "win01  wnd00000002 : tid=00000001 pid=00000002 'two'\n"
                               "hw=00000002: pid=00000002 tid=00000001\n";
    const std::string after = "win01  wnd00000002 : class -nowindowinfo-\n"
                              "win01  wnd00000002 : module -nomoduleinfo-\n"
                              "- no properties found\n" +
                              std::string(atomsections);
    struct {
        const char* error;
        std::uint32_t owner;
    } const cases[] = {
        {"ERROR: GetWindowInfo(wnd00000002) - UNKNOWNERROR: 0x0000057f", 2},
        {"ERROR: GetWindowInfo#2(wnd00000002) - UNKNOWNERROR: 0x0000057f", 2},
        {"ERROR: GetWindowInfo(wnd00000001) - Invalid window handle.", 1},
        {"ERROR: GetWindowInfo#2(wnd00000001) - Invalid window handle.", 1},
        {"ERROR: GetWindowInfo(wnd00000009) - Invalid window handle.", 2}, // in no listing
        {"ERROR: GetClassInfoEx(c02a) - Class does not exist.", 2},
    };
    // Both windows are compared in full: the owner has exactly this one error and the other has
    // none, so an error that was copied to both would fail as well. Handle 9 is in no listing, so
    // its error stays with window 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        report model = read(first + second + c.error + "\n" + after);
        EXPECT_EQ(problemlines(model), "");
        ASSERT_EQ(model.windows.size(), 2u);
        for (const window& w : model.windows)
            EXPECT_EQ(w.errors, w.handle == c.owner ? std::vector<std::string>{c.error}
                                                    : std::vector<std::string>{})
                << handletext(w.handle);
    }
}

TEST(ReportReading, PropertyForms) {
    // A name loses its quotes, but a value keeps its own, with the L of a wide text, so the kind
    // can still be seen in the text. Quotes and equals signs may stand inside: 'a=b'='x=y' divides
    // at the equals sign between two quotes, into the name a=b and the value 'x=y'.
    struct {
        const char* body;
        const char* name;
        namekind nameform;
        const char* value;
        valuekind kind;
    } const cases[] = {
        {"'n'=0000002a", "n", namekind::text, "0000002a", valuekind::number},
        {"0000c02b=L'wide'", "0000c02b", namekind::atom, "L'wide'", valuekind::wide},
        {"'w'=L''", "w", namekind::text, "L''", valuekind::wide},
        {"'e'=''", "e", namekind::text, "''", valuekind::narrow},
        {"'a=b'='x=y'", "a=b", namekind::text, "'x=y'", valuekind::narrow},
        {"'it's'='a'b'", "it's", namekind::text, "'a'b'", valuekind::narrow},
        {"'b'=00401000: \"ab\",01,\"c\"", "b", namekind::text, "00401000: \"ab\",01,\"c\"",
         valuekind::bytes},
        {"'%s %n'=00000007", "%s %n", namekind::text, "00000007", valuekind::number},
        {"'\xe9'=0000fffe", "\xe9", namekind::text, "0000fffe", valuekind::number},
        {"'tab\there'='v'", "tab\there", namekind::text, "'v'", valuekind::narrow},
    };
    // Each form is put as the sole property of a small complete report, so a form that is misread
    // shows up either as a problem or as a wrong field.
    for (const auto& c : cases) {
        std::string text = "win00  wnd00000001 : tid=00000001 pid=00000002 'w'\n"
                           "hw=00000001: pid=00000002 tid=00000001\n"
                           "win00  wnd00000001 : class -nowindowinfo-\n"
                           "win00  wnd00000001 : module -nomoduleinfo-\n"
                           "properties of wnd00000001 {\n   property00 " +
                           std::string(c.body) + "\n}\n" + atomsections;
        report model = read(text);
        SCOPED_TRACE(c.body);
        EXPECT_EQ(problemlines(model), "");
        ASSERT_EQ(model.windows.size(), 1u);
        ASSERT_EQ(model.windows[0].properties.size(), 1u);
        const property& p = model.windows[0].properties[0];
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.nameform, c.nameform);
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_FALSE(p.cut);
    }
}

// Calls the reader of the class text directly, with what stands behind the word class on its line.
// The first atom is the class atom. A second one is the atom that named the class in its record,
// and it may come with a quoted name or alone.
TEST(ReportReading, ClassTextForms) {
    struct {
        const char* text;
        bool hasname;
        const char* name;
        bool hasnameatom;
        std::uint16_t nameatom;
        const char* placeholder;
    } const cases[] = {
        {"c001: 'Button'", true, "Button", false, 0, ""},
        {"c001: c001: 'Button'", true, "Button", true, 0xc001, ""},
        {"c001: 0123", false, "", true, 0x0123, ""},
        {"c001: 'it's: odd'", true, "it's: odd", false, 0, ""},
        {"-noclassinfo2-", false, "", false, 0, "-noclassinfo2-"},
        {"-nowindowinfo2-", false, "", false, 0, "-nowindowinfo2-"},
    };
    for (const auto& c : cases) {
        // A new object for each case, so that a field set by an earlier text cannot pass for one
        // set by this text.
        windowclass cls;
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(readclasstext(c.text, cls));
        EXPECT_EQ(cls.hasname, c.hasname);
        EXPECT_EQ(cls.name, c.name);
        EXPECT_EQ(cls.hasnameatom, c.hasnameatom);
        EXPECT_EQ(cls.nameatom, c.nameatom);
        EXPECT_EQ(cls.placeholder, c.placeholder);
    }
    // One object serves all the refused texts, as just the return value is checked. They cover a
    // missing name, an atom in upper case, a quote that is not closed and a placeholder of an
    // unknown name.
    windowclass cls;
    for (const char* bad : {"", "c001", "c001: ", "C001: 'x'", "c001: c001: 'x", "-noclass-"})
        EXPECT_FALSE(readclasstext(bad, cls)) << bad;
}

// Where the report named no class, the global atoms do: by the atom that named the class in
// its record if there was one, else by the class atom.
TEST(ReportReading, ClassNamesFromTheGlobalAtoms) {
    // In the third case the name atom 0xc0ff is not among the global atoms. The class then stays
    // without a name, although its class atom 0xc02b could be looked up: the class atom is not a
    // second try for a name atom that fails.
    struct {
        bool hasnameatom;
        std::uint16_t nameatom;
        const char* name; // given by the report, or null
        bool hasname;
        const char* want;
    } const cases[] = {
        {false, 0, nullptr, true, "ClassAtom"},
        {true, 0xc02a, nullptr, true, "NameAtom"},
        {true, 0xc0ff, nullptr, false, ""},
        {false, 0, "Given", true, "Given"},
    };
    for (const auto& c : cases) {
        // Made by hand and passed straight to nameclasses, so the result rests on the atoms alone
        // and not on the reading of any line.
        report model;
        model.globalatoms = {{0xc02a, "NameAtom"}, {0xc02b, "ClassAtom"}};
        window w;
        w.classname.hasatom = true;
        w.classname.atom = 0xc02b;
        w.classname.hasnameatom = c.hasnameatom;
        w.classname.nameatom = c.nameatom;
        // Null stands for a report that gave no name. A name that was given must be kept, even
        // though the class atom would lead to ClassAtom.
        if (c.name != nullptr) {
            w.classname.hasname = true;
            w.classname.name = c.name;
        }
        model.windows.push_back(w);
        nameclasses(model);
        SCOPED_TRACE(c.want);
        EXPECT_EQ(model.windows[0].classname.hasname, c.hasname);
        EXPECT_EQ(model.windows[0].classname.name, c.want);
    }
}

// The title holds quotes of its own and an empty line. Neither the quote before C: nor the one
// behind .txt may end it: the title runs on to the quote at the end of the line before the ids
// line.
TEST(ReportReading, TitleOverSeveralLines) {
    std::string text = "win00  wnd00000001 : tid=00000001 pid=00000002 'File 'C:\\nosuchfile.txt' "
                       "does not exist.\n"
                       "\n"
                       "Do you want to create a new file?'\n"
                       "hw=00000001: pid=00000002 tid=00000001\n"
                       "win00  wnd00000001 : class -nowindowinfo-\n"
                       "win00  wnd00000001 : module -nomoduleinfo-\n"
                       "- no properties found\n" +
                       std::string(atomsections);
    report model = read(text);
    EXPECT_EQ(problemlines(model), "");
    ASSERT_EQ(model.windows.size(), 1u);
    EXPECT_EQ(model.windows[0].title,
              "File 'C:\\nosuchfile.txt' does not exist.\n\nDo you want to create a new file?");
}

TEST(ReportReading, ATitleOverSeveralLinesUpToTheLongestTheToolWrites) {
    // The lines of a title behind its window line are held for its ids line up to 1026 bytes
    // with their line ends, the longest title the tool writes. A byte more and the title is its
    // first line: the lines held are read again as lines of the report.
    const std::string lead = "win00  wnd00000001 : tid=00000001 pid=00000002 '";
    // Begins with the ids line, which is what ends a title. The lines behind it complete the
    // window, so that a title of allowed length leaves no problem at all.
    const std::string rest = "hw=00000001: pid=00000002 tid=00000001\n"
                             "win00  wnd00000001 : class -nowindowinfo-\n"
                             "win00  wnd00000001 : module -nomoduleinfo-\n"
                             "- no properties found\n" +
                             std::string(atomsections);
    // A title of "a" and lines of b behind it that take `bytes` with the closing quote and
    // every line end.
    auto title = [](std::size_t bytes) {
        // For 1026 bytes the loop adds 10 lines of 100 b's, each 101 bytes with its line end, and
        // leaves 16: 14 b's, the closing quote and the last line end. For 1027 it leaves 17, so 15
        // b's. At least 2 bytes must be left over, or the subtraction would wrap around. The first
        // line with its a is not counted.
        std::string text = "a";
        for (; bytes > 101; bytes -= 101)
            text += "\n" + std::string(100, 'b');
        return text + "\n" + std::string(bytes - 2, 'b');
    };
    report longest = read(lead + title(1026) + "'\n" + rest);
    EXPECT_EQ(problemlines(longest), "");
    ASSERT_EQ(longest.windows.size(), 1u);
    EXPECT_EQ(longest.windows[0].title, title(1026));

    report over = read(lead + title(1027) + "'\n" + rest);
    ASSERT_EQ(over.windows.size(), 1u);
    EXPECT_EQ(over.windows[0].title, "a");
    // Lines 2 to 12, each no line of a report; the ids line is read as it is.
    ASSERT_EQ(over.problems.size(), 11u) << problemlines(over);
    EXPECT_EQ(over.problems.front().line, 2u);
    EXPECT_EQ(over.problems.back().line, 12u);
    // The ids line behind the refused title must still reach its window.
    EXPECT_EQ(over.windows[0].pid, 2u);
}

TEST(ReportReading, ATitleWithoutItsClosingQuote) {
    // Told when the ids line of its window ends it. Without that ids line the lines behind the
    // window line are read as what they are, and the title is its first line alone.
    const std::string rest = "win00  wnd00000001 : class -nowindowinfo-\n"
                             "win00  wnd00000001 : module -nomoduleinfo-\n"
                             "- no properties found\n" +
                             std::string(atomsections);
    // Kept apart from the rest, so that the last report of this test can leave it out.
    const std::string ids = "hw=00000001: pid=00000002 tid=00000001\n";
    const std::string lead = "win00  wnd00000001 : tid=00000001 pid=00000002 ";
    const char* const open = "the title of wnd00000001 has no closing quote";
    // The problem column holds just the line number and its separator, and the text in open is
    // added below. The number is that of the ids line: 2 behind a title of one line, 3 behind a
    // title of two.
    struct {
        const char* what;
        std::string text;
        const char* title;
        const char* problem; // the problems, one a line
    } const cases[] = {
        {"closed", lead + "'whole'\n" + ids + rest, "whole", ""},
        {"closed over two lines", lead + "'two\nlines'\n" + ids + rest, "two\nlines", ""},
        {"open", lead + "'open\n" + ids + rest, "open", "2: "},
        {"open over two lines", lead + "'two\nlines\n" + ids + rest, "two\nlines", "3: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        report model = read(c.text);
        ASSERT_EQ(model.windows.size(), 1u);
        EXPECT_TRUE(model.windows[0].hastitle);
        EXPECT_EQ(model.windows[0].title, c.title);
        // An empty problem column means that no problem at all is expected, not even from the end
        // of the text.
        EXPECT_EQ(problemlines(model), *c.problem ? std::string(c.problem) + open + "\n" : "");
    }
    // With no ids line there is nothing that ends the title, so the missing quote is not told.
    // Just the absence of that one text is checked, since this report may have problems of other
    // kinds.
    report cut = read(lead + "'cut\n" + rest);
    EXPECT_EQ(problemlines(cut).find(open), std::string::npos) << problemlines(cut);
    ASSERT_EQ(cut.windows.size(), 1u);
    EXPECT_EQ(cut.windows[0].title, "cut");
}

TEST(ReportReading, CrlfAndChunksGiveTheSameModel) {
    std::string lf = std::string(sample) + atomsections;
    std::string crlf;
    // The sample already ends some error lines with a carriage return and a line feed. Those
    // become two carriage returns and a line feed here, and the model must come out the same for
    // them too.
    for (char c : lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // The models are compared as their JSON text, which sets many fields against each other at
    // once and shows a difference in readable form.
    std::string want = reportjsontext(read(lf), codepage::cp1252);
    EXPECT_EQ(reportjsontext(read(crlf), codepage::cp1252), want);
    reportparser bytewise;
    // Fed one byte at a time, every line is split between calls, and so is every pair of carriage
    // return and line feed. The view covers a variable that lives for one round of the loop, so
    // the parser has to keep what it needs of a chunk.
    for (char c : crlf)
        bytewise.feed(std::string_view(&c, 1));
    EXPECT_EQ(reportjsontext(bytewise.finish(), codepage::cp1252), want);
}

TEST(ReportReading, LinesCutAtTheLimit) {
    // A property line cut at 16384 characters lost its line end: the closer of its block and
    // the next property line go on behind it.
    std::string head = "      property00 'cut.narrow'='";
    // Exactly 16384 characters with no line end, so whatever is added behind it in the text stands
    // on the same physical line.
    std::string cutline = head + std::string(16384 - head.size(), 'x');
    std::string text = "win00  wnd00000001 : tid=00000001 pid=00000002 'w'\n"
                       "hw=00000001: pid=00000002 tid=00000001\n"
                       "win00  wnd00000001 : class -nowindowinfo-\n"
                       "win00  wnd00000001 : module -nomoduleinfo-\n"
                       "children of wnd00000001 {\n"
                       "   win00  wnd00000002 : tid=00000001 pid=00000002 'c'\n"
                       "hw=00000002: pid=00000002 tid=00000001\n"
                       "   win00  wnd00000002 : class -nowindowinfo-\n"
                       "   win00  wnd00000002 : module -nomoduleinfo-\n"
                       "   properties of wnd00000002 {\n" +
                       cutline + cutline + "      property02 'after'=00000001\n" + cutline +
                       "   }\n}\n" + atomsections;
    // No problem may be told: a property line cut at the limit is a known form, and the next line
    // is taken to begin right behind its last character.
    report model = read(text);
    EXPECT_EQ(problemlines(model), "");
    ASSERT_EQ(model.windows.size(), 2u);
    const window& child = model.windows[1];
    // In order: two cut lines back to back, the whole property named after, and a third cut line
    // that the closing braces follow directly.
    ASSERT_EQ(child.properties.size(), 4u);
    EXPECT_TRUE(child.properties[0].cut);
    EXPECT_EQ(child.properties[0].kind, valuekind::narrow);
    // The head is 31 characters long, and its last one is the quote that opens the value. The
    // value is that quote and 16353 x's, 16354 characters in all, with no closing quote.
    EXPECT_EQ(child.properties[0].value.size(), 16384 - head.size() + 1);
    EXPECT_FALSE(child.properties[2].cut);
    EXPECT_EQ(child.properties[2].name, "after");
    EXPECT_TRUE(child.properties[3].cut);
    EXPECT_EQ(child.parent, 1u);

    // A report that ends in a cut line: the line is exactly as long as the limit.
    report ended = read(text.substr(0, text.find("   }\n}\n")) + atomsections);
    // Here the cut line is followed at once by the line feed that begins the atom sections. The
    // two closing braces are gone as well, so the problems are not compared, just the windows and
    // their properties.
    ASSERT_EQ(ended.windows.size(), 2u);
    ASSERT_EQ(ended.windows[1].properties.size(), 4u);
    EXPECT_TRUE(ended.windows[1].properties[3].cut);
}

TEST(ReportReading, RelistedWindowsAreCheckedAgainstTheirFirstListing) {
    // Window 3 is listed twice: first in the block of its parent, window 2, and then again in the
    // block of window 1. EnumChildWindows goes through all descendants, so a grandchild also turns
    // up in the list of its grandparent. The argument is the title as the second listing has it,
    // with its quotes.
    auto desk = [](const char* relistedtitle) {
        return std::string("win00  wnd00000001 : tid=00000001 pid=00000002 'top'\n"
                           "hw=00000001: pid=00000002 tid=00000001\n"
                           "win00  wnd00000001 : class -nowindowinfo-\n"
                           "win00  wnd00000001 : module -nomoduleinfo-\n"
                           "- no properties found\n"
                           "children of wnd00000001 {\n"
                           "   win00  wnd00000002 : tid=00000001 pid=00000002 'child'\n"
                           "hw=00000002: pid=00000002 tid=00000001\n"
                           "   win00  wnd00000002 : class -nowindowinfo-\n"
                           "   win00  wnd00000002 : module -nomoduleinfo-\n"
                           "   - no properties found\n"
                           "   children of wnd00000002 {\n"
                           "      win00  wnd00000003 : tid=00000001 pid=00000002 'grand'\n"
                           "hw=00000003: pid=00000002 tid=00000001\n"
                           "      win00  wnd00000003 : class -nowindowinfo-\n"
                           "      win00  wnd00000003 : module -nomoduleinfo-\n"
                           "      - no properties found\n"
                           "   }\n"
                           "   win01  wnd00000003 : tid=00000001 pid=00000002 ") +
               relistedtitle +
               "\n"
               "hw=00000003: pid=00000002 tid=00000001\n"
               "   win01  wnd00000003 : class -nowindowinfo-\n"
               "   win01  wnd00000003 : module -nomoduleinfo-\n"
               "   - no properties found\n"
               "}\n" +
               atomsections;
    };
    report same = read(desk("'grand'"));
    EXPECT_EQ(problemlines(same), "");
    // The four listings make three windows, as the second one of window 3 is counted in listings
    // and adds no entry.
    ASSERT_EQ(same.windows.size(), 3u);
    EXPECT_EQ(same.windows[2].listings, 2u);
    EXPECT_EQ(same.windows[2].parent, 2u); // the deepest listing is in its parent's block
    EXPECT_EQ(same.windows[2].depth, 2u);
    // Index 2 is window 3. It hangs under window 2 alone and must not appear among the children of
    // window 1 as well, although it was listed there too.
    EXPECT_EQ(same.windows[1].children, std::vector<std::size_t>{2});
    EXPECT_TRUE(same.windows[0].children == std::vector<std::size_t>{1});

    report changed = read(desk("'renamed'"));
    ASSERT_EQ(changed.problems.size(), 1u);
    EXPECT_EQ(changed.problems[0].line, 24u);
    EXPECT_NE(changed.problems[0].text.find("wnd00000003 is listed differently"),
              std::string::npos);
    EXPECT_EQ(changed.windows[2].title, "grand"); // the first listing stands
}

TEST(ReportReading, LinesItCannotPlaceAreProblems) {
    const std::string window = "win00  wnd00000001 : tid=00000001 pid=00000002 'w'\n"
                               "hw=00000001: pid=00000002 tid=00000001\n"
                               "win00  wnd00000001 : class -nowindowinfo-\n"
                               "win00  wnd00000001 : module -nomoduleinfo-\n";
    struct {
        std::string text;
        std::size_t line;
        const char* problem;
    } const cases[] = {
        {window + "hello\n- no properties found\n" + atomsections, 5, "not a line of a report"},
        {window + "- no properties found\n}\n" + atomsections, 6, "closing brace of no block"},
        {window + "   property00 'a'=00000001\n" + atomsections, 5,
         "a property out of a properties block"},
        {window + "properties of wnd00000001 {\n   property00 'a'=zz\n}\n" + atomsections, 6,
         "not a property line"},
        {window + "properties of wnd00000001 {\n   property00 'a'='t\tb'\n}\n" + atomsections, 6,
         "not a property line"},
        {window + "children of wnd00000001 {\n" + atomsections, 8,
         "the children of wnd00000001 are not closed"},
        {window + "- no properties found\n" +
             "   win00  wnd00000002 : tid=00000001 pid=00000002 "
             "'x'\n" +
             atomsections,
         6, "indented for level 1"},
        {window + "- no properties found\n" +
             "win05  wnd00000002 : tid=00000001 pid=00000002 "
             "'x'\n" +
             atomsections,
         6, "window index 5 where 1 was due"},
        {window + "wi:  0000003c\n- no properties found\n" + atomsections, 5,
         "not a line of a report"},
        {window + "wnd extra=0004  00 00\n- no properties found\n" + atomsections, 5,
         "not a window extra line"},
        {window + "- no properties found\n" + std::string(20000, 'z') + "\n" + atomsections, 6,
         "a line cut at the line limit"},
        {window + "- no properties found\n\n\n------------------------local atoms:\n\nbad\n", 10,
         "not a local atom line"},
        {window + "- no properties found\n", 5, "the report is cut inside the window tree"},
        {window + "- no properties found\n------------------------global atoms:\n"
                  "------------------------global atoms:\n",
         7, "a second global atoms section"},
        // At the start of a line it begins the next report; indented, it stays in this one.
        {window + "- no properties found\n------------------------global atoms:\n"
                  "   ------------------------local atoms:\n",
         7, "a second local atoms section"},
        {window + "ERROR:    EnumChildWindows(00000001)\n", 5,
         "a failed child enumeration has no text"},
    };
    for (const auto& c : cases) {
        report model = read(c.text);
        SCOPED_TRACE(c.problem);
        ASSERT_FALSE(model.problems.empty());
        // Just the first problem is compared, as one bad line can bring others after it. The whole
        // list is printed when a check fails.
        EXPECT_EQ(model.problems[0].line, c.line) << problemlines(model);
        EXPECT_NE(model.problems[0].text.find(c.problem), std::string::npos) << problemlines(model);
    }
}

TEST(ReportReading, NoInputIsNoReport) {
    report model = read("");
    // With no input at all, neither a line nor a placed line may be counted.
    EXPECT_EQ(model.lines, 0u);
    EXPECT_EQ(model.placed, 0u);
    reportparser parser;
    // Text with control bytes and a byte that is not valid UTF-8. The reader has to take it as
    // lines that it cannot place, without stopping.
    parser.feed("\x01\x02 random\nbytes\xff\n");
    report noise = parser.finish();
    EXPECT_EQ(noise.placed, 0u);
    // Asked after finish has handed over the model: the parser still knows that it placed no line.
    EXPECT_TRUE(parser.noreport());
    EXPECT_EQ(noise.problems.size(), 3u); // two lines, and the cut
}

TEST(ReportReading, LoopsAndChainsTooDeepStayAtTheTop) {
    // Two listings that each put one window under the other, as a desktop that changed between
    // them can.
    auto listing = [](const char* index, const char* handle, const char* indent) {
        // The window, class and module lines share this beginning with its indent. The ids line
        // between them is not indented at any level, as in the sample.
        std::string lead = std::string(indent) + "win" + index + "  wnd" + handle + " : ";
        return lead + "tid=00000001 pid=00000002 -\nhw=" + handle +
               ": pid=00000002 tid=00000001\n" + lead + "class -nowindowinfo-\n" + lead +
               "module -nomoduleinfo-\n" + indent + "- no properties found\n";
    };
    // The first listing puts b under a and the second puts a under b. Each block is well formed by
    // itself; just the two taken together make a loop.
    std::string text = listing("00", "0000000a", "") + "children of wnd0000000a {\n" +
                       listing("00", "0000000b", "   ") + "}\n" + listing("01", "0000000b", "") +
                       "children of wnd0000000b {\n" + listing("00", "0000000a", "   ") + "}\n" +
                       atomsections;
    report looped = read(text);
    ASSERT_EQ(looped.windows.size(), 2u);
    // One link of the loop has to go, or no window would be at the top and a walk from the top
    // would reach neither. Here a stays under b, and b becomes the top.
    ASSERT_EQ(looped.toplevel.size(), 1u);
    EXPECT_NE(problemlines(looped).find("would be its own ancestor"), std::string::npos)
        << problemlines(looped);
    std::ostringstream out;
    writetree(out, looped);
    EXPECT_EQ(out.str(), "0000000b ? - pid=2\n  0000000a ? - pid=2\n");
    // The window left at the top has no parent, as its place in the tree says.
    for (const window& w : looped.windows)
        EXPECT_EQ(w.parent, w.handle == 0xa ? 0xbu : 0u) << w.handle;

    // A chain deeper than any line of a report can indent.
    report chain;
    // More than the 5462 windows that fit in one chain. A level indents by 3 characters and a line
    // holds 16384, so level 5461 takes 16383 of them, and level 5462 would need 16386.
    const std::size_t length = 6000;
    for (std::size_t i = 0; i < length; ++i) {
        window w;
        w.handle = static_cast<std::uint32_t>(i + 1);
        // Handles are one more than the index, so i is the handle of the window before. Parent 0
        // means that there is none, as for the first window.
        w.parent = i == 0 ? 0 : static_cast<std::uint32_t>(i);
        chain.windows.push_back(w);
    }
    linkwindows(chain);
    // Index 0 begins the chain and index 5462 is the first window that is too deep. It becomes a
    // top-level window, and depth counts from zero again there, so the 537 windows behind it fit
    // below it. That is why a single problem is expected.
    EXPECT_EQ(chain.toplevel, (std::vector<std::size_t>{0, 16384 / 3 + 1}));
    ASSERT_EQ(chain.problems.size(), 1u);
    EXPECT_NE(chain.problems[0].text.find("deeper than a report can nest"), std::string::npos);
}

TEST(ReportReading, AWindowLineWithoutItsIdsLineHoldsNoOtherBlock) {
    // A report cut after a window line, with another report behind it: the lines held back for
    // a title that never ends are read again as the block that they are.
    std::string second = "win00  wnd00000002 : tid=00000001 pid=00000002 'whole'\n"
                         "hw=00000002: pid=00000002 tid=00000001\n"
                         "win00  wnd00000002 : class -nowindowinfo-\n"
                         "win00  wnd00000002 : module -nomoduleinfo-\n"
                         "properties of wnd00000002 {\n";
    // The numbers 10 to 49 keep every line at 51 bytes with its line end. The 40 lines make 2040
    // bytes, well past the 1026 that are held for a title, so the reader has to give up on the
    // title before the late ids line comes.
    for (int i = 0; i < 40; ++i)
        second += "   property" + std::to_string(10 + i) + " 'p'='" + std::string(30, 'v') + "'\n";
    second += "}\n";
    // The ids line of the first window, far behind, does not take all of that into its title.
    report model = read("win00  wnd00000001 : tid=00000001 pid=00000002 'cut off\n" + second +
                        "hw=00000001: pid=00000002 tid=00000001\n" + atomsections);
    // Had the title taken in the lines behind it, window 2 would be missing here. It must be
    // present with its own title and all 40 properties.
    ASSERT_EQ(model.windows.size(), 2u);
    EXPECT_EQ(model.windows[0].title, "cut off");
    EXPECT_EQ(model.windows[1].title, "whole");
    EXPECT_EQ(model.windows[1].properties.size(), 40u);
    // Other problems are allowed in this damaged report. Just this one is ruled out: the late ids
    // line of window 1 must not be taken for a second listing that differs from the first.
    EXPECT_EQ(problemlines(model).find("listed differently"), std::string::npos)
        << problemlines(model);
}
