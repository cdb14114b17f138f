// The reader on deep and long input: a chain of windows deeper than a walk by recursion takes,
// its JSON and its tree, and lines of any length cut as they stream.
#include "report/linesplitter.h"
#include "report/report.h"
#include "support/reportjson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

const char* const atomsections = "\n\n------------------------local atoms:\n\n"
                                 "\n\n------------------------global atoms:\n\n";

std::uint32_t chainhandle(std::size_t level) {
    return 0x10000 + static_cast<std::uint32_t>(level);
}

// A chain of windows built by hand, each the only child of the one before it.
report chain(std::size_t levels) {
    report model;
    for (std::size_t level = 0; level < levels; ++level) {
        window w;
        w.handle = chainhandle(level);
        w.parent = level ? chainhandle(level - 1) : 0;
        w.depth = level;
        w.listings = 1;
        w.firstline = level + 1;
        w.hastitle = true;
        w.title = "level " + std::to_string(level);
        model.windows.push_back(std::move(w));
    }
    linkwindows(model);
    computefacts(model, codepage::cp1252);
    return model;
}

// Where each line of an indented JSON text stands: the brackets open before it, less one for a
// line that closes one. Strings are skipped, escapes and all.
std::vector<std::size_t> nestinglevels(const std::string& text) {
    std::vector<std::size_t> levels;
    std::size_t open = 0;
    bool instring = false, linestart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (linestart && c != ' ') {
            levels.push_back(c == '}' || c == ']' ? open - 1 : open);
            linestart = false;
        }
        if (instring) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                instring = false;
        } else if (c == '"') {
            instring = true;
        } else if (c == '{' || c == '[') {
            ++open;
        } else if (c == '}' || c == ']') {
            --open;
        } else if (c == '\n') {
            linestart = true;
        }
    }
    return levels;
}

std::vector<std::size_t> indents(const std::string& text) {
    std::vector<std::size_t> blanks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        blanks.push_back(line.find_first_not_of(' '));
    return blanks;
}

} // namespace

TEST(DeepReport, JsonOfAChainIndentsNoDeeperThanTheLimit) {
    // Two levels of JSON per window: far deeper than the indent limit, and deeper than a walk
    // that recurses per level survives in the sanitizer build.
    const std::size_t levels = 5000;
    report model = chain(levels);
    ASSERT_EQ(model.toplevel.size(), 1u);
    std::string text = reportjsontext(model, codepage::cp1252);

    std::vector<std::size_t> want = nestinglevels(text), got = indents(text);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], std::min(want[i], jsonindentmost)) << "line " << i + 1;
    EXPECT_EQ(*std::max_element(got.begin(), got.end()), jsonindentmost);
    EXPECT_LT(text.size(), levels * 4096); // a constant number of bytes per window

    // Read back into plain objects: the ordered ones copy their members, recursively, as they
    // grow.
    nlohmann::json doc = nlohmann::json::parse(text);
    const nlohmann::json* at = &doc["windows"];
    for (std::size_t level = 0; level < levels; ++level) {
        ASSERT_EQ(at->size(), 1u) << "level " << level;
        const nlohmann::json& w = (*at)[0];
        ASSERT_EQ(w["handle"], handletext(chainhandle(level)));
        ASSERT_EQ(w["title"], "level " + std::to_string(level));
        ASSERT_EQ(w["depth"], level);
        ASSERT_EQ(w["parent"],
                  level ? nlohmann::json(handletext(chainhandle(level - 1))) : nullptr);
        at = &w["children"];
    }
    EXPECT_TRUE(at->empty());
    EXPECT_EQ(doc["window_count"], levels);
}

TEST(DeepReport, TreeOfAChainIndentsEachLevel) {
    const std::size_t levels = 5000;
    std::ostringstream out;
    writetree(out, chain(levels));
    std::vector<std::size_t> got = indents(out.str());
    ASSERT_EQ(got.size(), levels);
    for (std::size_t level = 0; level < levels; ++level)
        ASSERT_EQ(got[level], 2 * level);
}

