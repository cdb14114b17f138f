// The reader on series as users make them: a writer killed mid-report with the next run's
// report behind it, files joined that each begin with a byte-order mark, and reports that
// Windows PowerShell 5.1 saved (its `>` in UTF-16 after decoding with the console's code page,
// its pipe in ASCII only).
#include "report/parser.h"
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

// The start lines of the two reports of a series.
const std::string firststart = "desksnap report 2 2027-01-04T14:00:00Z\r\n";
const std::string secondstart = "desksnap report 2 2027-01-04T14:01:00Z\r\n";

// An extended report that desksnap.exe wrote under Wine (CRLF, a 1252 title, a Unicode title,
// registered classes, the snapshot's code pages ansi=1252 oem=437).
std::string extended() {
    return fixturetext("statedesk-extended.report");
}

// Every report of `text`, read in chunks of `size` bytes.
std::vector<report> readall(const std::string& text, std::size_t size, readoptions options = {}) {
    std::vector<report> all;
    seriesparser parser([&](report&& each) { all.push_back(std::move(each)); }, options);
    for (std::size_t at = 0; at < text.size(); at += size)
        parser.feed(std::string_view(text).substr(at, size));
    parser.finish();
    return all;
}

std::string tree(const report& model) {
    std::ostringstream out;
    writetree(out, model);
    return out.str();
}

// The windows as the reader has them: handle, ANSI title bytes, Unicode title as written.
std::string windowsof(const report& model) {
    std::string all;
    for (const window& w : model.windows)
        all += handletext(w.handle) + " " + w.title + " " + w.state.title + "\n";
    return all;
}

std::string handlesof(const report& model) {
    std::string all;
    for (const window& w : model.windows)
        all += handletext(w.handle) + "\n";
    return all;
}

// The quoted texts of the extended sections in 7-bit form: every character beyond ASCII as
// \uXXXX, pairs beyond the BMP, as desksnap.exe writes them. (The user atoms before them hold
// ANSI bytes.)
std::string sevenbit(const std::string& text) {
    std::size_t from = text.find("------------------------processes:");
    std::string out = text.substr(0, from);
    for (std::uint32_t unit : utf16of(text.substr(from))) {
        char escaped[7];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
        out += unit < 0x80 ? std::string(1, static_cast<char>(unit)) : std::string(escaped);
    }
    return out;
}

// PowerShell 5.1's `>`: the program's bytes decoded with the console's code page, saved as
// UTF-16 with a mark.
std::string savedbypowershell(const std::string& bytes, unsigned oem, bool bigendian) {
    std::string text = toutf8(bytes, static_cast<codepage>(oem));
    return (bigendian ? "\xfe\xff" : "\xff\xfe") + utf16units(text, bigendian);
}

// PowerShell 5.1's pipe to a program: ASCII only, every other character a '?'.
std::string throughasciipipe(const std::string& bytes) {
    std::string out = bytes;
    for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return out;
}

} // namespace

TEST(ReportSeries, StartLines) {
    struct {
        const char* line;
        bool start;
        std::size_t glued; // where a start line behind a cut text begins
    } const cases[] = {
        {"desksnap report 2 2027-01-04T14:00:00Z", true, std::string::npos},
        {"desksnap report 12 2027-01-04T14:00:00Z", true, std::string::npos},
        {"desksnap report  2027-01-04T14:00:00Z", false, std::string::npos},
        {"desksnap report 2 2027-01-04T14:00:00", false, std::string::npos},
        {"desksnap report 2 2027-01-04 14:00:00Z", false, std::string::npos},
        {"desksnap report 2 2027-01-04T14:00:00Z x", false, std::string::npos},
        {"desksnap report x 2027-01-04T14:00:00Z", false, std::string::npos},
        {"Desksnap report 2 2027-01-04T14:00:00Z", false, std::string::npos},
        {"   win00  wnd0001desksnap report 2 2027-01-04T14:00:00Z", false, 17},
        {"hw=desksnap report 2 2027-01-04T14:00:00Zdesksnap report 2 2027-01-04T14:00:00Z", false,
         41},
        {"'a desksnap report 2 2027-01-04T14:00:00Z'", false, std::string::npos},
    };
    for (const auto& c : cases) {
        std::string time;
        EXPECT_EQ(readstartline(c.line, &time), c.start) << c.line;
        if (c.start) {
            EXPECT_EQ(time, "2027-01-04T14:00:00Z");
        }
        EXPECT_EQ(gluedstart(c.line), c.glued) << c.line;
    }
}

