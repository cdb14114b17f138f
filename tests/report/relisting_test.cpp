// Later listings of a window against its first: the same bytes but for indent and index, in
// every line form that a listing holds; and a window listed again after another top-level
// window, whose first listing's texts have been let go.
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

const char* const atomsections = "\n\n------------------------local atoms:\n\n"
                                 "\n\n------------------------global atoms:\n\n";

// The listing of window 3 at a level (its indent) and an index in its block.
std::string grand(const std::string& pad, const char* index) {
    std::string lead = pad + "win" + index + "  wnd00000003 : ";
    return lead + "tid=00000001 pid=00000002 'grand'\n" +
           "hw=00000003: pid=00000002 tid=00000001\n"
           "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce "
           "0000006a 50000000 00000000 00000000 00000004 00000004 0400c02a\n"
           "ERROR: GetClassInfoEx(c02a) - Class does not exist.\n" +
           lead + "class -noclassinfo-\n" + lead + "module -nomoduleinfo-\n" + pad +
           "properties of wnd00000003 {\n" + pad + "   property00 'a'=00000001\n" + pad +
           "   property01 'b'='text'\n" + pad + "}\n";
}

// Top-level windows of five lines each, enough that the reader has judged its input to be a
// report before the ones behind them: from there it compares repeated lines in runs.
constexpr std::size_t fillers = 820;
std::string filler() {
    std::string text;
    for (std::size_t i = 0; i < fillers; ++i) {
        char handle[9];
        std::snprintf(handle, sizeof handle, "%08zx", 0x1000 + i);
        std::string lead =
            "win" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "  wnd" + handle + " : ";
        text += lead + "tid=00000001 pid=00000002 -\nhw=" + handle +
                ": pid=00000002 tid=00000001\n" + lead + "class -nowindowinfo-\n" + lead +
                "module -nomoduleinfo-\n- no properties found\n";
    }
    return text;
}

// Top-level window 1, its child 2 and grandchild 3: the tool lists 3 in the block of 2 and
// again in the block of 1. `relisted` is that second listing. Behind the fillers when
// `late`.
std::string desk(const std::string& relisted, bool late = false) {
    return (late ? filler() + "win" + std::to_string(fillers) : std::string("win00")) +
           "  wnd00000001 : tid=00000001 pid=00000002 'top'\n"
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
           "   children of wnd00000002 {\n" +
           grand("      ", "00") + "   }\n" + relisted + "}\n" + atomsections;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

TEST(Relisting, ALaterListingMustRepeatTheFirstByteForByte) {
    const std::string again = grand("   ", "01");
    const std::string differs =
        "wnd00000003 is listed differently from its listing at line 13 (the desktop changed "
        "while it was read)";
    struct {
        const char* what;
        std::string relisted;
        bool same;
    } const cases[] = {
        {"the same lines at another indent and index", again, true},
        {"another index on a class line",
         replaced(again, "win01  wnd00000003 : class", "win07  wnd00000003 : class"), true},
        {"an index of one digit on a class line",
         replaced(again, "win01  wnd00000003 : class", "win1  wnd00000003 : class"), false},
        {"the title", replaced(again, "'grand'", "'grant'"), false},
        // Lines that begin with the first listing's line and go on behind it.
        {"the title grown by a quote", replaced(again, "'grand'", "'grand''"), false},
        {"a unit more on the window record", replaced(again, "0400c02a\n", "0400c02a 00000000\n"),
         false},
        {"the error report grown", replaced(again, "not exist.", "not exist.."), false},
        {"the ids",
         replaced(again, "pid=00000002 tid=00000001\nwi", "pid=00000002 tid=00000009\nwi"), false},
        {"a unit of the window record", replaced(again, "50000000", "50000001"), false},
        {"the error report", replaced(again, "not exist.", "not exist!"), false},
        {"the class line", replaced(again, "class -noclassinfo-", "class -nowindowinfo-"), false},
        {"the module line", replaced(again, "module -nomoduleinfo-", "module 'x'"), false},
        {"a property value", replaced(again, "'b'='text'", "'b'='texT'"), false},
        {"a property less", replaced(again, "      property01 'b'='text'\n", ""), false},
        {"a property more", replaced(again, "   }\n", "      property02 'c'=00000002\n   }\n"),
         false},
        {"no properties",
         replaced(again,
                  "   properties of wnd00000003 {\n      property00 'a'=00000001\n      property01 "
                  "'b'='text'\n   }\n",
                  "   - no properties found\n"),
         false},
        {"a record less",
         replaced(again, "ERROR: GetClassInfoEx(c02a) - Class does not exist.\n", ""), false},
        {"a record more", replaced(again, "ERROR:", "wnd extra=0004  00 00 00 00\nERROR:"), false},
        // The listing goes on behind its properties block, up to its children.
        {"a record more behind the properties",
         replaced(again, "   }\n", "   }\nERROR: GetClassInfoEx(c02a) - Class does not exist.\n"),
         false},
    };
    // Early in the input, and late, with either line end, whole and in small chunks.
    struct {
        const char* what;
        bool late, crlf;
        std::size_t chunk;
    } const ways[] = {{"early", false, false, 0},
                      {"late", true, false, 0},
                      {"late, CRLF", true, true, 0},
                      {"late, in chunks of 7", true, false, 7},
                      {"late, CRLF, in chunks of 5", true, true, 5}};
    for (const auto& way : ways)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ": " + c.what);
            std::string text = desk(c.relisted, way.late);
            if (way.crlf)
                for (std::size_t at = text.find('\n'); at != std::string::npos;
                     at = text.find('\n', at + 2))
                    text.insert(at, 1, '\r');
            reportparser parser;
            for (std::size_t at = 0; at < text.size(); at += way.chunk ? way.chunk : text.size())
                parser.feed(std::string_view(text).substr(at, way.chunk ? way.chunk : text.size()));
            report model = parser.finish();
            // Told where the later listing ends.
            ASSERT_EQ(model.problems.size(), c.same ? 0u : 1u) << problemlines(model);
            if (!c.same) {
                std::string firstline = "line " + std::to_string(13 + (way.late ? 5 * fillers : 0));
                EXPECT_EQ(model.problems[0].text, replaced(differs, "line 13", firstline));
            }
            std::size_t windows = way.late ? fillers + 3 : 3;
            ASSERT_EQ(model.windows.size(), windows);
            const window& w = model.windows[windows - 1];
            EXPECT_EQ(w.listings, 2u);
            EXPECT_EQ(w.title, "grand"); // the first listing stands
            ASSERT_EQ(w.properties.size(), 2u);
            EXPECT_EQ(w.properties[1].value, "'text'");
            EXPECT_EQ(w.errors.size(), 1u);
            EXPECT_EQ(w.parent, 2u);
            // Every line of the report is one of its forms, repeated or not.
            std::size_t lines = 0;
            for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
                lines += text[at] != '\n' && text[at] != '\r';
            EXPECT_EQ(model.placed, lines);
            EXPECT_EQ(model.lines,
                      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
        }
}

