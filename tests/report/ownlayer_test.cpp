// The reader on reports that the inspector writes over the Linux layer's own desktop: the true
// tree equals GetParent for every window, and the records read back as the windows were made.
#ifndef _WIN32

#include "inspector/inspector.h"
#include "report/report.h"
#include "support/desktop.h"

#include <map>

namespace {

class ReportOfOwnDesktop : public desktoptest {
  protected:
    deskreport::report snapshot() {
        return deskreport::parsereport(recorded([] { inspectormain(); }));
    }
};

std::uint32_t handleof(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

} // namespace

TEST_F(ReportOfOwnDesktop, TrueTreeIsGetParentAtEveryDepth) {
    registerclass("ownclass", 8, 4);
    std::vector<HWND> made{maketoplevel("ownclass", "top")};
    // A chain five deep with a side window at every level, and a second top-level window.
    for (int level = 1; level <= 5; ++level) {
        makewindow("ownclass", "side", made.back());
        made.push_back(makewindow("ownclass", "chain", made.back()));
    }
    made.push_back(maketoplevel("ownclass", "second"));
    deskreport::report model = snapshot();
    ASSERT_TRUE(model.problems.empty()) << model.problems[0].line << ": " << model.problems[0].text;
    // The twelve windows and the test's stage, a top-level window without children.
    ASSERT_EQ(model.windows.size(), 13u);
    std::map<std::uint32_t, const deskreport::window*> byhandle;
    for (const deskreport::window& w : model.windows)
        byhandle[w.handle] = &w;
    for (const deskreport::window& w : model.windows) {
        HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w.handle));
        EXPECT_EQ(w.parent, handleof(GetParent(window))) << w.title;
    }
    EXPECT_EQ(byhandle[handleof(made[5])]->depth, 5u);
    EXPECT_EQ(byhandle[handleof(made[5])]->listings, 16u);
    ASSERT_EQ(model.toplevel.size(), 3u);
    // The class record of the Linux layer is 64-bit wide; its fields decode all the same.
    const deskreport::window& top = *byhandle[handleof(made[0])];
    EXPECT_TRUE(top.hasclassinfo);
    EXPECT_EQ(top.cls.wndextra, 8u);
    EXPECT_EQ(top.cls.clsextra, 4u);
    EXPECT_EQ(top.wndextra.bytes.size(), 8u);
    EXPECT_EQ(top.clsextra.bytes.size(), 4u);
    EXPECT_EQ(top.classname.name, "ownclass");
    EXPECT_EQ(top.title, "top");
    EXPECT_EQ(top.properties.size(), 0u);
}

#endif
