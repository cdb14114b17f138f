// The exact bytes that each JSON writer gives a text of every kind: non-ASCII of each UTF-8
// length, a quote, a backslash, control characters, the line separators, a UTF-16 unit of no
// pair and bidi controls, which JSON keeps as they are.
#include "report/atoms.h"
#include "report/diff.h"
#include "report/json.h"
#include "report/pagedocument.h"
#include "report/report.h"
#include "report/trend.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// The fixture with a hostile Unicode title, a user atom of hostile bytes (in code page 1252)
// and a listing title of a byte beyond ASCII.
std::string hostilereport() {
    std::string text = fixturetext("extended.report");
    text = replaced(text, "title=\"snow \xe2\x98\x83 \xd0\x96\"",
                    "title=\"q\\\"b\\\\ \\u0001\\u0009\\u000a\\u001f\\u007f \\u2028\\u2029 \\ud800 "
                    "\\u202eRTL\\u202c \xd0\x96\xe2\x98\x83\xf0\x9f\x98\x80\"");
    text =
        replaced(text, "useratom c0f1 : desksnap format", "useratom c0f1 : q\"b\\ \x01\x7f \xe9");
    return replaced(text, "'snow ? ?'", "'snow \xe9'");
}

// The title as a JSON string: escapes for the quote, the backslash and the C0 controls, the
// rest as UTF-8 (U+FFFD for the unit of no pair), bidi controls and line separators kept.
const std::string titlejson = "\"q\\\"b\\\\ \\u0001\\t\\n\\u001F\x7f \xe2\x80\xa8\xe2\x80\xa9 "
                              "\xef\xbf\xbd \xe2\x80\xaeRTL\xe2\x80\xac "
                              "\xd0\x96\xe2\x98\x83\xf0\x9f\x98\x80\"";
// The same inside an HTML script element: the line separators as escapes.
const std::string embeddedtitlejson =
    "\"q\\\"b\\\\ \\u0001\\t\\n\\u001F\x7f \\u2028\\u2029 \xef\xbf\xbd \xe2\x80\xaeRTL\xe2\x80\xac "
    "\xd0\x96\xe2\x98\x83\xf0\x9f\x98\x80\"";
// The user atom's name, its code page 1252 byte as UTF-8.
const std::string atomjson = "\"q\\\"b\\\\ \\u0001\x7f \xc3\xa9\"";

struct writercase {
    const char* writer;
    std::function<std::string(const report&)> write;
    std::vector<std::string> holds; // pieces that the output holds, byte for byte
    bool treetexts = false;         // it holds texts as the tree shows them
};

std::string written(const std::function<void(std::ostream&)>& write) {
    std::ostringstream out;
    write(out);
    return out.str();
}

} // namespace

TEST(JsonBytes, EachWriterEscapesTheSameTextsTheSameWay) {
    const std::string before = fixturetext("extended.report");
    const writercase cases[] = {
        {"json, indented",
         [](const report& model) {
             return written(
                 [&](std::ostream& out) { writereportjson(out, model, codepage::cp1252); });
         },
         {"\"unicode_title\": " + titlejson + ",", "\"display_title\": " + titlejson + ",",
          "\"title\": \"snow \xc3\xa9\",", "\"name\": " + atomjson}},
        {"json, compact",
         [](const report& model) {
             return written([&](std::ostream& out) {
                 writereportjson(out, model, codepage::cp1252, jsonlayout::compact);
             });
         },
         {"\"unicode_title\":" + titlejson + ",", "\"title\":\"snow \xc3\xa9\",",
          "\"name\":" + atomjson}},
        {"find --json",
         [](const report& model) {
             return written([&](std::ostream& out) {
                 writewindowsjson(out, model, {model.toplevel.front()}, codepage::cp1252);
             });
         },
         {"\"unicode_title\": " + titlejson + ",", "\"title\": \"snow \xc3\xa9\","}},
        {"diff --json",
         [&before](const report& model) {
             return written([&](std::ostream& out) {
                 writediffjson(out, diffreports(parsereport(before), model, codepage::cp1252));
             });
         },
         // A field's old and new values are the tree's quoted texts, escaped as the tree
         // shows them; names are JSON strings of their own.
         {"\"new\": \"'q\\\"b\\\\\\\\ \\\\x01\\\\t\\\\n\\\\x1f\\\\x7f \xe2\x80\xa8\xe2\x80\xa9 "
          "\xef\xbf\xbd \\\\u202eRTL\\\\u202c \xd0\x96\xe2\x98\x83\xf0\x9f\x98\x80'\"",
          "\"name\": " + atomjson + "\n"},
         true},
        {"atoms --json",
         [](const report& model) {
             return written([&](std::ostream& out) {
                 writeatomsjson(out, surveyatoms(model), codepage::cp1252);
             });
         },
         {"\"name\": " + atomjson + ","}},
        {"trend --json",
         [](const report& model) {
             trendbuilder builder;
             builder.add(model, "a", 1);
             builder.add(model, "b", 1);
             trend t = builder.finish();
             return written(
                 [&](std::ostream& out) { writetrendjson(out, t, codepage::cp1252, true); });
         },
         {"\"shape\":" + atomjson + ",", "\"example\":" + atomjson + ","}},
        {"the page document",
         [](const report& model) { return pagedocument(model, codepage::cp1252); },
         {titlejson, atomjson}},
        {"the page document, embedded",
         [](const report& model) {
             return written(
                 [&](std::ostream& out) { writepagedocument(out, model, codepage::cp1252, true); });
         },
         {embeddedtitlejson, atomjson}},
    };
    report model = parsereport(hostilereport());
    ASSERT_EQ(problemlines(model), "");
    for (const writercase& c : cases) {
        SCOPED_TRACE(c.writer);
        std::string out = c.write(model);
        for (const std::string& piece : c.holds)
            EXPECT_NE(out.find(piece), std::string::npos) << piece << "\nin\n" << out;
        // No control character but the line end stands raw: each is written as an escape.
        for (char c0 = 0; c0 < 0x20; ++c0) {
            if (c0 != '\n') {
                EXPECT_EQ(out.find(c0), std::string::npos) << int(c0);
            }
        }
        // A bidi control is kept as the character itself, but where the value is the tree's.
        EXPECT_EQ(out.find("\\u202e") != std::string::npos, c.treetexts);
    }
}
