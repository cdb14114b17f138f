// The facts record of each window, worked out once by every reader: titles, class names,
// process, owner and owned windows, states and where they came from, Z-order and the map.
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

// The largest size_t, so no real index equals it, and model.facts.at() throws when handed it.
const std::size_t none = static_cast<std::size_t>(-1);

// The index of the window of `handle`.
std::size_t at(const report& model, std::uint32_t handle) {
    for (std::size_t i = 0; i < model.windows.size(); ++i)
        if (model.windows[i].handle == handle)
            return i;
    return none;
}

// Returns a reference into model.facts, so the model must outlive it. An unknown handle is told by
// EXPECT_NE, since the ASSERT_ macros need a function that returns void, and then at() throws
// std::out_of_range instead of reading past the end.
const windowfacts& of(const report& model, std::uint32_t handle) {
    std::size_t index = at(model, handle);
    EXPECT_NE(index, none) << handletext(handle);
    return model.facts.at(index);
}

} // namespace

TEST(WindowFacts, EveryReaderWorksThemOutInTheReportsOwnCodePage) {
    // The ANSI title 0xc6 is Æ in 1252, Ж in 1251, which the extended report names.
    std::string text = fixturetext("extended.report");
    std::string cyrillic = text;
    // Replaces the ANSI title, quotes included, with the single byte c6. The Unicode title in the
    // windows section is left as it was.
    cyrillic.replace(cyrillic.find("'child'"), 7, "'\xc6'");
    cyrillic.replace(cyrillic.find("ansi=1252"), 9, "ansi=1251");
    const std::pair<const char*, std::function<report(const std::string&)>> readers[] = {
        {"parsereport", [](const std::string& t) { return parsereport(t); }},
        {"reportparser",
         [](const std::string& t) {
             reportparser parser;
             // The text is cut at a third of its length, wherever that falls, so a piece may end
             // inside a section or a line.
             parser.feed(t.substr(0, t.size() / 3));
             parser.feed(t.substr(t.size() / 3));
             return parser.finish();
         }},
        {"readreport",
         [](const std::string& t) {
             std::istringstream in(t);
             report model;
             EXPECT_TRUE(readreport(in, model));
             return model;
         }},
        {"seriesparser",
         [](const std::string& t) {
             report last;
             seriesparser series([&](report&& each) { last = std::move(each); });
             series.feed(t);
             series.finish();
             return last;
         }},
    };
    for (const auto& [name, read] : readers) {
        report model = read(cyrillic);
        // facts runs parallel to windows, and of() relies on that by using one index for both.
        ASSERT_EQ(model.facts.size(), model.windows.size()) << name;
        EXPECT_EQ(of(model, 0x10022).ansititle, "\xd0\x96") << name;
        EXPECT_EQ(of(model, 0x10022).title, "") << name; // the Unicode title, empty
    }
    // Asked again in another code page, the same model tells its texts in that one.
    report model = parsereport(cyrillic);
    // Works the facts out anew over the old ones: the byte c6 was d0 96 in UTF-8 under 1251 and is
    // now c3 86.
    computefacts(model, codepage::cp1252);
    EXPECT_EQ(of(model, 0x10022).ansititle, "\xc3\x86");
}

