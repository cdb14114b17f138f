// Finding windows by their facts: the title that the outputs show and the ANSI one, every name
// of the class, the process of the processes section; and the sections a filter needs.
#include "report/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace deskreport;

namespace {

// The listing of a window, the `index`th of its block.
std::string listing(const std::string& handle, const std::string& pid, const std::string& title,
                    const std::string& atom, const std::string& index = "00",
                    const std::string& indent = "") {
    std::string lead = indent + "win" + index + "  wnd" + handle + " : ";
    return lead + "tid=00000024 pid=" + pid + " '" + title + "'\n" + "hw=" + handle +
           ": pid=" + pid + " tid=00000024\n" +
           "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000a 0000000a 000000d2 "
           "0000006e 14cf0000 00000000 00000000 00000000 00000000 " +
           atom + "\n" + lead + "class -noclassinfo-\n" + lead + "module -nomoduleinfo-\n" +
           indent + "- no properties found\n";
}

// A window whose ANSI title lost its characters beyond the code page, of a class named with
// its activation-context version; its child; and a dialog, whose class has a number.
const std::string plain = listing("00010020", "00000020", "snow ? ?", "0400c02a") +
                          "children of wnd00010020 {\n" +
                          listing("00010022", "00000020", "child", "0400c02a", "00", "   ") +
                          "}\n" + listing("00010030", "00000040", "ask", "04008002", "01") +
                          "\n\n------------------------local atoms:\n\n"
                          "\n\n------------------------global atoms:\n\n"
                          "globalatom c02a : 6.0.2600.2982!Edit\n";

const std::string processes = "\n\n------------------------processes:\n\n"
                              "process 00000020 : parent=00000008 threads=0003 session=00000001 "
                              "bits=32 exe=\"notepad.exe\" image=-\n"
                              "process 00000040 : parent=00000020 threads=0001 session=- bits=- "
                              "exe=\"\xd0\x96.exe\" image=-\n";

const std::string windows =
    "\n\n------------------------windows:\n\n"
    "window 00010020 : owner=00000000 visible=1 minimized=0 maximized=0 enabled=1 normal=- "
    "class=\"Edit\" title=\"snow \xe2\x98\x83 \xd0\x96\"\n"
    "window 00010022 : owner=00000000 visible=0 minimized=0 maximized=0 enabled=1 normal=- "
    "class=- title=\"child\"\n"
    "window 00010030 : owner=00010020 visible=1 minimized=0 maximized=0 enabled=1 normal=- "
    "class=\"#32770\" title=\"ask\"\n";

const std::string end = "\n\n------------------------end:\n\n";

const std::string extended = plain + processes + windows + end;

using handles = std::vector<std::uint32_t>;

handles found(const report& model, const windowfilter& filter) {
    handles out;
    for (std::size_t index : findwindows(model, filter))
        out.push_back(model.windows[index].handle);
    return out;
}

struct textcase {
    const char* text;
    bool regex;
    handles want;
};

// Each text in the filter's field `text`, alone.
void expectfound(const report& model, std::optional<std::string> windowfilter::*text,
                 const std::vector<textcase>& cases) {
    for (const textcase& c : cases) {
        windowfilter filter;
        filter.*text = c.text;
        filter.regex = c.regex;
        EXPECT_EQ(found(model, filter), c.want) << c.text;
    }
}

} // namespace

TEST(FindWindows, ATitleMatchesAsTheOutputsShowItAndAsTheReportWroteIt) {
    report model = parsereport(extended);
    ASSERT_TRUE(model.problems.empty()) << model.problems.front().text;
    expectfound(model, &windowfilter::title,
                {
                    {"\xe2\x98\x83", false, {0x10020}},      // only the Unicode title has it
                    {"SNOW \xe2\x98\x83", false, {0x10020}}, // ASCII letters without case
                    {"\xd0\x96$", true, {0x10020}},          // an expression too
                    {"^snow \xe2\x98\x83 \xd0\x96$", true, {0x10020}}, // the whole title
                    {"snow ? ?", false, {0x10020}},                    // the ANSI title
                    {"^snow \\? \\?$", true, {0x10020}},               // the whole ANSI title
                    {"CHILD", false, {0x10022}},
                    {"a", false, {0x10030}},
                    {"nothing", false, {}},
                });
}

TEST(FindWindows, AClassMatchesByAnyOfItsNames) {
    report model = parsereport(extended);
    expectfound(model, &windowfilter::classname,
                {
                    {"6.0.2600.2982!edit", false, {0x10020, 0x10022}}, // as the report gives it
                    {"^Edit$", true, {0x10020, 0x10022}},              // without its version
                    {"#32770", false, {0x10030}},                      // GetClassNameW's
                    {"^dialog$", true, {0x10030}},                     // the common name
                    {"8002", false, {}},                               // the atom is no name
                    {"button", false, {}},
                });
    // Of a plain report, the dialog is known by its number and its common name alone.
    expectfound(parsereport(plain), &windowfilter::classname,
                {{"#32770", false, {0x10030}}, {"dialog", false, {0x10030}}});
}

TEST(FindWindows, AProcessIsItsNameInTheProcessesSection) {
    report model = parsereport(extended);
    expectfound(model, &windowfilter::process,
                {
                    {"NOTEPAD", false, {0x10020, 0x10022}},
                    {"^notepad\\.exe$", true, {0x10020, 0x10022}},
                    {"\xd0\x96", false, {0x10030}},
                    {"exe", false, {0x10020, 0x10022, 0x10030}},
                    {"wordpad", false, {}},
                });
    // A window whose pid has no line in the section has no process to match, whatever the
    // processes of the others are named.
    std::string onlynotepad = processes.substr(0, processes.find("process 00000040"));
    expectfound(parsereport(plain + onlynotepad + windows + end), &windowfilter::process,
                {
                    {"exe", false, {0x10020, 0x10022}},
                    {"", false, {0x10020, 0x10022}},
                    {".*", true, {0x10020, 0x10022}},
                    {"\xd0\x96", false, {}},
                });
    windowfilter shown;
    shown.visible = true;
    EXPECT_EQ(found(model, shown), (handles{0x10020, 0x10030}));
}

TEST(FindWindows, AFilterThatNeedsASectionTheReportLacksSaysWhich) {
    struct {
        const char* name;
        std::string text;
        bool process, visible;
        std::vector<std::string> missing; // section and filter, one after the other
    } const cases[] = {
        {"plain, process", plain, true, false, {"processes", "process"}},
        {"plain, visible", plain, false, true, {"windows", "visible"}},
        {"plain, both", plain, true, true, {"processes", "process", "windows", "visible"}},
        {"plain, neither", plain, false, false, {}},
        {"extended, both", extended, true, true, {}},
        {"no windows section", plain + processes + end, true, true, {"windows", "visible"}},
        {"no processes section", plain + windows + end, true, true, {"processes", "process"}},
    };
    for (const auto& c : cases) {
        report model = parsereport(c.text);
        EXPECT_TRUE(model.problems.empty()) << c.name << ": " << model.problems.front().text;
        windowfilter filter;
        if (c.process)
            filter.process = "notepad";
        filter.visible = c.visible;
        std::vector<std::string> missing;
        for (const missingsection& m : missingsections(model, filter)) {
            missing.emplace_back(m.section);
            missing.emplace_back(m.filter);
        }
        EXPECT_EQ(missing, c.missing) << c.name;
    }
}