TEST(Relisting, AnIndentedRecordLineIsNoLineOfALaterListing) {
    // Record lines stand at the start of the line in every listing; indented, the line is no
    // line of a report, and the listing lacks it. Here the first listing gives its ids twice.
    const std::string ids = "hw=00000003: pid=00000002 tid=00000001\n";
    std::string text =
        replaced(desk(replaced(grand("   ", "01"), ids, ids + "   " + ids)), ids, ids + ids);
    report model = parsereport(text);
    ASSERT_EQ(model.problems.size(), 2u) << problemlines(model);
    EXPECT_EQ(model.problems[0].text.substr(0, 31), "not a line of a report: \"   hw=");
    EXPECT_NE(model.problems[1].text.find("wnd00000003 is listed differently"), std::string::npos);
    EXPECT_EQ(problemlines(parsereport(
                  replaced(desk(replaced(grand("   ", "01"), ids, ids + ids)), ids, ids + ids))),
              "");
}

TEST(Relisting, AWindowListedAgainAfterAnotherTopLevelWindowIsComparedToo) {
    // The first listing's texts are let go at the next top-level window; a window that is
    // listed again behind it (it moved while the desktop was read) is still compared.
    std::string head = desk(grand("   ", "01"));
    head.resize(head.size() - std::string(atomsections).size());
    std::string second = "win01  wnd00000004 : tid=00000001 pid=00000002 'other'\n"
                         "hw=00000004: pid=00000002 tid=00000001\n"
                         "win01  wnd00000004 : class -nowindowinfo-\n"
                         "win01  wnd00000004 : module -nomoduleinfo-\n"
                         "- no properties found\n"
                         "children of wnd00000004 {\n";
    std::string same = head + second + grand("   ", "00") + "}\n" + atomsections;
    EXPECT_EQ(problemlines(parsereport(same)), "");
    std::string changed = head + second + replaced(grand("   ", "00"), "'b'='text'", "'b'='tex'") +
                          "}\n" + atomsections;
    report model = parsereport(changed);
    ASSERT_EQ(model.problems.size(), 1u);
    EXPECT_NE(model.problems[0].text.find("wnd00000003 is listed differently"), std::string::npos);
    EXPECT_EQ(model.windows[2].listings, 3u);
}

