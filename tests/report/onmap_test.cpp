// Which windows the page's map places: each coordinate of the rule on its own. A window is on
// the map when it has a record, is not minimized, and is not parked at -32000,-32000 (both at
// once, on the window's own rectangle).
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <string>

using namespace deskreport;

namespace {

// The record of the fixture's dialog, parked, whose style has no minimized bit.
const std::string dialogrecord = "wi:  0000003c ffff8300 ffff8300 ffff83a0 ffff8320 ffff8300 "
                                 "ffff8300 ffff83a0 ffff8320 94c80000";

// Ends the fixture before its user atoms, which also drops the windows section behind them. That
// section's minimized flag for the dialog would otherwise overrule the style, and the on-screen
// cases would fail.
std::string plainfront() {
    std::string text = fixturetext("extended.report");
    return text.substr(0, text.find("\n\n------------------------user atoms:"));
}

// Edits its own copy of the text and swaps the record only up to the style; later units of the
// line stay. If the dialog's record is missing, the check reports it and then erase or replace
// throws on npos.
std::string withrecord(std::string text, const std::string& record) {
    std::size_t at = text.find(dialogrecord);
    EXPECT_NE(at, std::string::npos);
    // The + 1 takes the newline too, so no blank line is left behind.
    if (record.empty()) // no record: the whole line goes
        return text.erase(at, text.find('\n', at) + 1 - at);
    return text.replace(at, dialogrecord.size(), record);
}

// Both rectangles are given as left, top, right, bottom. The default style lacks the minimized bit
// 20000000; b4c80000 is the same style with that bit set.
std::string record(const std::string& window, const std::string& client,
                   const std::string& style = "94c80000") {
    return "wi:  0000003c " + window + " " + client + " " + style;
}

// In two's complement ffff83a0 is -31840 and ffff8320 is -31968, so the parked rectangle is 160
// wide and 32 high.
const std::string parked = "ffff8300 ffff8300 ffff83a0 ffff8320"; // -32000,-32000
const std::string visible = "0000000a 0000000a 000000d2 0000006e";

// facts runs parallel to windows, so one index serves both. A missing dialog is a failure of its
// own, because the false returned here would pass for a window off the map.
bool dialogonmap(const report& model) {
    for (std::size_t i = 0; i < model.windows.size(); ++i)
        if (model.windows[i].handle == 0x10030)
            return model.facts[i].onmap;
    ADD_FAILURE() << "no dialog";
    return false;
}

} // namespace

TEST(MapPlacement, EachCoordinateOfTheRuleOnItsOwn) {
    const struct {
        const char* name;
        std::string record;
        bool onmap;
    } cases[] = {
        {"parked on both", record(parked, parked), false},
        {"-32000 on x only", record("ffff8300 00000064 ffff83a0 000000c8", visible), true},
        {"-32000 on y only", record("00000064 ffff8300 000000c8 ffff83a0", visible), true},
        {"one past -32000 on x", record("ffff8301 ffff8300 ffff83a0 ffff8320", parked), true},
        {"one past -32000 on y", record("ffff8300 ffff8301 ffff83a0 ffff8320", parked), true},
        {"only the client area parked", record(visible, parked), true},
        {"the window parked, its client area not", record(parked, visible), false},
        {"minimized by its style", record(visible, visible, "b4c80000"), false},
        {"a zero-size window", record("0000000a 0000000a 0000000a 0000000a", visible), true},
        {"on screen", record(visible, visible), true},
        {"without a record", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report model = parsereport(withrecord(plainfront(), c.record));
        // The edited text must parse without problems, or the placement below could come out right
        // for the wrong reason.
        EXPECT_EQ(problemlines(model), "");
        EXPECT_EQ(dialogonmap(model), c.onmap);
    }
}

// Keeps the windows section, so that flag and style can disagree. A flag of 0 overrules only the
// style: a parked rectangle still keeps the window off the map.
TEST(MapPlacement, TheWindowsSectionsMinimizedFlagRulesOverTheStyle) {
    std::string extended = fixturetext("extended.report");
    const std::string flag = "window 00010030 : owner=00010020 visible=1 minimized=1";
    const struct {
        const char* name;
        std::string record;
        const char* minimized;
        bool onmap;
    } cases[] = {
        {"minimized on screen", record(visible, visible), "1", false},
        {"not minimized on screen, the style minimized", record(visible, visible, "b4c80000"), "0",
         true},
        {"not minimized, parked", record(parked, parked), "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = withrecord(extended, c.record);
        std::size_t at = text.find(flag);
        ASSERT_NE(at, std::string::npos);
        // The searched text ends in the flag's digit, so size minus one is the offset of that
        // single character.
        text.replace(at + flag.size() - 1, 1, c.minimized);
        report model = parsereport(text);
        EXPECT_EQ(problemlines(model), "");
        EXPECT_EQ(dialogonmap(model), c.onmap);
    }
}