TEST(WindowFacts, OfAnExtendedReport) {
    report model = parsereport(fixturetext("extended.report"));
    ASSERT_EQ(problemlines(model), "");
    const windowfacts& top = of(model, 0x10020);
    const windowfacts& child = of(model, 0x10022);
    const windowfacts& dialog = of(model, 0x10030);

    EXPECT_TRUE(top.hastitle && top.hasansititle && top.hasunicodetitle);
    EXPECT_EQ(top.title, "snow \xe2\x98\x83 \xd0\x96");
    EXPECT_EQ(top.ansititle, "snow ? ?");
    EXPECT_EQ(top.unicodetitle, top.title);
    EXPECT_EQ(top.classname, "6.0.2600.2982!Edit");
    // The report's own name comes first, then the one without its version. For a class with a
    // number, the common name takes the second place.
    EXPECT_EQ(top.classnames, (std::vector<std::string>{"6.0.2600.2982!Edit", "Edit"}));
    EXPECT_EQ(top.plainname, "Edit");
    EXPECT_EQ(top.commonclassname, nullptr);
    EXPECT_EQ(dialog.classname, "#32770");
    EXPECT_EQ(dialog.classnames, (std::vector<std::string>{"#32770", "dialog"}));
    EXPECT_STREQ(dialog.commonclassname, "dialog");

    EXPECT_TRUE(top.hasprocess && dialog.hasprocess);
    EXPECT_EQ(top.processname, "notepad.exe");
    // process is an index into model.processes, which means something only when hasprocess is
    // true.
    EXPECT_EQ(model.processes[dialog.process].pid, 0x40u);
    EXPECT_EQ(dialog.processname, "\xd0\x96.exe");

    EXPECT_EQ(dialog.owner, 0x10020u);
    // owner is a handle, but owned holds indexes into model.windows, hence the call of at() here.
    EXPECT_EQ(top.owned, std::vector<std::size_t>{at(model, 0x10030)});
    EXPECT_TRUE(child.owned.empty() && dialog.owned.empty());

    // The hidden child is still on the map, and only the minimized dialog is off it. The child's
    // Z-order is 1 like its parent's, since counting begins anew among the children of a window.
    struct {
        const windowfacts* facts;
        bool visible, minimized, maximized, enabled, onmap;
        std::size_t zorder;
    } const states[] = {
        {&top, true, false, true, true, true, 1},
        {&child, false, false, false, false, true, 1},
        {&dialog, true, true, false, true, false, 2},
    };
    for (const auto& s : states) {
        const windowfacts& f = *s.facts;
        EXPECT_EQ(f.statesource, factsource::windowssection);
        EXPECT_EQ(std::vector<bool>({f.visible, f.minimized, f.maximized, f.enabled, f.onmap}),
                  std::vector<bool>({s.visible, s.minimized, s.maximized, s.enabled, s.onmap}))
            << f.title;
        EXPECT_EQ(f.zorder, s.zorder) << f.title;
    }
}

TEST(WindowFacts, OfAPlainReportFromTheStyles) {
    report model = parsereport(fixturetext("windowdesk.report"));
    for (std::size_t i = 0; i < model.windows.size(); ++i) {
        const window& w = model.windows[i];
        const windowfacts& f = model.facts[i];
        SCOPED_TRACE(handletext(w.handle));
        EXPECT_FALSE(f.hasunicodetitle || f.hasprocess);
        EXPECT_EQ(f.hastitle, w.hastitle);
        EXPECT_EQ(f.title, f.ansititle);
        EXPECT_EQ(f.owner, 0u);
        // Without a window record the states have no source, yet the comparisons below still run
        // on w.info.style for such a window.
        EXPECT_EQ(f.statesource, w.haswindowinfo ? factsource::styles : factsource::none);
        // The masks here and below are WS_DISABLED, WS_MAXIMIZE and WS_MINIMIZE. visible is not
        // compared, since WS_VISIBLE alone does not settle it for a child of a hidden window.
        EXPECT_EQ(f.enabled, !(w.info.style & 0x08000000u));
        EXPECT_EQ(f.maximized, (w.info.style & 0x01000000u) != 0);
        EXPECT_EQ(f.minimized, (w.info.style & 0x20000000u) != 0);
    }
    // The IME window is disabled; Z-order counts each level's siblings from 1.
    EXPECT_FALSE(of(model, 0x2004e).enabled);
    EXPECT_EQ(of(model, 0x10050).zorder, 1u);
    EXPECT_EQ(of(model, 0x2004e).zorder, 2u);
    EXPECT_EQ(of(model, 0x20046).zorder, 1u);
    EXPECT_EQ(of(model, 0x1005a).zorder, 2u);
    EXPECT_EQ(of(model, 0x2004c).zorder, 2u);
    // Parked where minimized windows go, or without a record: off the map.
    report parked = parsereport(fixturetext("extended.report"));
    EXPECT_FALSE(of(parked, 0x10030).onmap);
}
