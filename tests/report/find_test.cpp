// Finding windows by what the report says of them: here the process, which a plain report
// knows by the file name of the window's module.
#include "report/report.h"

#include <gtest/gtest.h>

#include <string>

using namespace deskreport;

// Builds a one-window report for each row, parses it and checks whether a process filter finds
// that window, so a row differs from the next only in its module text, pattern and matching mode.
TEST(FindWindows, AProcessIsTheFileNameOfItsModule) {
    struct {
        // Carries its own quotes, because the marker -nomoduleinfo- stands in the line without
        // them.
        const char* module; // the module text of the module line
        const char* process;
        // When false, the pattern is a substring in either case: NOTEPAD finds notepad.exe. When
        // true, the anchors ^ and $ pin the whole name, so last.exe must begin after the last
        // separator, slash or backslash.
        bool regex;
        bool found;
    } const cases[] = {
        {"'C:\\windows\\notepad.exe'", "notepad.exe", false, true},
        {"'C:\\windows\\notepad.exe'", "NOTEPAD", false, true},
        {"'C:\\windows\\notepad.exe'", "^notepad\\.exe$", true, true},
        {"'C:\\windows\\notepad.exe'", "windows", false, false},
        {"'C:\\windows\\notepad.exe'", "c:", false, false},
        {"'C:/Program Files/app/tool.exe'", "^tool\\.exe$", true, true},
        {"'C:/Program Files/app/tool.exe'", "program", false, false},
        {"'Z:\\opt/mixed\\slashes/last.exe'", "^last\\.exe$", true, true},
        {"'plain.exe'", "^plain\\.exe$", true, true},
        {"-nomoduleinfo-", "exe", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.process);
        std::string text = std::string("win00  wnd00000001 : tid=00000001 pid=00000002 'w'\n"
                                       "hw=00000001: pid=00000002 tid=00000001\n"
                                       "win00  wnd00000001 : class -nowindowinfo-\n"
                                       "win00  wnd00000001 : module ") +
                           c.module +
                           "\n- no properties found\n"
                           "\n\n------------------------local atoms:\n\n"
                           "\n\n------------------------global atoms:\n\n";
        report model = parsereport(text);
        // A misread report could hold no window and let the rows that expect no match pass for the
        // wrong reason. The message calls front() only on failure, when the list is not empty.
        ASSERT_TRUE(model.problems.empty()) << model.problems.front().text;
        windowfilter filter;
        filter.process = c.process;
        filter.regex = c.regex;
        // The report has a single window, so the result is one index or none.
        EXPECT_EQ(findwindows(model, filter, codepage::cp1252).size(), c.found ? 1u : 0u);
    }
}
