// The reader on a real report: desksnap.exe under Wine beside tests/e2e/windowdesk.exe, whose
// own account of the desktop it made (handles, class atoms, parents) is the truth to meet.
#include "report/report.h"
#include "support/reportjson.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

using namespace deskreport;

namespace {

struct made {
    std::uint32_t handle, atom, parent;
};

// "window <role> <handle> <class atom> <parent>" lines of windowdesk.made.
std::map<std::string, made> madewindows() {
    std::map<std::string, made> windows;
    std::istringstream lines(fixturetext("windowdesk.made"));
    std::string kind, role;
    while (lines >> kind) {
        if (kind == "window") {
            std::string handle, atom, parent;
            lines >> role >> handle >> atom >> parent;
            windows[role] = {static_cast<std::uint32_t>(std::stoul(handle, nullptr, 16)),
                             static_cast<std::uint32_t>(std::stoul(atom, nullptr, 16)),
                             static_cast<std::uint32_t>(std::stoul(parent, nullptr, 16))};
        }
        std::getline(lines, kind);
    }
    return windows;
}

class RealDesk : public ::testing::Test {
  protected:
    void SetUp() override {
        model = parsereport(fixturetext("windowdesk.report"));
        desk = madewindows();
        ASSERT_EQ(desk.size(), 9u);
        for (std::size_t i = 0; i < model.windows.size(); ++i)
            index[model.windows[i].handle] = i;
    }
    const window& of(const std::string& role) {
        return model.windows.at(index.at(desk[role].handle));
    }
    report model;
    std::map<std::string, made> desk;
    std::map<std::uint32_t, std::size_t> index;
};

} // namespace

TEST_F(RealDesk, ReadsWithoutAProblem) {
    EXPECT_TRUE(model.problems.empty()) << model.problems[0].line << ": " << model.problems[0].text;
    EXPECT_EQ(model.placed > 200, true);
    EXPECT_FALSE(model.globalatoms.empty());
}

TEST_F(RealDesk, TheTrueTreeIsTheProgramsOwnParentLinks) {
    for (const auto& [role, w] : desk) {
        SCOPED_TRACE(role);
        ASSERT_EQ(index.count(w.handle), 1u);
        const window& got = of(role);
        EXPECT_EQ(got.parent, w.parent);
        EXPECT_EQ(got.info.atom, w.atom);
    }
    // Listed 2^(k-1) times k levels down, and kept once.
    EXPECT_EQ(of("great").listings, 4u);
    EXPECT_EQ(of("great").depth, 3u);
    EXPECT_EQ(of("grand").listings, 2u);
    EXPECT_EQ(of("child").listings, 1u);
    std::vector<std::uint32_t> children;
    for (std::size_t child : of("top").children)
        children.push_back(model.windows[child].handle);
    EXPECT_EQ(children, (std::vector<std::uint32_t>{desk["child"].handle, desk["hostile"].handle,
                                                    desk["button"].handle, desk["static"].handle,
                                                    desk["edit"].handle}));
}

TEST_F(RealDesk, RectanglesStylesAndClassesAreWhatTheProgramCreated) {
    // CreateWindowExA(0, class, title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, ...) for the top;
    // its children WS_CHILD | WS_VISIBLE with the same size.
    const window& top = of("top");
    EXPECT_EQ(top.info.window.left, 10);
    EXPECT_EQ(top.info.window.top, 10);
    EXPECT_EQ(top.info.window.right, 210);
    EXPECT_EQ(top.info.window.bottom, 110);
    EXPECT_EQ(top.info.style & 0x00cf0000u, 0x00cf0000u);
    EXPECT_EQ(stylenames(top.info.style)[0], "WS_OVERLAPPEDWINDOW");
    EXPECT_EQ(top.title, "desksnap e2e top");
    EXPECT_EQ(top.classname.name, "DesksnapE2EClass");
    EXPECT_EQ(top.classname.source, classsource::globalatoms);
    for (const char* role : {"child", "grand", "grand2", "great", "button", "static"}) {
        SCOPED_TRACE(role);
        const window& w = of(role);
        EXPECT_EQ(w.info.style & 0xffff0000u, 0x50000000u);
        EXPECT_EQ(w.info.window.right - w.info.window.left, 200);
        EXPECT_EQ(w.info.window.bottom - w.info.window.top, 100);
        const window& parent = model.windows.at(index.at(w.parent));
        // 10,10 inside the parent's client area.
        EXPECT_EQ(w.info.window.left, parent.info.client.left + 10);
        EXPECT_EQ(w.info.window.top, parent.info.client.top + 10);
    }
    EXPECT_EQ(of("button").classname.name, "Button");
    EXPECT_EQ(of("button").classname.source, classsource::classinfo);
    EXPECT_TRUE(of("button").hasclassinfo);
    EXPECT_EQ(of("hostile").title, "hostile %s %n %d 100% \xe9\xff");
    bool numbered = false;
    for (const property& p : top.properties)
        numbered |=
            p.name == "desksnap.number" && p.value == "0000002a" && p.kind == valuekind::number;
    EXPECT_TRUE(numbered);
}

TEST_F(RealDesk, JsonIsByteForByteTheWrittenDocument) {
    // windowdesk.json is the JSON that the reader wrote for this report when it built one
    // document tree; the streaming writer keeps every byte of it, but for the members added
    // since, each on a line of its own in a plain report. The page's compact form is the same
    // document on one line.
    std::string indented = reportjsontext(model, codepage::cp1252);
    std::regex added(
        R"re( *"(schema|display_title|user_atoms|processes|snapshot|owner|owned|process|visible|)re"
        R"re(minimized|maximized|enabled|unicode_title|title_cut|gone|normal_rect|unicode_name|)re"
        R"re(plain_name|common_name)": [^\n]*,\n)re");
    EXPECT_EQ(std::regex_replace(indented, added, "") + "\n", fixturetext("windowdesk.json"));
    std::string compact = reportjsontext(model, codepage::cp1252, jsonlayout::compact);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_EQ(jsondoc::parse(compact), jsondoc::parse(indented));
}
