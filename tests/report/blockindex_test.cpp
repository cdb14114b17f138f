// The index of a window line counts the windows of its block, each block from 0: lines of a
// title, a description, properties or a children block between two windows do not move it, and
// after an index out of turn the count goes on from the index given.
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace deskreport;

namespace {

const char* const atomsections = "\n\n------------------------local atoms:\n\n"
                                 "\n\n------------------------global atoms:\n\n";

// A window of the block at `level` with index `index`, its title as given (quotes included),
// and what follows its window line up to the line of no properties.
std::string listed(int level, int index, const std::string& handle, const std::string& title,
                   const std::string& inside = "") {
    std::string indent(3 * static_cast<std::size_t>(level), ' ');
    char lead[32];
    std::snprintf(lead, sizeof lead, "win%02d  wnd", index);
    return indent + lead + handle + " : tid=00000001 pid=00000002 " + title + "\n" + inside +
           indent + "- no properties found\n";
}

// The ids line that ends a title of several lines.
const std::string ids = "hw=00000001: pid=00000002 tid=00000001\n";

const std::string properties = "properties of wnd00000001 {\n"
                               "   property00 'a'=00000001\n"
                               "   property01 'b'=00000002\n"
                               "}\n";

} // namespace

TEST(BlockIndex, CountsTheWindowsOfEachBlockNotItsLines) {
    const struct {
        const char* name;
        std::string tree;
        std::string problems;
    } cases[] = {
        {"windows one after another",
         listed(0, 0, "00000001", "'a'") + listed(0, 1, "00000002", "'b'") +
             listed(0, 2, "00000003", "'c'"),
         ""},
        {"a title over three lines",
         listed(0, 0, "00000001", "'one\ntwo\nthree'", ids) + listed(0, 1, "00000002", "'b'"), ""},
        {"description and property lines",
         listed(0, 0, "00000001", "'a'",
                "hw=00000001: pid=00000002 tid=00000001\n"
                "win00  wnd00000001 : class -noclassinfo-\n"
                "win00  wnd00000001 : module -nomoduleinfo-\n") +
             listed(0, 1, "00000002", "'b'"),
         ""},
        {"properties before the next window",
         "win00  wnd00000001 : tid=00000001 pid=00000002 'a'\n" + properties +
             listed(0, 1, "00000002", "'b'"),
         ""},
        {"a children block between two windows",
         listed(0, 0, "00000001", "'a'") + "children of wnd00000001 {\n" +
             listed(1, 0, "00000011", "'x'") + listed(1, 1, "00000012", "'y'") +
             listed(1, 2, "00000013", "'z'") + "}\n" + listed(0, 1, "00000002", "'b'"),
         ""},
        {"a children block counts from 0",
         listed(0, 0, "00000001", "'a'") + "children of wnd00000001 {\n" +
             listed(1, 1, "00000011", "'x'") + "}\n",
         "4: window index 1 where 0 was due\n"},
        {"an index out of turn, then the next one after it",
         listed(0, 0, "00000001", "'a'") + listed(0, 5, "00000002", "'b'") +
             listed(0, 6, "00000003", "'c'"),
         "3: window index 5 where 1 was due\n"},
        {"an index repeated", listed(0, 0, "00000001", "'a'") + listed(0, 0, "00000002", "'b'"),
         "3: window index 0 where 1 was due\n"},
        {"an index skipped after a title of two lines",
         listed(0, 0, "00000001", "'one\ntwo'", ids) + listed(0, 2, "00000002", "'b'"),
         "5: window index 2 where 1 was due\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report model = parsereport(c.tree + atomsections);
        EXPECT_EQ(problemlines(model), c.problems);
    }
}
