// Texts of a report on a terminal: the controls of bidirectional text are escaped like the
// C0 and C1 controls in every text output (a line could show in a misleading order), and
// JSON keeps them as they are.
#include "report/atoms.h"
#include "report/diff.h"
#include "report/report.h"
#include "support/reportjson.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace deskreport;

TEST(TerminalText, BidiControlsAreEscapedAndTheirNeighboursAreNot) {
    struct {
        const char* utf8;
        const char* shown;
    } const cases[] = {
        {"a\u200eb", "a\\u200eb"}, // left-to-right mark
        {"a\u200fb", "a\\u200fb"}, // right-to-left mark
        {"a\u202ab", "a\\u202ab"}, // the embeddings and overrides
        {"a\u202bb", "a\\u202bb"},
        {"a\u202cb", "a\\u202cb"},
        {"a\u202db", "a\\u202db"},
        {"a\u202eb", "a\\u202eb"},
        {"a\u2066b", "a\\u2066b"}, // the isolates
        {"a\u2067b", "a\\u2067b"},
        {"a\u2068b", "a\\u2068b"},
        {"a\u2069b", "a\\u2069b"},
        {"\u202e", "\\u202e"},
        {"\u202e\u202e\u2066", "\\u202e\\u202e\\u2066"},
        {"txt.\u202eexe", "txt.\\u202eexe"},
        // The characters next to them are text.
        {"\u200d\u2010\u2029\u202f\u2065\u206a", "\u200d\u2010\u2029\u202f\u2065\u206a"},
        {"\u200c\u2028\u2060", "\u200c\u2028\u2060"},
        {"\u20ac \u00e9 \u2603 \U0001f600", "\u20ac \u00e9 \u2603 \U0001f600"},
        // A control and a C1 control side by side, and one cut short at the end.
        {"\u0085\u202e", "\\u0085\\u202e"},
        {"\\\u202e", "\\\\\\u202e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printabletext(c.utf8, codepage::utf8), c.shown) << c.utf8;
        EXPECT_EQ(quotedtext(c.utf8, codepage::utf8), std::string("'") + c.shown + "'") << c.utf8;
    }
    // Hebrew's ANSI code page has both marks as bytes of its own.
    codepage hebrew;
    ASSERT_TRUE(codepagebyname("1255", hebrew));
    EXPECT_EQ(printabletext("a\xfd\xfe", hebrew), "a\\u200e\\u200f");
    // A sequence cut after its first bytes is no control: it is decoded as what it is.
    EXPECT_EQ(printabletext("a\xe2\x80", codepage::utf8), "a\xef\xbf\xbd\xef\xbf\xbd");
}

namespace {

// A report of one window titled `title` and one global atom named `atom`, both UTF-8.
std::string onewindow(const std::string& title, const std::string& atom) {
    return "win00  wnd00010020 : tid=00000024 pid=00000020 '" + title +
           "'\n"
           "hw=00010020: pid=00000020 tid=00000024\n"
           "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce "
           "0000006a 14cf0000 00000100 00000000 00000004 00000004 0400c001\n"
           "win00  wnd00010020 : class c001: c001: 'Button'\n"
           "win00  wnd00010020 : module -nomoduleinfo-\n"
           "   - no properties found\n"
           "\n\n------------------------local atoms:\n\n"
           "\n\n------------------------global atoms:\n\n"
           "globalatom c001 : Button\n"
           "globalatom c002 : " +
           atom + "\n";
}

} // namespace

TEST(TerminalText, EveryTextOutputEscapesThemAndJsonKeepsThem) {
    report before = parsereport(onewindow("a\u202eb", "x\u2067y"));
    report after = parsereport(onewindow("c\u200fd", "x\u2067y"));
    ASSERT_TRUE(after.problems.empty()) << after.problems.front().text;
    std::ostringstream tree;
    computefacts(before, codepage::utf8);
    writetree(tree, before);
    EXPECT_NE(tree.str().find("'a\\u202eb'"), std::string::npos) << tree.str();
    std::ostringstream diff;
    writediff(diff, diffreports(before, after, codepage::utf8));
    EXPECT_NE(diff.str().find("'a\\u202eb'"), std::string::npos) << diff.str();
    EXPECT_NE(diff.str().find("'c\\u200fd'"), std::string::npos) << diff.str();
    std::ostringstream atoms;
    writeatomsummary(atoms, surveyatoms(before), codepage::utf8);
    EXPECT_NE(atoms.str().find("x\\u2067y"), std::string::npos) << atoms.str();
    for (const std::string& text : {tree.str(), diff.str(), atoms.str()})
        for (const char* control : {"\u202e", "\u200f", "\u2067"})
            EXPECT_EQ(text.find(control), std::string::npos) << text;
    jsondoc doc = reportjson(before, codepage::utf8);
    EXPECT_EQ(doc["windows"][0]["title"], "a\u202eb");
    EXPECT_EQ(doc["global_atoms"][1]["name"], "x\u2067y");
}
