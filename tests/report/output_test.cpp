// What the reader writes: style names, decoded texts, the JSON contract and the tree.
#include "report/json.h"
#include "support/reportjson.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace deskreport;

// Combined names win over their parts when all their bits are set: 0x80880000 holds popup, border
// and system menu and gives one name, while 0x80800000 lacks the system menu bit and gives two.
// The bits 0x00030000 mean group and tab stop on a child window, but minimize and maximize box on
// others.
TEST(ReportOutput, StyleNames) {
    using names = std::vector<std::string>;
    struct {
        std::uint32_t style;
        names want;
    } const cases[] = {
        {0x00000000, {}},
        {0x14cf0000, {"WS_OVERLAPPEDWINDOW", "WS_VISIBLE", "WS_CLIPSIBLINGS"}},
        {0x50010000, {"WS_CHILD", "WS_VISIBLE", "WS_TABSTOP"}},
        {0x00c30000, {"WS_CAPTION", "WS_MINIMIZEBOX", "WS_MAXIMIZEBOX"}},
        {0x40030000, {"WS_CHILD", "WS_GROUP", "WS_TABSTOP"}},
        {0x80880000, {"WS_POPUPWINDOW"}},
        {0x80800000, {"WS_POPUP", "WS_BORDER"}},
        {0x9800000b, {"WS_POPUP", "WS_VISIBLE", "WS_DISABLED"}}, // class styles stay unnamed
    };
    for (const auto& c : cases)
        EXPECT_EQ(stylenames(c.style), c.want) << std::hex << c.style;
    // 0x300 is window edge plus client edge, and 0x188 is window edge, tool window and topmost. In
    // 0x104 the window edge bit stands without such partners and keeps its own name.
    EXPECT_EQ(exstylenames(0x00000300), names{"WS_EX_OVERLAPPEDWINDOW"});
    EXPECT_EQ(exstylenames(0x00000188), names{"WS_EX_PALETTEWINDOW"});
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(exstylenames(0x00000104), (names{"WS_EX_NOPARENTNOTIFY", "WS_EX_WINDOWEDGE"}));
}

