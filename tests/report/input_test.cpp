// The reader on inputs as Windows makes them: reports saved with a byte-order mark, texts of
// the ANSI code pages, several reports in one file, cut reports, and input that is no report.
#include "report/json.h"
#include "report/report.h"
#include "support/reportjson.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

std::string utf16(const std::string& utf8, bool bigendian) {
    return utf16units(utf8, bigendian);
}

// Reads `text` in chunks of `size` bytes.
report readchunks(const std::string& text, std::size_t size, std::size_t* count = nullptr) {
    reportparser parser;
    for (std::size_t at = 0; at < text.size(); at += size)
        parser.feed(std::string_view(text).substr(at, size));
    report model = parser.finish();
    if (count != nullptr)
        *count = parser.reports();
    return model;
}

const char* const atoms = "\n\n------------------------local atoms:\n\n"
                          "\n\n------------------------global atoms:\n\n"
                          "globalatom c02a : DeskClass\n";

std::string onewindow(const std::string& title) {
    return "win00  wnd00010020 : tid=00000024 pid=00000020 '" + title +
           "'\n"
           "hw=00010020: pid=00000020 tid=00000024\n"
           "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce "
           "0000006a 14cf0000 00000100 00000000 00000004 00000004 0400c02a\n"
           "win00  wnd00010020 : class -noclassinfo-\n"
           "win00  wnd00010020 : module -nomoduleinfo-\n"
           "- no properties found\n";
}

} // namespace

TEST(ReportInput, ByteOrderMarksReadAsThePlainReport) {
    // A real report with texts of code page 1252 ("éÿ"), CRLF as desksnap.exe writes it, and
    // the same report as PowerShell saves it: the texts decoded, a mark, UTF-8 or UTF-16.
    std::string plain = fixturetext("windowdesk.report");
    ASSERT_NE(plain.find("\xe9\xff"), std::string::npos);
    std::string crlf;
    for (char c : plain)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    report model = parsereport(crlf);
    ASSERT_EQ(problemlines(model), "");
    jsondoc want = reportjson(model, codepage::cp1252);
    std::string text = toutf8(crlf, codepage::cp1252);
    text += "globalatom c0ff : beyond \xf0\x9f\x98\x80\r\n"; // a pair of surrogates in UTF-16
    want["global_atoms"].push_back({{"index", 0xc0ff}, {"name", "beyond \xf0\x9f\x98\x80"}});
    want["lines"] = want["lines"].get<std::size_t>() + 1;
    struct {
        const char* name;
        std::string bytes;
        encoding input;
    } const forms[] = {
        {"UTF-8", "\xef\xbb\xbf" + text, encoding::utf8bom},
        {"UTF-16LE", "\xff\xfe" + utf16(text, false), encoding::utf16le},
        {"UTF-16BE", "\xfe\xff" + utf16(text, true), encoding::utf16be},
    };
    for (const auto& form : forms) {
        // Chunks of 1 and 3 bytes cut the mark, the units and the pair of surrogates.
        for (std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
            SCOPED_TRACE(std::string(form.name) + " in chunks of " + std::to_string(size));
            report read = readchunks(form.bytes, size);
            EXPECT_EQ(read.input, form.input);
            ASSERT_EQ(problemlines(read), "");
            EXPECT_EQ(reportjson(read, textcodepage(read, nullptr)), want);
            // The mark decides, whatever code page the command line names.
            codepage given = codepage::cp1252;
            EXPECT_EQ(textcodepage(read, &given), codepage::utf8);
        }
    }
    // A unit cut at the end of the input is one replacement character, not lost in silence.
    report cut = parsereport("\xff\xfe" + utf16(text, false) + "x");
    EXPECT_NE(problemlines(cut).find("its last line has no line end"), std::string::npos);
}

