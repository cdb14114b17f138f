// The byte-order mark of a file joined to another is looked for in runs of bytes: found at
// every place of a run, behind bytes beyond ASCII that are no mark, and in the bytes behind the
// last whole run.
#include "report/parser.h"
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace deskreport;

TEST(MarkSearch, FindsTheMarkOfAJoinedFileAtEveryPlaceOfARun) {
    const std::string plain = fixturetext("windowdesk.report");
    const std::string cut = plain.substr(0, plain.find("children of wnd00020046 {") - 3);
    // Before the blanks: nothing, or a line of bytes beyond ASCII that begin no mark.
    for (const std::string& before : {std::string(), std::string("\xc3\xa9\xe2\x82\xac\n")}) {
        for (std::size_t blanks = 0; blanks <= 140; ++blanks) {
            std::string joined = cut + before + std::string(blanks, ' ') + "\n\xef\xbb\xbf" + plain;
            std::vector<report> all;
            seriesparser parser([&](report&& each) { all.push_back(std::move(each)); });
            parser.feed(joined);
            parser.finish();
            SCOPED_TRACE(std::to_string(blanks) + " blanks" +
                         (before.empty() ? "" : " after a line beyond ASCII"));
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[0].input, encoding::plain);
            EXPECT_EQ(all[1].input, encoding::utf8bom);
            EXPECT_EQ(all[1].windows.size(), parsereport(plain).windows.size());
        }
    }
}
