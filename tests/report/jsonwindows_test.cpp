// Each window's texts in the JSON and in the page's document are its own, whatever the windows
// before it held: its decoded title and module, the names of its style and extended style, and
// the fields of its records that the tool's own process filled in.
#include "report/json.h"
#include "report/pagedocument.h"
#include "report/report.h"
#include "support/reportjson.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

std::string hex8(std::uint32_t value) {
    char text[9];
    auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    std::string digits(text, end);
    return std::string(8 - digits.size(), '0') + digits;
}

enum class extra { none, zero, filled };

struct windowcase {
    std::uint32_t style, exstyle;
    const char* title; // in code page 1252; the module is C:\ and the title
    bool record;       // a class record
    extra wnd, cls;
};

std::string extraline(const char* prefix, extra bytes) {
    if (bytes == extra::none)
        return "";
    return std::string(prefix) + "=0004  " + (bytes == extra::zero ? "00" : "5a") + " 00 00 00\n";
}

// Top-level windows, one listing each.
std::string desktop(const std::vector<windowcase>& windows) {
    std::string text;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const windowcase& w = windows[i];
        std::string handle = hex8(0x00010100 + 2 * static_cast<std::uint32_t>(i));
        std::string index = (i < 10 ? "0" : "") + std::to_string(i);
        std::string lead = "win" + index + "  wnd" + handle + " : ";
        text += lead + "tid=00000024 pid=00000020 '" + w.title + "'\n";
        text += "hw=" + handle + ": pid=00000020 tid=00000024\n";
        text += "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce "
                "0000006a " +
                hex8(w.style) + " " + hex8(w.exstyle) + " 00000000 00000004 00000004 0400c02a\n";
        if (w.record)
            text += "wc:  00000030 0000000b 00401000 00000004 00000004 00400000 00000000 "
                    "00010011 00000006 00000000 0000c02a 00000000\n";
        text += extraline("wnd extra", w.wnd) + extraline("cls extra", w.cls);
        text += lead + "class c02a: c02a: 'Synth'\n" + lead + "module 'C:\\" + w.title + "'\n" +
                "- no properties found\n";
    }
    return text + "\n\n------------------------local atoms:\n\n"
                  "\n\n------------------------global atoms:\n\n"
                  "globalatom c02a : Synth\n";
}

const std::uint32_t overlapped = 0x14cf0000, child = 0x50010000, popup = 0x80880000;
const std::uint32_t edge = 0x00000100, toolwindow = 0x00000188, appwindow = 0x00040000;

// Style values that meet each other's names: a value that is the window's style and its
// extended style at once, a window's extended style that is the next one's style and the other
// way round, and values that repeat at a distance. Titles with bytes beyond ASCII at the start,
// in the middle and at the end. Every set of records of the tool's own process.
const std::vector<windowcase> windows = {
    {overlapped, edge, "plain", true, extra::zero, extra::zero},
    {edge, edge, "\xe9t\xe9", true, extra::zero, extra::filled},
    {edge, overlapped, "caf\xe9", true, extra::filled, extra::zero},
    {overlapped, child, "\x80 euro", true, extra::filled, extra::filled},
    {child, child, "na\xefve x", false, extra::zero, extra::zero},
    {toolwindow, popup, "\xe9", false, extra::zero, extra::none},
    {popup, toolwindow, "ascii", false, extra::none, extra::zero},
    {appwindow, appwindow, "", false, extra::filled, extra::none},
    {child, edge, "x\xff", true, extra::none, extra::none},
    {overlapped, edge, "end \x85", false, extra::none, extra::none},
};

std::vector<std::string> toolfieldsof(const windowcase& w) {
    std::vector<std::string> fields;
    if (w.record)
        fields = {"class_info", "class_info.wndproc", "class_info.instance"};
    if (w.wnd == extra::zero)
        fields.emplace_back("wnd_extra");
    if (w.cls == extra::zero)
        fields.emplace_back("cls_extra");
    return fields;
}

} // namespace

TEST(JsonWindows, EachWindowsTitleStylesAndToolFieldsAreItsOwn) {
    report model = parsereport(desktop(windows));
    ASSERT_EQ(problemlines(model), "");
    jsondoc doc = reportjson(model, codepage::cp1252);
    ASSERT_EQ(doc["windows"].size(), windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const windowcase& w = windows[i];
        SCOPED_TRACE("window " + std::to_string(i));
        const jsondoc& j = doc["windows"][i];
        EXPECT_EQ(j["title"], toutf8(w.title, codepage::cp1252));
        EXPECT_EQ(j["module"], toutf8(std::string("C:\\") + w.title, codepage::cp1252));
        EXPECT_EQ(j["style"], w.style);
        EXPECT_EQ(j["styles"], jsondoc(stylenames(w.style)));
        EXPECT_EQ(j["ex_style"], w.exstyle);
        EXPECT_EQ(j["ex_styles"], jsondoc(exstylenames(w.exstyle)));
        EXPECT_EQ(j["tool_process_fields"], jsondoc(toolfieldsof(w)));
    }
}

TEST(JsonWindows, ThePageNamesEveryStyleValueOfEachKind) {
    report model = parsereport(desktop(windows));
    ASSERT_EQ(problemlines(model), "");
    jsondoc doc = jsondoc::parse(pagedocument(model, codepage::cp1252));
    std::map<std::uint32_t, jsondoc> styles, exstyles;
    for (const jsondoc& pair : doc["styles"])
        styles.emplace(pair[0].get<std::uint32_t>(), pair[1]);
    for (const jsondoc& pair : doc["ex_styles"])
        exstyles.emplace(pair[0].get<std::uint32_t>(), pair[1]);
    for (const windowcase& w : windows) {
        ASSERT_EQ(styles.count(w.style), 1u) << std::hex << w.style;
        EXPECT_EQ(styles[w.style], jsondoc(stylenames(w.style))) << std::hex << w.style;
        ASSERT_EQ(exstyles.count(w.exstyle), 1u) << std::hex << w.exstyle;
        EXPECT_EQ(exstyles[w.exstyle], jsondoc(exstylenames(w.exstyle))) << std::hex << w.exstyle;
    }
}