TEST(ReportSeries, AReportCutAnywhereEndsAtTheNextStartLine) {
    const std::string whole = extended();
    const std::string secondalone = secondstart + whole;
    const report want = readall(secondalone, secondalone.size()).at(0);
    ASSERT_EQ(problemlines(want), "");
    ASSERT_TRUE(want.hasstart);
    ASSERT_FALSE(want.cut);
    // Where a killed writer stopped: a text of the report and how far into it.
    struct {
        const char* name;
        const char* at;
        std::size_t into;
    } const cuts[] = {
        {"inside a later top-level title", "'maximized'", 4},
        {"inside a child's title", "'child one'", 4},
        {"mid-line in the window tree", "hw=00010092", 5},
        {"mid-line in a record", "wi:  0000003c", 9},
        {"at a line end in the window tree", "children of wnd0001005c {", 0},
        {"inside a block of properties", "property01 ", 4},
        {"mid-line in the global atoms", "globalatom c005 : IME", 12},
        {"at a line end in the global atoms", "globalatom c010", 0},
        {"mid-line in the user atoms", "useratom c0", 6},
        {"mid-line in the processes", "process 00000028", 20},
        {"mid-line in the windows section", "window 00010092 :", 30},
        {"inside a quoted Unicode title", "title=\"snow ", 8},
        {"mid-line in the snapshot", "codepages ansi=", 12},
        {"before the end line", "------------------------end:", 0},
        {"inside the end line", "------------------------end:", 10},
    };
    for (const auto& cut : cuts) {
        std::size_t at = whole.find(cut.at);
        ASSERT_NE(at, std::string::npos) << cut.at;
        std::string first = whole.substr(0, at + cut.into);
        std::string series = firststart + first + secondstart + whole;
        for (std::size_t size :
             {std::size_t{1}, std::size_t{7}, std::size_t{4096}, series.size()}) {
            SCOPED_TRACE(std::string(cut.name) + " in chunks of " + std::to_string(size));
            std::vector<report> all = readall(series, size);
            ASSERT_EQ(all.size(), 2u);
            EXPECT_TRUE(all[0].cut);
            EXPECT_TRUE(all[0].hasstart);
            EXPECT_EQ(all[0].starttime, "2027-01-04T14:00:00Z");
            EXPECT_LE(all[0].windows.size(), want.windows.size());
            // The cut report has no window of the next one's lines: its windows are a prefix
            // of the whole report's in order of listing.
            for (std::size_t i = 0; i < all[0].windows.size(); ++i)
                EXPECT_EQ(all[0].windows[i].handle, want.windows[i].handle);
            EXPECT_EQ(all[1].starttime, "2027-01-04T14:01:00Z");
            EXPECT_FALSE(all[1].cut);
            EXPECT_EQ(problemlines(all[1]), "");
            EXPECT_EQ(windowsof(all[1]), windowsof(want));
            EXPECT_EQ(all[1].globalatoms.size(), want.globalatoms.size());
            EXPECT_EQ(all[1].processes.size(), want.processes.size());
            EXPECT_EQ(tree(all[1]), tree(want));
        }
    }
}

TEST(ReportSeries, AStartLineBehindATitleEndsTheReportOnlyBeforeAListingOfItsWindow) {
    // A title may hold any text, a start line too. Behind the first line of a title, a start
    // line ends the report where the title's lines hold a window line of the same window (the
    // next report's listing of it), or where no ids line closes the title.
    const std::string whole = extended();
    const std::string secondalone = secondstart + whole;
    const report want = readall(secondalone, secondalone.size()).at(0);
    std::string series = firststart + whole.substr(0, whole.find("'snow ?") + 3) + secondalone;
    std::vector<report> all = readall(series, series.size());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].cut);
    ASSERT_EQ(all[0].windows.size(), 1u);
    EXPECT_EQ(all[0].windows[0].title, "sn");
    EXPECT_EQ(windowsof(all[1]), windowsof(want));
    // A title of a start line and text that lists no window is the title.
    const std::string title = "x desksnap report 2 2027-01-04T14:00:00Z\nwin00  wnd00010021 : tid";
    const std::string text = firststart + "win00  wnd00010020 : tid=00000024 pid=00000020 '" +
                             title + "'\nhw=00010020: pid=00000020 tid=00000024\n" +
                             "- no properties found\n"
                             "\n\n------------------------local atoms:\n\n"
                             "\n\n------------------------global atoms:\n\n"
                             "\n\n------------------------end:\n\n";
    all = readall(text, text.size());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FALSE(all[0].cut);
    ASSERT_EQ(all[0].windows.size(), 1u);
    EXPECT_EQ(all[0].windows[0].title, title);
}