TEST(Relisting, AChildEnumerationThatFailsInAnyListingIsKeptOnce) {
    // Each listing of a window enumerates its children anew: a failure in any of them is the
    // window's, kept once however many listings report it, and no difference between them.
    const std::string first = "      }\n";
    const std::string later = "   }\n";
    auto failed = [](const std::string& pad) {
        return "ERROR: " + pad + "EnumChildWindows(00000003)\n - Access denied.\r\n\n";
    };
    struct {
        const char* what;
        bool infirst, inlater;
    } const cases[] = {
        {"in the first listing", true, false},
        {"in the later listing", false, true},
        {"in both", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string relisted = grand("   ", "01");
        if (c.inlater)
            relisted = replaced(relisted, later, later + failed("   "));
        std::string text = desk(relisted);
        if (c.infirst)
            text = replaced(text, first, first + failed("      "));
        report model = parsereport(text);
        EXPECT_EQ(problemlines(model), "");
        ASSERT_EQ(model.windows.size(), 3u);
        EXPECT_EQ(model.windows[2].listings, 2u);
        EXPECT_EQ(model.windows[2].errors,
                  (std::vector<std::string>{"ERROR: GetClassInfoEx(c02a) - Class does not exist.",
                                            "ERROR: EnumChildWindows(00000003) - Access denied."}));
    }
}

namespace {

// A window of the chain that holds window 3: its lines up to its children block.
std::string holder(const std::string& pad, const char* index, const char* handle,
                   const char* title) {
    std::string lead = pad + "win" + index + "  wnd" + handle + " : ";
    return lead + "tid=00000001 pid=00000002 '" + title + "'\nhw=" + handle +
           ": pid=00000002 tid=00000001\n" + lead + "class -nowindowinfo-\n" + lead +
           "module -nomoduleinfo-\n" + pad + "- no properties found\n" + pad + "children of wnd" +
           handle + " {\n";
}

// Windows 1, 2 and 4, each the parent of the next, and 3 below 4: the tool lists 3 in the
// blocks of 4, 2 and 1; here it is listed in the block of 1 once more (the desktop changed),
// `last`.
std::string chain(const std::string& last, bool late) {
    return (late ? filler() : std::string()) + holder("", late ? "820" : "00", "00000001", "top") +
           holder("   ", "00", "00000002", "child") + holder("      ", "00", "00000004", "deeper") +
           grand("         ", "00") + "      }\n" + grand("      ", "01") + "   }\n" +
           grand("   ", "01") + last + "}\n" + atomsections;
}

std::string crlf(std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, 1, '\r');
    return text;
}

// What the parser makes of a report, its line numbers counted from `from`: every problem,
// the windows' listings, what window 3 holds.
std::string outcome(const report& model, std::size_t from) {
    std::string out;
    for (const auto& p : model.problems) {
        // The line of a first listing that a problem names is counted from `from` too.
        std::string text = p.text;
        std::size_t at = text.find(" at line ");
        if (at != std::string::npos) {
            std::size_t digits = at + 9, end = text.find(' ', digits);
            text.replace(digits, end - digits,
                         std::to_string(std::stoul(text.substr(digits, end - digits)) - from));
        }
        out += std::to_string(p.line - from) + ": " + text + "\n";
    }
    out += "lines " + std::to_string(model.lines - from) + ", placed " +
           std::to_string(model.placed - from) + "\n";
    for (const window& w : model.windows)
        if (w.handle < 0x1000)
            out += handletext(w.handle) + ": " + std::to_string(w.listings) + " listings, " +
                   std::to_string(w.properties.size()) + " properties, " +
                   std::to_string(w.errors.size()) + " errors, parent " + handletext(w.parent) +
                   "\n";
    return out;
}

} // namespace