TEST(ReportInput, AnsiCodePagesThroughThePlatform) {
    struct {
        const char* name;
        const char* bytes;
        const char* utf8;
    } const cases[] = {
        {"874", "\xa1", "\xe0\xb8\x81"},                          // ก
        {"932", "\x95\x5c\x8e\xa6", "\xe8\xa1\xa8\xe7\xa4\xba"},  // 表示
        {"936", "\xd6\xd0", "\xe4\xb8\xad"},                      // 中
        {"949", "\xc7\xd1", "\xed\x95\x9c"},                      // 한
        {"950", "\xa4\xa4", "\xe4\xb8\xad"},                      // 中
        {"1250", "\xb3", "\xc5\x82"},                             // ł
        {"1251", "\xcf\xf0", "\xd0\x9f\xd1\x80"},                 // Пр
        {"1252", "\x80\xe9\xff", "\xe2\x82\xac\xc3\xa9\xc3\xbf"}, // €éÿ
        {"1252", "\x81", "\xc2\x81"},                             // unassigned: C1
        {"1253", "\xe1", "\xce\xb1"},                             // α
        {"1254", "\xfe", "\xc5\x9f"},                             // ş
        {"1255", "\xe0", "\xd7\x90"},                             // א
        {"1256", "\xc7", "\xd8\xa7"},                             // ا
        {"1257", "\xe0", "\xc4\x85"},                             // ą
        {"1258", "\xd0", "\xc4\x90"},                             // Đ
        {"latin-1", "\x80\xe9", "\xc2\x80\xc3\xa9"},
        {"utf-8", "\xc3\xa9\xe9", "\xc3\xa9\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        codepage page;
        ASSERT_TRUE(codepagebyname(c.name, page)) << c.name;
        EXPECT_EQ(toutf8(std::string("a") + c.bytes + "z", page), std::string("a") + c.utf8 + "z")
            << c.name;
    }
    codepage page;
    for (const char* name :
         {"cp932", "windows-1251", "CP1250x", "437", "1259", "65000", "", "-1"}) {
        bool known = std::string(name) == "cp932" || std::string(name) == "windows-1251";
        EXPECT_EQ(codepagebyname(name, page), known) << name;
    }
    EXPECT_EQ(reportcodepage(932), static_cast<codepage>(932));
    EXPECT_EQ(reportcodepage(65001), codepage::utf8);
    EXPECT_EQ(reportcodepage(437), codepage::cp1252); // an OEM page is no ANSI one
    EXPECT_EQ(reportcodepage(0), codepage::cp1252);
    report model;
    model.snapshotcodepage = 1251;
    EXPECT_EQ(textcodepage(model, nullptr), static_cast<codepage>(1251));
    codepage given = codepage::latin1;
    EXPECT_EQ(textcodepage(model, &given), codepage::latin1);
}

TEST(ReportInput, AShiftJisReport) {
    // 表示 has 0x5c, a backslash, as its second byte: it is no escape.
    const std::string title = "\x95\x5c\x8e\xa6 \x93\xfa\x96\x7b\x8c\xea";
    report model = parsereport(onewindow(title) + atoms);
    ASSERT_EQ(problemlines(model), "");
    codepage sjis = static_cast<codepage>(932);
    computefacts(model, sjis);
    EXPECT_EQ(reportjson(model, sjis)["windows"][0]["title"],
              "\xe8\xa1\xa8\xe7\xa4\xba \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    std::ostringstream tree;
    writetree(tree, model);
    EXPECT_EQ(tree.str(), "00010020 DeskClass '\xe8\xa1\xa8\xe7\xa4\xba "
                          "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e' 10,10 200\xc3\x97"
                          "100 pid=32 WS_OVERLAPPEDWINDOW|WS_VISIBLE\n");
    // Read as 1252, the same bytes show a backslash, escaped.
    computefacts(model, codepage::cp1252);
    EXPECT_NE(treeline(model, 0).find("\\\\"), std::string::npos);
}

TEST(ReportInput, TreeTextsAreUnambiguous) {
    struct {
        const char* title;
        const char* shown;
    } const cases[] = {
        {"C:\\nosuchfile", "'C:\\\\nosuchfile'"},
        {"line\nbreak", "'line\\nbreak'"},
        {"it's", "'it\\'s'"},
        {"\\'", "'\\\\\\''"},
        {"''", "'\\'\\''"},
    };
    for (const auto& c : cases) {
        report model = parsereport(onewindow(c.title) + atoms);
        std::string line = treeline(model, 0);
        EXPECT_EQ(line.substr(19, line.find(" 10,10") - 19), c.shown) << c.title;
    }
}

TEST(ReportInput, ASeriesIsReadReportByReport) {
    std::string first = onewindow("first") + atoms;
    std::string second = onewindow("second") + atoms + "globalatom c02b : more\n";
    // With an empty desktop a report begins with its atoms.
    std::string empty = atoms;
    std::string text = first + second + empty + first;
    std::vector<report> all;
    seriesparser parser([&](report&& each) { all.push_back(std::move(each)); });
    std::istringstream in(text);
    ASSERT_TRUE(readseries(in, parser));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(parser.reports(), 4u);
    for (const report& each : all)
        EXPECT_EQ(problemlines(each), "");
    EXPECT_EQ(all[0].windows[0].title, "first");
    EXPECT_EQ(all[1].windows[0].title, "second");
    EXPECT_EQ(all[1].globalatoms.size(), 2u); // its own atoms, not the first report's too
    EXPECT_TRUE(all[2].windows.empty());
    EXPECT_EQ(all[2].globalatoms.size(), 1u);
    // Lines are counted in the input: the second report's window is on the line after the
    // first report.
    std::size_t firstlines = static_cast<std::size_t>(std::count(first.begin(), first.end(), '\n'));
    EXPECT_EQ(all[0].lines, firstlines);
    EXPECT_EQ(all[1].windows[0].firstline, firstlines + 1);

    std::size_t count = 0;
    report last = readchunks(text, 5, &count);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(last.windows[0].title, "first");
    EXPECT_EQ(last.globalatoms.size(), 1u);
    // desksnap stopped after a window, then run again into the same file: the first report is
    // cut, the second whole.
    std::vector<report> two;
    seriesparser again([&](report&& each) { two.push_back(std::move(each)); });
    again.feed(onewindow("stopped") + first);
    again.finish();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(problemlines(two[0]).find("cut inside the window tree"), std::string::npos)
        << problemlines(two[0]);
    EXPECT_EQ(problemlines(two[1]), "");
    EXPECT_EQ(two[1].windows[0].title, "first");
    // Stopped inside a children block, a first window at the top is read as a child too deep
    // for the indent: one report, whose open block is named.
    std::vector<report> one;
    seriesparser inside([&](report&& each) { one.push_back(std::move(each)); });
    inside.feed(onewindow("stopped") + "children of wnd00010020 {\n" + first);
    inside.finish();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NE(problemlines(one[0]).find("not closed"), std::string::npos) << problemlines(one[0]);
    // A problem of a later report names its line in the input.
    report stray = parsereport(first + onewindow("x") + "stray\n" + atoms);
    ASSERT_EQ(stray.problems.size(), 1u);
    EXPECT_EQ(stray.problems[0].line, firstlines + 7);
}

TEST(ReportInput, CutsAreNamedAsCuts) {
    std::string whole = onewindow("w") + "properties of wnd00010020 {\n}\n" + atoms;
    std::string relisted = whole;
    relisted.insert(relisted.find("\n\n----"),
                    "children of wnd00010020 {\n"
                    "   win00  wnd00010022 : tid=00000024 pid=00000020 'c'\n"
                    "hw=00010022: pid=00000020 tid=00000024\n"
                    "   win00  wnd00010022 : class -noclassinfo-\n"
                    "   win00  wnd00010022 : module -nomoduleinfo-\n"
                    "   - no properties found\n"
                    "}\n");
    struct {
        std::string text;
        const char* problem;
    } const cases[] = {
        {whole.substr(0, whole.find("properties of")), "cut inside the window tree"},
        {relisted.substr(0, relisted.find("   win00  wnd00010022 : module")),
         "cut inside the window tree"},
        {whole.substr(0, whole.find("\n\n------------------------global")) + "\n",
         "cut inside its local atoms"},
        {whole.substr(0, whole.size() - 1), "its last line has no line end"},
    };
    for (const auto& c : cases) {
        report model = parsereport(c.text);
        SCOPED_TRACE(c.problem);
        ASSERT_EQ(model.problems.size(), 1u) << problemlines(model);
        EXPECT_NE(model.problems[0].text.find(c.problem), std::string::npos) << problemlines(model);
    }
    EXPECT_EQ(problemlines(parsereport(whole)), "");
}

TEST(ReportInput, InputThatIsNoReport) {
    struct {
        const char* name;
        std::string text;
    } const cases[] = {
        {"a NUL byte", onewindow("w") + std::string("\0", 1) + atoms},
        {"hardly a line of the grammar", "globalatom c02a : x\n" + std::string(100, 'y') + "\n" +
                                             std::string(40, '\n') + "a\nb\nc\nd\n"},
        {"no line of the grammar", "hello\nworld\n"},
    };
    for (const auto& c : cases) {
        reportparser parser;
        parser.feed(c.text);
        parser.finish();
        EXPECT_TRUE(parser.noreport()) << c.name;
    }
    // A report of titles with many line breaks is a report: their lines are its lines.
    std::string tall;
    for (int i = 0; i < 250; ++i) // 750 bytes: a title has at most 1023 characters
        tall += "ab\n";
    reportparser titles;
    titles.feed(onewindow(tall + "end") + atoms);
    EXPECT_EQ(problemlines(titles.finish()), "");
    EXPECT_FALSE(titles.noreport());
    // A report with a few stray lines is a report.
    reportparser some;
    some.feed(onewindow("w") + "stray\nstray\n" + atoms);
    some.finish();
    EXPECT_FALSE(some.noreport());
    // A large text that is no report is judged early, before its end.
    reportparser large;
    std::string lines;
    for (int i = 0; i < 5000; ++i)
        lines += "just some text " + std::to_string(i) + "\n";
    large.feed(lines);
    EXPECT_TRUE(large.noreport());
    large.feed(onewindow("late") + atoms);
    EXPECT_TRUE(large.finish().windows.empty());
}

namespace {

// The sections of an extended report behind the atoms, with the system's code page.
std::string extended(unsigned ansi) {
    return "\n\n------------------------user atoms:\n\nuseratom c000 : Native\n"
           "\n\n------------------------processes:\n\n"
           "process 00000020 : parent=00000001 threads=0001 session=00000001 bits=32 "
           "exe=\"Note \\\"pad\\\" \\u00e9.exe\" image=\"C:\\\\apps\\\\note.exe\"\n"
           "\n\n------------------------windows:\n\n"
           "window 00010020 : owner=00000000 visible=1 minimized=0 maximized=0 enabled=1 "
           "normal=10,10,210,110 class=\"DeskClass\" title=\"w\"\n"
           "\n\n------------------------snapshot:\n\n"
           "tool desksnap 1.0.0\ntime 2026-01-01T00:00:00Z\ncodepages ansi=" +
           std::to_string(ansi) + " oem=437\n\n\n------------------------end:\n\n";
}

} // namespace

TEST(ReportInput, TheExtendedReport) {
    std::string text = onewindow("\x95\x5c") + atoms + extended(932);
    report model = parsereport(text);
    EXPECT_EQ(problemlines(model), "");
    // Its texts are read in the code page that it names.
    EXPECT_EQ(model.snapshotcodepage, 932u);
    EXPECT_EQ(textcodepage(model, nullptr), static_cast<codepage>(932));
    ASSERT_EQ(model.processes.size(), 1u);
    EXPECT_EQ(model.processes[0].pid, 0x20u);
    EXPECT_EQ(widetext(model.processes[0].name), "Note \"pad\" \xc3\xa9.exe");
    windowfilter filter;
    filter.process = "PAD\" \xc3\xa9";
    EXPECT_EQ(findwindows(model, filter), std::vector<std::size_t>{0});

    // After the end line the next report begins: a series of extended reports, and of
    // reports of the atoms alone.
    std::size_t count = 0;
    report last = readchunks(text + std::string(atoms) + extended(1251) + text, 7, &count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(problemlines(last), "");
    EXPECT_EQ(last.windows.size(), 1u);
    std::vector<std::uint32_t> pages;
    seriesparser series([&](report&& each) { pages.push_back(each.snapshotcodepage); });
    series.feed(text + std::string(atoms) + extended(1251) + text);
    series.finish();
    EXPECT_EQ(pages, (std::vector<std::uint32_t>{932, 1251, 932}));

    // Without its end line an extended report is cut.
    report cut = parsereport(text.substr(0, text.rfind("\n\n\n------------------------end:")));
    ASSERT_EQ(cut.problems.size(), 1u);
    EXPECT_NE(cut.problems[0].text.find("the extended report has no end line"), std::string::npos);
}

TEST(ReportInput, FindFilters) {
    EXPECT_EQ(plainclassname("6.0.2600.2982!Button"), "Button");
    EXPECT_EQ(plainclassname("a!Button"), "a!Button");
    EXPECT_EQ(plainclassname("!Button"), "!Button");
    EXPECT_EQ(plainclassname("Button"), "Button");
    // A visible child of a hidden window is not visible.
    std::string hidden = onewindow("top");
    hidden.replace(hidden.find("14cf0000"), 8, "04cf0000");
    std::string child = onewindow("child");
    for (std::size_t at = child.find("00010020"); at != std::string::npos;
         at = child.find("00010020", at + 1))
        child.replace(at, 8, "00010022");
    std::string indented;
    std::istringstream lines(child);
    for (std::string line; std::getline(lines, line);)
        indented +=
            (line.rfind("hw=", 0) == 0 || line.rfind("wi:", 0) == 0 ? "" : "   ") + line + "\n";
    for (const std::string& top : {hidden, onewindow("top")}) {
        report model = parsereport(top + "children of wnd00010020 {\n" + indented + "}\n" + atoms);
        ASSERT_EQ(problemlines(model), "");
        bool shown = top.find("14cf0000") != std::string::npos;
        EXPECT_EQ(visiblewindows(model), (std::vector<bool>{shown, shown}));
    }
}