TEST(ReportSeries, AStartLineInsideATitleThatItsIdsLineClosesIsTheTitle) {
    // Any program may put a start line into its title; the ids line closes the title.
    const std::string title = "x\ndesksnap report 2 2027-01-04T14:00:00Z\nwin00  wnd00010020 : tid";
    const std::string text = firststart + "win00  wnd00010020 : tid=00000024 pid=00000020 '" +
                             title +
                             "'\n"
                             "hw=00010020: pid=00000020 tid=00000024\n"
                             "win00  wnd00010020 : class -noclassinfo-\n"
                             "win00  wnd00010020 : module -nomoduleinfo-\n"
                             "- no properties found\n"
                             "\n\n------------------------local atoms:\n\n"
                             "\n\n------------------------global atoms:\n\n"
                             "\n\n------------------------end:\n\n";
    for (std::size_t size : {std::size_t{1}, text.size()}) {
        std::vector<report> all = readall(text, size);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_FALSE(all[0].cut);
        EXPECT_EQ(problemlines(all[0]), "");
        ASSERT_EQ(all[0].windows.size(), 1u);
        EXPECT_EQ(all[0].windows[0].title, title);
    }
}

TEST(ReportSeries, AReportWithAStartLineAndNoEndLineIsCut) {
    // A plain report of a series (`--every`) ends in the end line too.
    const std::string plain = fixturetext("windowdesk.report");
    struct {
        const char* name;
        std::string text;
        const char* problem;
    } const cases[] = {
        {"a plain report", firststart + plain, "the report is cut: it has no end line"},
        {"an extended report",
         firststart + extended().substr(0, extended().find("------------------------end:")),
         "the report is cut: the extended report has no end line"},
    };
    for (const auto& c : cases) {
        std::vector<report> all = readall(c.text, c.text.size());
        ASSERT_EQ(all.size(), 1u) << c.name;
        EXPECT_TRUE(all[0].cut) << c.name;
        EXPECT_NE(problemlines(all[0]).find(c.problem), std::string::npos) << c.name;
    }
    // Without its start line the plain report is one of before, read by the older rules.
    std::vector<report> older = readall(plain, plain.size());
    ASSERT_EQ(older.size(), 1u);
    EXPECT_FALSE(older[0].cut);
    EXPECT_FALSE(older[0].hasstart);
    EXPECT_EQ(problemlines(older[0]), "");
}

TEST(ReportSeries, FilesJoinedThatEachBeginWithAMarkReadApart) {
    // The first file is cut inside its window tree, so that only the mark tells where the
    // second begins; the second is a Wine-made report, plain or with its start line.
    const std::string plain = fixturetext("windowdesk.report");
    const std::string started = firststart + extended();
    const std::size_t block = plain.find("children of wnd00020046 {");
    struct form {
        const char* name;
        encoding input;
    };
    const form forms[] = {{"UTF-8", encoding::utf8bom},
                          {"UTF-16LE", encoding::utf16le},
                          {"UTF-16BE", encoding::utf16be}};
    // Saved by a shell whose console had code page `page`.
    auto saved = [](const std::string& bytes, encoding input, unsigned page) {
        std::string text = toutf8(bytes, static_cast<codepage>(page));
        if (input == encoding::utf8bom)
            return "\xef\xbb\xbf" + text;
        bool big = input == encoding::utf16be;
        return (big ? "\xfe\xff" : "\xff\xfe") + utf16units(text, big);
    };
    struct {
        const char* name;
        std::string first, second;
        unsigned page; // the second's snapshot names 437; a report without one is read as
                       // the shell wrote it
    } const joins[] = {
        {"cut at a line start", plain.substr(0, block - 3), plain, 1252},
        {"cut mid-line, then a report with a start line", plain.substr(0, block - 2), started, 437},
    };
    for (const auto& join : joins) {
        for (const form& a : forms) {
            for (const form& b : forms) {
                const std::string& second = join.second;
                const report want = readall(second, second.size()).at(0);
                std::string joined =
                    saved(join.first, a.input, join.page) + saved(second, b.input, join.page);
                for (std::size_t size : {std::size_t{1}, std::size_t{3}, joined.size()}) {
                    SCOPED_TRACE(std::string(join.name) + ": " + a.name + " then " + b.name +
                                 " in chunks of " + std::to_string(size));
                    std::vector<report> all = readall(joined, size);
                    ASSERT_EQ(all.size(), 2u);
                    EXPECT_EQ(all[0].input, a.input);
                    EXPECT_TRUE(all[0].cut);
                    EXPECT_EQ(all[1].input, b.input);
                    EXPECT_EQ(problemlines(all[1]), "");
                    // A UTF-8 file decoded with 437 shows the mixed texts of the extended report
                    // as the shell decoded them; the windows are the same.
                    EXPECT_EQ(handlesof(all[1]), handlesof(want));
                    if (join.page == 1252 || b.input != encoding::utf8bom) {
                        EXPECT_EQ(tree(all[1]), tree(want));
                    }
                }
            }
        }
    }
}