TEST(DeepReport, AChainDeeperThanAReportCanNestIsCutAtTheDeepestLevel) {
    // Each window in its parent's children block, the blocks never closed, every line
    // indented as the tool indents it: past the deepest level the indent alone fills a line.
    const std::size_t levels = 6000;
    std::string text;
    for (std::size_t level = 0; level < levels; ++level) {
        std::string handle = handletext(chainhandle(level));
        std::string indent(3 * level, ' ');
        text += indent + "win00  wnd" + handle + " : tid=00000001 pid=00000002 'c'\n" +
                "hw=" + handle + ": pid=00000002 tid=00000001\n" + indent + "win00  wnd" + handle +
                " : class -nowindowinfo-\n" + indent + "children of wnd" + handle + " {\n";
    }
    report model = parsereport(text + atomsections);
    // The chain holds, one window below the other, down to the deepest level whose window line
    // fits in a line with its indent; the reader names the cut lines below it.
    const std::size_t deepest = (linelimit - 64) / 3;
    ASSERT_GE(model.windows.size(), deepest);
    for (std::size_t level = 1; level < deepest; ++level)
        ASSERT_EQ(model.windows[level].parent, chainhandle(level - 1)) << level;
    bool cut = false;
    for (const problem& p : model.problems)
        cut |= p.text.find("a line cut at the line limit") == 0;
    EXPECT_TRUE(cut);
    nlohmann::json doc = nlohmann::json::parse(reportjsontext(model, codepage::cp1252));
    EXPECT_EQ(doc["windows"][0]["handle"], handletext(chainhandle(0)));
}

namespace {

struct piece {
    std::string line;
    std::size_t number;
    bool cut;
    bool operator==(const piece& other) const {
        return line == other.line && number == other.number && cut == other.cut;
    }
};

std::ostream& operator<<(std::ostream& out, const piece& p) {
    return out << "{" << p.line.size() << " bytes '" << p.line.substr(0, 8) << "', line "
               << p.number << (p.cut ? ", cut}" : "}");
}

} // namespace

TEST(LineSplitter, CutsAtTheLimitWhateverTheChunks) {
    const std::size_t limit = linelimit;
    const std::string x(limit, 'x');
    struct {
        const char* what;
        std::string input;
        std::vector<piece> want;
    } const cases[] = {
        {"LF and CRLF", "ab\r\ncd\nef", {{"ab", 1, false}, {"cd", 2, false}, {"ef", 3, false}}},
        {"a line of the limit", x + "\n", {{x, 1, true}, {"", 1, false}}},
        {"one byte short, CRLF", x.substr(1) + "\r\n", {{x.substr(1), 1, false}}},
        {"a line of the limit, CRLF", x + "\r\n", {{x, 1, true}, {"", 1, false}}},
        {"a carriage return inside the line stays",
         x.substr(1) + "\ry\n",
         {{x.substr(1) + "\r", 1, true}, {"y", 1, false}}},
        {"two limits and more, no line end",
         x + x + "xxxxx",
         {{x, 1, true}, {x, 1, true}, {"xxxxx", 1, false}}},
        {"exactly the limit, no line end", x, {{x, 1, true}, {"", 1, false}}},
        {"lines around a long one",
         "a\n" + x + "y\nb",
         {{"a", 1, false}, {x, 2, true}, {"y", 2, false}, {"b", 3, false}}},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, limit,
                                  limit + 1, c.input.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
            std::vector<piece> got;
            linesplitter splitter;
            auto take = [&] {
                linesplitter::line line;
                while (splitter.next(line))
                    got.push_back({std::string(line.text), line.number, line.cut});
            };
            for (std::size_t at = 0; at < c.input.size(); at += chunk) {
                splitter.feed(std::string_view(c.input).substr(at, chunk));
                take();
                ASSERT_LE(splitter.held(), limit);
            }
            splitter.finish();
            take();
            EXPECT_EQ(got, c.want);
        }
    }
}

TEST(LineSplitter, ALineWithoutAnEndIsHeldNoLongerThanTheLimit) {
    // 64 MiB of one line in chunks of 1 MiB: each limit's worth goes out as it is complete.
    const std::string chunk(1 << 20, 'x');
    std::size_t pieces = 0, cut = 0, most = 0, wrong = 0;
    linesplitter splitter;
    auto take = [&] {
        linesplitter::line line;
        while (splitter.next(line)) {
            ++pieces;
            cut += line.cut;
            wrong +=
                line.number != 1 || (line.cut ? line.text.size() != linelimit : !line.text.empty());
        }
    };
    for (int i = 0; i < 64; ++i) {
        splitter.feed(chunk);
        take();
        most = std::max(most, splitter.held());
    }
    EXPECT_LE(most, linelimit);
    EXPECT_EQ(cut, (std::size_t{64} << 20) / linelimit - 1); // the last waits for the end
    splitter.finish();
    take();
    EXPECT_EQ(cut, (std::size_t{64} << 20) / linelimit);
    EXPECT_EQ(pieces, cut + 1);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(splitter.lines(), 1u);
}