// Every result is UTF-8. Byte 0x80 is the euro sign in cp1252 but the control character U+0080 in
// Latin-1, and 0x81, which cp1252 leaves unassigned, passes through as U+0081. Malformed UTF-8
// gives one U+FFFD for each bad byte, not one for the whole sequence: the three bytes of a cut
// emoji give three.
TEST(ReportOutput, CodePages) {
    struct {
        const char* bytes;
        codepage page;
        const char* utf8;
    } const cases[] = {
        {"plain", codepage::cp1252, "plain"},
        {"\x80\xe9\xff", codepage::cp1252, "\xe2\x82\xac\xc3\xa9\xc3\xbf"},
        {"\x81", codepage::cp1252, "\xc2\x81"},
        {"\x80\xe9", codepage::latin1, "\xc2\x80\xc3\xa9"},
        {"\xc3\xa9", codepage::utf8, "\xc3\xa9"},
        {"\xe9x", codepage::utf8, "\xef\xbf\xbdx"},
        {"\xc0\xaf", codepage::utf8, "\xef\xbf\xbd\xef\xbf\xbd"},                 // overlong
        {"\xe0\x80\xaf", codepage::utf8, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // overlong
        {"\xed\xa0\x80", codepage::utf8, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // surrogate
        {"\xf0\x9f\x98\x80", codepage::utf8, "\xf0\x9f\x98\x80"},
        {"\xf0\x9f\x98", codepage::utf8, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toutf8(c.bytes, c.page), c.utf8) << c.bytes;
    // Escaping follows decoding: 0x85 is a printable ellipsis in cp1252, but in Latin-1 it is a
    // control character and is written as an escape.
    EXPECT_EQ(printabletext("a\nb\x1b[2J\x85", codepage::cp1252), "a\\nb\\x1b[2J\xe2\x80\xa6");
    EXPECT_EQ(printabletext("\x85", codepage::latin1), "\\u0085");
    // Has no starting value, so each check reads it only after the lookup has succeeded.
    codepage page;
    EXPECT_TRUE(codepagebyname("utf-8", page) && page == codepage::utf8);
    EXPECT_TRUE(codepagebyname("latin-1", page) && page == codepage::latin1);
    EXPECT_TRUE(codepagebyname("1252", page) && page == codepage::cp1252);
    EXPECT_FALSE(codepagebyname("ebcdic", page));
}

namespace {

// A top-level window with full records and a child whose window info failed, then a line that fits
// nothing. The tests edit copies of this text by searching for whole lines, and the contract test
// expects the stray line at 19, so a line added above it shifts that number.
const char* const small =
    "win00  wnd00010020 : tid=00000024 pid=00000020 'top \xe9'\n"
    "hw=00010020: pid=00000020 tid=00000024\n"
    "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce 0000006a "
    "14cf0000 00000100 00000000 00000004 00000004 0400c001\n"
    "wc:  00000030 0000000b 00401000 00000000 00000004 00400000 00000000 00010011 00000006 "
    "00000000 0000c001 00000000\n"
    "wnd extra=0004  00 00 00 00\n"
    "win00  wnd00010020 : class c001: c001: 'Button'\n"
    "win00  wnd00010020 : module -nomoduleinfo-\n"
    "properties of wnd00010020 {\n"
    "   property00 0000c02b=L'w'\n"
    "}\n"
    "children of wnd00010020 {\n"
    "   win00  wnd00010022 : tid=00000024 pid=00000020 -\n"
    "hw=00010022: pid=00000020 tid=00000024\n"
    "ERROR: GetWindowInfo(wnd00010022) - UNKNOWNERROR: 0x0000057f\n"
    "   win00  wnd00010022 : class -nowindowinfo-\n"
    "   win00  wnd00010022 : module -nomoduleinfo-\n"
    "   - no properties found\n"
    "}\n"
    "bogus\n"
    "\n\n------------------------local atoms:\n\n"
    "\n\n------------------------global atoms:\n\n"
    "globalatom c001 : Button\n";

} // namespace

TEST(ReportOutput, JsonContract) {
    jsondoc doc = reportjson(parsereport(small), codepage::cp1252);
    ASSERT_EQ(doc["windows"].size(), 1u);
    const jsondoc& top = doc["windows"][0];
    EXPECT_EQ(top["handle"], "00010020");
    // Process and thread ids are hexadecimal in the report and plain numbers in the JSON, while a
    // handle stays a string of eight digits.
    EXPECT_EQ(top["pid"], 0x20);
    EXPECT_EQ(top["tid"], 0x24);
    EXPECT_EQ(top["title"], "top \xc3\xa9");
    EXPECT_EQ(top["class"]["atom"], 0xc001);
    EXPECT_EQ(top["class"]["name"], "Button");
    EXPECT_EQ(top["module"], nullptr);
    EXPECT_EQ(top["window_rect"],
              jsondoc::parse(R"({"left":10,"top":10,"right":210,"bottom":110})"));
    EXPECT_EQ(top["client_rect"]["right"], 0xce);
    EXPECT_EQ(top["style"], 0x14cf0000);
    EXPECT_EQ(top["ex_style"], 0x100);
    EXPECT_EQ(top["styles"],
              jsondoc::parse(R"(["WS_OVERLAPPEDWINDOW","WS_VISIBLE","WS_CLIPSIBLINGS"])"));
    EXPECT_EQ(top["ex_styles"], jsondoc::parse(R"(["WS_EX_WINDOWEDGE"])"));
    // The unquoted name 0000c02b is taken as an atom, and the L prefix makes the value's kind
    // wide.
    EXPECT_EQ(
        top["properties"],
        jsondoc::parse(R"([{"name":"0000c02b","name_kind":"atom","value":"L'w'","kind":"wide"}])"));
    EXPECT_EQ(top["errors"], jsondoc::array());
    EXPECT_EQ(top["class_info"]["wndproc"], 0x401000);
    // wnd_extra is listed here because its four bytes are all zero; the next test sets one of them
    // and the entry goes.
    EXPECT_EQ(
        top["tool_process_fields"],
        jsondoc::parse(R"(["class_info","class_info.wndproc","class_info.instance","wnd_extra"])"));
    ASSERT_EQ(top["children"].size(), 1u);
    const jsondoc& child = top["children"][0];
    // A title written as - becomes null, not an empty string, and so does a class that could not
    // be read.
    EXPECT_EQ(child["title"], nullptr);
    EXPECT_EQ(child["class"]["atom"], nullptr);
    EXPECT_EQ(child["class"]["name"], nullptr);
    // The error stands inside the children block and belongs to the child, so the parent's list
    // above stays empty.
    EXPECT_EQ(child["errors"][0], "ERROR: GetWindowInfo(wnd00010022) - UNKNOWNERROR: 0x0000057f");
    EXPECT_EQ(child["children"], jsondoc::array());
    EXPECT_EQ(doc["local_atoms"], jsondoc::array());
    EXPECT_EQ(doc["global_atoms"], jsondoc::parse(R"([{"index":49153,"name":"Button"}])"));
    EXPECT_EQ(doc["problems"].size(), 1u);
    EXPECT_EQ(doc["problems"][0]["line"], 19);
}

TEST(ReportOutput, ExtraBytesThatTheSystemWroteAreTheWindows) {
    std::string text = small;
    std::string zero = "wnd extra=0004  00 00 00 00";
    text.replace(text.find(zero), zero.size(), "wnd extra=0004  00 01 00 00");
    jsondoc doc = reportjson(parsereport(text), codepage::cp1252);
    EXPECT_EQ(doc["windows"][0]["tool_process_fields"],
              jsondoc::parse(R"(["class_info","class_info.wndproc","class_info.instance"])"));
    EXPECT_EQ(doc["windows"][0]["wnd_extra"]["bytes"], "00010000");
}

TEST(ReportOutput, ACutPropertyValueIsMarked) {
    // A property line cut at 16384 characters runs on into the next one.
    std::string head = "   property00 'cut'='";
    // Fills the line to exactly 16384 characters: the head takes 21, leaving 16363 for the value,
    // which never gets its closing quote.
    std::string cutline = head + std::string(16384 - head.size(), 'x');
    std::string text = small;
    std::string property = "   property00 0000c02b=L'w'\n";
    // No newline separates the cut line from property01, so the parser has to split them by
    // length.
    text.replace(text.find(property), property.size(), cutline + "   property01 'whole'='w'\n");
    jsondoc doc = reportjson(parsereport(text), codepage::cp1252);
    const jsondoc& properties = doc["windows"][0]["properties"];
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0]["cut"], true);
    EXPECT_EQ(properties[0]["name"], "cut");
    // The key is absent from a whole value rather than set to false.
    EXPECT_FALSE(properties[1].contains("cut"));
    EXPECT_EQ(properties[1]["name"], "whole");
}

TEST(ReportOutput, Tree) {
    std::ostringstream out;
    writetree(out, parsereport(small));
    // The rectangle 10,10 to 210,110 is written as position and size, hence 200 by 100, and the
    // pid is decimal. WS_CLIPSIBLINGS, which the JSON names, does not appear. The child has no
    // record, so its size and styles are left out and its class shows as a question mark. The
    // literal is broken before 100 because those digits would otherwise be read as part of the
    // \x97 escape.
    EXPECT_EQ(out.str(), "00010020 Button 'top \xc3\xa9' 10,10 200\xc3\x97"
                         "100 pid=32 "
                         "WS_OVERLAPPEDWINDOW|WS_VISIBLE\n"
                         "  00010022 ? - pid=32\n");
}