TEST(ReportSeries, PowerShellsUtf16ReadsAsTheProgramsBytes) {
    const std::string bytes = extended();
    const report want = readall(bytes, bytes.size()).at(0);
    ASSERT_EQ(problemlines(want), "");
    ASSERT_NE(windowsof(want).find("100% \xe9\xff "), std::string::npos); // the 1252 title
    ASSERT_NE(windowsof(want).find("\"snow \xe2\x98\x83 \xd0\x96\""), std::string::npos);
    // The 7-bit extended sections, as desksnap.exe writes them now, and the raw UTF-8 of the
    // older writer.
    for (const std::string& original : {bytes, sevenbit(bytes)}) {
        for (bool big : {false, true}) {
            std::string saved = savedbypowershell(original, 437, big);
            for (std::size_t size : {std::size_t{1}, std::size_t{5}, saved.size()}) {
                SCOPED_TRACE(std::string(big ? "UTF-16BE" : "UTF-16LE") + " in chunks of " +
                             std::to_string(size));
                std::vector<report> all = readall(saved, size);
                ASSERT_EQ(all.size(), 1u);
                EXPECT_EQ(all[0].consolecodepage, 437u);
                EXPECT_EQ(all[0].unmapped, 0u);
                EXPECT_EQ(problemlines(all[0]), "");
                EXPECT_EQ(textcodepage(all[0], nullptr), codepage::cp1252);
                EXPECT_EQ(windowsof(all[0]), windowsof(readall(original, original.size())[0]));
                EXPECT_EQ(tree(all[0]), tree(want));
            }
        }
    }
}

TEST(ReportSeries, TheConsoleCodePageGivenServesAReportWithoutASnapshot) {
    // A plain report has no snapshot to name the console's code page.
    const std::string bytes = fixturetext("windowdesk.report");
    const report want = readall(bytes, bytes.size()).at(0);
    std::string saved = savedbypowershell(bytes, 850, false);
    report given = readall(saved, saved.size(), readoptions{850}).at(0);
    EXPECT_EQ(given.consolecodepage, 850u);
    EXPECT_EQ(windowsof(given), windowsof(want));
    EXPECT_EQ(tree(given), tree(want));
    // Not given, the texts read as the shell wrote them.
    report shell = readall(saved, saved.size()).at(0);
    EXPECT_EQ(shell.consolecodepage, 0u);
    EXPECT_EQ(textcodepage(shell, nullptr), codepage::utf8);
    EXPECT_NE(windowsof(shell), windowsof(want));
    // The snapshot's page is the one the shell used; the one given does not override it.
    const std::string extendedbytes = extended();
    std::string snap = savedbypowershell(extendedbytes, 437, false);
    EXPECT_EQ(readall(snap, snap.size(), readoptions{850}).at(0).consolecodepage, 437u);
}

TEST(ReportSeries, AReportWithoutASnapshotTakesTheCodePageGivenNotALaterReports) {
    // One file of two reports that PowerShell saved with `>>` on a console of code page 850:
    // a plain one, then an extended one whose snapshot names 850.
    const std::string plain = fixturetext("windowdesk.report");
    std::string extendedbytes = extended();
    std::size_t at = extendedbytes.find("oem=437");
    ASSERT_NE(at, std::string::npos);
    extendedbytes.replace(at, 7, "oem=850");
    std::string text = toutf8(plain + extendedbytes, static_cast<codepage>(850));
    std::string saved = "\xff\xfe" + utf16units(text, false);
    for (std::uint32_t given : {0u, 850u}) {
        std::vector<report> all = readall(saved, saved.size(), readoptions{given});
        ASSERT_EQ(all.size(), 2u);
        // The first is read before the second's snapshot: with the page given, or as the shell
        // wrote it.
        EXPECT_EQ(all[0].consolecodepage, given);
        EXPECT_EQ(all[0].windows.size(), readall(plain, plain.size())[0].windows.size());
        if (given != 0) {
            EXPECT_EQ(windowsof(all[0]), windowsof(readall(plain, plain.size())[0]));
        }
    }
}