TEST(Relisting, AListingThatRepeatsAKeptRunIsReadAsLineByLine) {
    // The later listings of window 3 repeat the runs of lines that the first later one took:
    // at another indent, then at that indent again. However the last one differs, it is read
    // as the lines would be read one by one (as they are early in the input, before the reader has
    // judged it a report), in one piece or cut into chunks anywhere.
    const std::string again = grand("   ", "02");
    const char* const differs = "00000003 is listed differently";
    struct {
        const char* what;
        std::string last;
        const char* problem; // what the parser tells of the listing; none when it is the same
    } const cases[] = {
        {"the same lines", again, nullptr},
        {"an index of one digit on a module line",
         replaced(again, "win02  wnd00000003 : module", "win2  wnd00000003 : module"), differs},
        {"an index of three digits on a class line",
         replaced(again, "win02  wnd00000003 : class", "win123  wnd00000003 : class"), nullptr},
        {"a property line indented deeper", replaced(again, "   property01", "      property01"),
         nullptr},
        {"the closing brace in CRLF", replaced(again, "   }\n", "   }\r\n"), nullptr},
        {"the title", replaced(again, "'grand'", "'grant'"), differs},
        // The ids line closes the title.
        {"the ids line in CRLF", replaced(again, "tid=00000001\nwi", "tid=00000001\r\nwi"),
         nullptr},
        {"the ids", replaced(again, "tid=00000001\nwi", "tid=00000009\nwi"), differs},
        {"a blank behind the ids", replaced(again, "tid=00000001\nwi", "tid=00000001 \nwi"),
         differs},
        {"the ids of another window", replaced(again, "hw=00000003", "hw=00000004"), differs},
        {"a title of two lines", replaced(again, "'grand'", "'gr\nand'"), differs},
        {"the last unit of the window record", replaced(again, "0400c02a\n", "0400c02b\n"),
         differs},
        {"a record more before the error report",
         replaced(again, "ERROR:", "wnd extra=0004  00 00 00 00\nERROR:"), differs},
        {"no error report",
         replaced(again, "ERROR: GetClassInfoEx(c02a) - Class does not exist.\n", ""), differs},
        {"the module line", replaced(again, "module -nomoduleinfo-", "module 'x'"), differs},
        {"the last byte of the last property", replaced(again, "'b'='text'", "'b'='text\""),
         differs},
        {"a blank behind the closing brace", replaced(again, "   }\n", "   } \n"),
         "not a line of a report: \"   } \""},
        {"no closing brace", replaced(again, "   }\n", ""),
         "the children of wnd00000001 are not closed"},
        {"a line of another form behind the run",
         replaced(again, "   }\n", "   }\n   - no properties found\n"), differs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string early = outcome(parsereport(chain(c.last, false)), 0);
        if (c.problem == nullptr)
            EXPECT_EQ(early.rfind("lines ", 0), 0u) << early; // no problem comes first
        else
            EXPECT_NE(early.find(c.problem), std::string::npos) << early;
        const std::size_t from = 5 * fillers;
        for (bool ends : {false, true}) {
            SCOPED_TRACE(ends ? "CRLF" : "LF");
            const std::string text = ends ? crlf(chain(c.last, true)) : chain(c.last, true);
            const std::string expected =
                ends ? outcome(parsereport(crlf(chain(c.last, false))), 0) : early;
            EXPECT_EQ(outcome(parsereport(text), from), expected);
            // Cut before and behind each line end of the listing, and just behind its first
            // byte.
            const std::string listing = ends ? crlf(c.last) : c.last;
            const std::size_t last = text.rfind(listing);
            ASSERT_NE(last, std::string::npos);
            std::vector<std::size_t> cuts = {last + 1};
            for (std::size_t at = text.find('\n', last); at < last + listing.size();
                 at = text.find('\n', at + 1))
                cuts.insert(cuts.end(), {at - 1, at + 1});
            for (std::size_t cut : cuts) {
                SCOPED_TRACE("cut at " + std::to_string(cut - last));
                reportparser parser;
                parser.feed(std::string_view(text).substr(0, cut));
                parser.feed(std::string_view(text).substr(cut));
                EXPECT_EQ(outcome(parser.finish(), from), expected);
            }
        }
    }
}

TEST(Relisting, ATitleLineLikeTheIdsOfAnotherWindowStaysInTheTitle) {
    // Only the ids line of the window itself closes its title, in every listing.
    const std::string title = "'gr\nhw=00000004: pid=00000002 tid=00000001\nand'";
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "early");
        std::string text = chain(grand("   ", "02"), late);
        for (std::size_t at = text.find("'grand'"); at != std::string::npos;
             at = text.find("'grand'", at + title.size()))
            text.replace(at, 7, title);
        report model = parsereport(text);
        EXPECT_EQ(problemlines(model), "");
        ASSERT_FALSE(model.windows.empty());
        EXPECT_EQ(model.windows.back().title, title.substr(1, title.size() - 2));
        EXPECT_EQ(model.windows.back().listings, 4u);
    }
}
