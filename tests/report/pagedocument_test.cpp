#include "report/atoms.h"
#include "report/json.h"
#include "report/pagedocument.h"
#include "support/reportjson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

TEST(EmbeddedJson, WritesMarkupCharactersAndLineSeparatorsAsEscapes) {
    // "</script>" and "<!--" in a title would end or change the data block; U+2028 and U+2029
    // end a line in older script readers.
    std::string json = "{\"title\":\"</script><!-- a&b \xe2\x80\xa8 \xe2\x80\xa9\"}";
    EXPECT_EQ(embeddedjson(json),
              "{\"title\":\"\\u003c/script\\u003e\\u003c!-- a\\u0026b \\u2028 \\u2029\"}");
}

TEST(EmbeddedJson, LeavesEveryOtherTextAsItIs) {
    // Other characters of the same lead bytes (the euro sign, an ellipsis, U+202A), 0x80 after
    // other bytes (U+0100, U+2080), a lead byte at the very end, and escapes already in the text.
    std::string json = "[\"\xe2\x82\xac \xe2\x80\xa6 \xe2\x80\xaa \xc4\x80\xa8 \xe2\x82\x80\xa9 "
                       "\\u003c \\\" \xc3\xa9\",\"\xe2\x80\"]";
    EXPECT_EQ(embeddedjson(json), json);
    EXPECT_EQ(embeddedjson(""), "");
}

TEST(HtmlPage, HoldsTheDocumentInOneDataBlockAndNamesNoPlaceOutside) {
    std::string page = htmlpage("{\"windows\":[],\"x\":\"</script>\"}");
    std::string open = "<script type=\"application/json\" id=\"snapshot\">";
    std::size_t at = page.find(open);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(page.find(open, at + 1), std::string::npos);
    std::string data = "{\"windows\":[],\"x\":\"\\u003c/script\\u003e\"}</script>";
    EXPECT_EQ(page.compare(at + open.size(), data.size(), data), 0);

    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                        "'none'; script-src 'sha256-"),
              std::string::npos);
    // Nothing that could make the browser ask for a file or a host.
    std::regex reference(R"((https?|ftp|wss?):|\b(src|href|action|srcset)\s*=|url\(|@import)",
                         std::regex::icase);
    std::smatch found;
    EXPECT_FALSE(std::regex_search(page, found, reference)) << found.str();
    EXPECT_EQ(page.rfind("</html>\n"), page.size() - 8);
}

TEST(PageDocument, HoldsTheWindowsOfTheStreamedJsonAndTheAtomTablesAsTheAtomsCommandSumsThemUp) {
    std::ifstream in(std::string(DESKSNAP_FIXTURES) + "/windowdesk.report", std::ios::binary);
    report model;
    ASSERT_TRUE(readreport(in, model));
    std::string text = pagedocument(model, codepage::cp1252);
    EXPECT_EQ(text.find('\n'), std::string::npos); // compact: the page carries no indent
    jsondoc document = jsondoc::parse(text);
    // The page's windows in tree order, each an array of its fields, against the JSON's nested
    // windows walked in the same order.
    jsondoc json = reportjson(model, codepage::cp1252);
    std::vector<const jsondoc*> stack;
    for (auto w = json["windows"].rbegin(); w != json["windows"].rend(); ++w)
        stack.push_back(&*w);
    std::size_t at = 0;
    const jsondoc& windows = document["windows"];
    while (!stack.empty()) {
        const jsondoc& w = *stack.back();
        stack.pop_back();
        ASSERT_LT(at, windows.size());
        const jsondoc& fields = windows[at++];
        EXPECT_EQ(fields[0], w["handle"]);
        EXPECT_EQ(fields[1], w["pid"]);
        EXPECT_EQ(fields[2], w["tid"]);
        EXPECT_EQ(fields[3], w["title"]);
        EXPECT_EQ(document["classes"][fields[4].get<std::size_t>()], w["class"]);
        EXPECT_EQ(fields[13], w["listings"]);
        EXPECT_EQ(fields[14], w["line"]);
        EXPECT_EQ(fields[15], w["children"].size());
        for (auto child = w["children"].rbegin(); child != w["children"].rend(); ++child)
            stack.push_back(&*child);
    }
    EXPECT_EQ(at, windows.size());
    // The page's atom tables are the ones of `atoms --json`, in the same form.
    std::ostringstream atoms;
    writeatomsjson(atoms, surveyatoms(model), codepage::cp1252);
    EXPECT_EQ(document["atom_summary"], jsondoc::parse(atoms.str())["tables"]);
    EXPECT_EQ(document["atom_summary"]["global"]["string_atoms"], 50);
}

namespace {

// The atom sections of a report with no atoms.
const std::string noatoms = "\n\n------------------------local atoms:\n\n"
                            "\n\n------------------------global atoms:\n\n";

} // namespace