TEST(ReportSeries, CharactersThatDoNotMapBackAreCounted) {
    // A console of code page 65001 gave U+FFFD for the 1252 bytes that are no UTF-8.
    const std::string bytes = extended();
    std::string text = toutf8(bytes, codepage::utf8);
    std::size_t lost = 0;
    for (std::size_t at = text.find("\xef\xbf\xbd"); at != std::string::npos;
         at = text.find("\xef\xbf\xbd", at + 3))
        ++lost;
    ASSERT_GT(lost, 0u);
    std::string saved = "\xff\xfe" + utf16units(text, false);
    std::string codepages = "codepages ansi=1252 oem=437";
    std::size_t at = saved.find(utf16units(codepages, false));
    ASSERT_NE(at, std::string::npos);
    saved.replace(at, 2 * codepages.size(), utf16units("codepages ansi=1252 oem=65001", false));
    report model = readall(saved, saved.size()).at(0);
    EXPECT_EQ(model.consolecodepage, 65001u);
    EXPECT_EQ(model.unmapped, lost);
    EXPECT_EQ(model.windows.size(), readall(bytes, bytes.size())[0].windows.size());
}

TEST(ReportSeries, EncodingBackIntoACodePage) {
    struct {
        std::uint32_t page;
        const char* utf8;
        const char* bytes;
        std::size_t unmapped;
    } const cases[] = {
        {437, "a\xc3\xa9z", "a\x82z", 0},     // é
        {437, "\xe2\x95\x90", "\xcd", 0},     // ═
        {850, "\xc3\x9f", "\xe1", 0},         // ß
        {866, "\xd0\x96", "\x86", 0},         // Ж
        {1252, "\xe2\x82\xac", "\x80", 0},    // €
        {1252, "a\xe2\x98\x83z", "a?z", 1},   // ☃
        {1252, "a?z", "a?z", 0},              // a question mark of its own
        {437, "\xef\xbf\xbd", "?", 1},        // U+FFFD
        {932, "\xe8\xa1\xa8", "\x95\x5c", 0}, // 表
        {65001, "\xe2\x98\x83\xef\xbf\xbd", "\xe2\x98\x83\xef\xbf\xbd", 1},
    };
    for (const auto& c : cases) {
        std::size_t unmapped = 0;
        EXPECT_EQ(intocodepage(c.utf8, c.page, unmapped), c.bytes) << c.page << " " << c.utf8;
        EXPECT_EQ(unmapped, c.unmapped) << c.page << " " << c.utf8;
    }
    EXPECT_TRUE(consolecodepage(437));
    EXPECT_TRUE(consolecodepage(65001));
    EXPECT_FALSE(consolecodepage(0));
    EXPECT_FALSE(consolecodepage(70000));
}

TEST(ReportSeries, AnAsciiPipeShowsWhereTheTitlesDiffer) {
    const std::string bytes = sevenbit(extended());
    report whole = readall(bytes, bytes.size()).at(0);
    ASSERT_EQ(problemlines(whole), "");
    EXPECT_EQ(pipedtitles(whole, codepage::cp1252), 0u);
    // Through the pipe: the 1252 title's é and ÿ are '?', its Unicode title keeps them. The
    // Unicode title "snow ☃ Ж" was "snow ? ?" in ANSI already, and tells nothing.
    report piped = readall(throughasciipipe(bytes), bytes.size()).at(0);
    EXPECT_EQ(problemlines(piped), "");
    EXPECT_EQ(piped.windows.size(), whole.windows.size());
    EXPECT_EQ(pipedtitles(piped, codepage::cp1252), 1u);
    // The older writer's raw UTF-8 is lost to the pipe as well: nothing is left to tell.
    const std::string older = extended();
    EXPECT_EQ(pipedtitles(readall(throughasciipipe(older), older.size()).at(0), codepage::cp1252),
              0u);
}