TEST(PageDocument, AClassRecordFieldHasEightHexDigitsUnlessItNeedsMore) {
    // The menu name of a 32-bit writer's record (12 units) and of a 64-bit one's (20 units,
    // each pointer-sized field as its low and high unit).
    struct {
        const char* units;
        const char* menuname;
    } const cases[] = {
        {"00000030 0000000b 00401000 00000008 0000000c 00400000 00000000 00010011 00000006 "
         "00000000 00423000 00000000",
         "00000000"},
        {"00000030 0000000b 00401000 00000008 0000000c 00400000 00000000 00010011 00000006 "
         "ffffffff 00423000 00000000",
         "ffffffff"},
        {"00000050 0000004b 00401a10 00007ff1 0000000c 00000014 00400000 00007ff2 00010013 "
         "00007ff3 00010015 00007ff4 00000011 00007ff5 ffffffff 00000000 00423020 00007ff7 "
         "00010017 00007ff8",
         "ffffffff"},
        {"00000050 0000004b 00401a10 00007ff1 0000000c 00000014 00400000 00007ff2 00010013 "
         "00007ff3 00010015 00007ff4 00000011 00007ff5 00000000 00000001 00423020 00007ff7 "
         "00010017 00007ff8",
         "0000000100000000"},
        {"00000050 0000004b 00401a10 00007ff1 0000000c 00000014 00400000 00007ff2 00010013 "
         "00007ff3 00010015 00007ff4 00000011 00007ff5 ffffffff ffffffff 00423020 00007ff7 "
         "00010017 00007ff8",
         "ffffffffffffffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuname);
        std::string text = std::string("win00  wnd00000001 : tid=00000001 pid=00000002 'w'\n"
                                       "hw=00000001: pid=00000002 tid=00000001\n"
                                       "wc:  ") +
                           c.units +
                           "\nwin00  wnd00000001 : class -nowindowinfo-\n"
                           "win00  wnd00000001 : module -nomoduleinfo-\n"
                           "- no properties found\n" +
                           noatoms;
        report model = parsereport(text);
        ASSERT_TRUE(model.problems.empty()) << model.problems.front().text;
        jsondoc document = jsondoc::parse(pagedocument(model, codepage::cp1252));
        const jsondoc& record =
            document["class_records"][document["windows"][0][7].get<std::size_t>()];
        EXPECT_EQ(record["menu_name"], c.menuname);
        // The class name's pointer: in the 64-bit record above 32 bits.
        bool wide = std::string(c.units).size() > 12 * 9;
        EXPECT_EQ(record["class_name"], wide ? "00007ff700423020" : "00423000");
    }
}

TEST(PageDocument, TheAnsiTitleIsTheOneTheListingWrote) {
    // The ANSI title lost a character beyond its code page that the Unicode title keeps; the
    // second window's listing has no title, its windows section line one.
    auto listed = [](const std::string& index, const std::string& handle,
                     const std::string& title) {
        std::string lead = "win" + index + "  wnd" + handle + " : ";
        return lead + "tid=00000001 pid=00000002 " + title + "\nhw=" + handle +
               ": pid=00000002 tid=00000001\n" + lead + "class -nowindowinfo-\n" + lead +
               "module -nomoduleinfo-\n- no properties found\n";
    };
    std::string text = listed("00", "00000001", "'snow ?'") + listed("01", "00000002", "-") +
                       noatoms +
                       "\n\n------------------------windows:\n\n"
                       "window 00000001 : owner=00000000 visible=1 minimized=0 maximized=0 "
                       "enabled=1 normal=- class=- title=\"snow \xe2\x98\x83\"\n"
                       "window 00000002 : owner=00000000 visible=1 minimized=0 maximized=0 "
                       "enabled=1 normal=- class=- title=\"only wide\"\n"
                       "\n\n------------------------end:\n\n";
    report model = parsereport(text);
    ASSERT_TRUE(model.problems.empty()) << model.problems.front().text;
    jsondoc document = jsondoc::parse(pagedocument(model, codepage::cp1252));
    const jsondoc& fields = document["window_fields"];
    auto field = [&](const jsondoc& window, const char* name) {
        auto at = std::find(fields.begin(), fields.end(), jsondoc(name));
        EXPECT_NE(at, fields.end()) << name;
        return window[static_cast<std::size_t>(at - fields.begin())];
    };
    struct {
        std::size_t window;
        jsondoc title, unicode, display;
    } const cases[] = {
        {0, "snow ?", "snow \xe2\x98\x83", "snow \xe2\x98\x83"},
        {1, nullptr, "only wide", "only wide"},
    };
    jsondoc json = reportjson(model, codepage::cp1252);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const jsondoc& w = document["windows"][c.window];
        EXPECT_EQ(field(w, "title"), c.title);
        EXPECT_EQ(field(w, "unicode_title"), c.unicode);
        EXPECT_EQ(field(w, "display_title"), c.display);
        // As `desksnap-view json` gives them.
        EXPECT_EQ(field(w, "title"), json["windows"][c.window]["title"]);
    }
}
