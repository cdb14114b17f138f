// desksnap-view find [REPORT] [filters]: the windows that match every filter given, one line
// each in the tree's form, in report order. Exit 0 when one matched, 1 when none did, 2 for
// trouble, as grep's.
#include "report/json.h"
#include "view/commands.h"

#include <iostream>
#include <memory>
#include <ostream>
#include <regex>

namespace deskreport {

namespace {

// "123" or "0x7b".
bool readnumber(const std::string& text, int base, std::uint32_t& value) {
    // A 0x prefix overrides the caller's base, so the --pid value 0x7b is read as hex and gives
    // 123.
    std::string digits = text;
    if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) {
        digits = digits.substr(2);
        base = 16;
    }
    // Eight hex digits fill 32 bits, while decimal needs up to ten, as in 4294967295. The base is
    // tested after the prefix was cut, so 0x123456789 is refused for its nine digits.
    if (digits.empty() || digits.size() > 8 + (base == 10 ? 2 : 0))
        return false;
    std::size_t used = 0;
    unsigned long long number = 0;
    // Text that does not start with a number, such as "xyz", makes stoull throw.
    try {
        number = std::stoull(digits, &used, base);
    } catch (const std::exception&) {
        return false;
    }
    // stoull reads 12 from "12x" and accepts a sign, so all characters must have been used and a
    // leading sign is refused. The last test catches ten-digit values past 32 bits, such as
    // 4294967296.
    if (used != digits.size() || digits[0] == '-' || digits[0] == '+' || number > 0xffffffffull)
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

} // namespace

void addfindcommand(CLI::App& app, viewsettings& settings) {
    struct arguments {
        std::string path;
        int index = -1;
        windowfilter filter;
        std::string title, classname, process, pid, handle;
        bool json = false;
    };
    auto given = std::make_shared<arguments>();
    CLI::App* command = app.add_subcommand(
        "find", "the windows that match every filter given, one line each; exit 1 when none");
    addreportargument(command, given->path);
    addindexoption(command, given->index);
    CLI::Option* title = command->add_option(
        "--title", given->title, "a text in the title as the tree shows it, or in the ANSI title");
    CLI::Option* cls = command->add_option(
        "--class", given->classname,
        "a text in any of the class's names: as the report gives it, without an "
        "activation-context version, GetClassNameW's, and the common name of a built-in class");
    CLI::Option* process = command->add_option(
        "--process", given->process,
        "a text in the process's name (needs the processes section of an extended report)");
    CLI::Option* pid = command->add_option("--pid", given->pid, "the process id: 123 or 0x7b");
    CLI::Option* handle =
        command->add_option("--handle", given->handle, "the window handle, in hex: 0001002a");
    command->add_flag("--visible", given->filter.visible,
                      "only windows that are visible with all of their ancestors (needs the "
                      "windows section of an extended report)");
    command->add_flag("--regex", given->filter.regex,
                      "the texts are ECMAScript regular expressions (case-insensitive)");
    command->add_flag("--json", given->json, "an array of the windows, without their children");
    command->callback([&settings, given, title, cls, process, pid, handle] {
        windowfilter& filter = given->filter;
        if (*title)
            filter.title = given->title;
        if (*cls)
            filter.classname = given->classname;
        if (*process)
            filter.process = given->process;
        std::uint32_t number = 0;
        if (*pid) {
            if (!readnumber(given->pid, 10, number))
                throw CLI::ValidationError("--pid", "not a process id: " + given->pid);
            filter.pid = number;
        }
        if (*handle) {
            std::string text =
                given->handle.rfind("wnd", 0) == 0 ? given->handle.substr(3) : given->handle;
            if (!readnumber(text, 16, number))
                throw CLI::ValidationError("--handle", "not a window handle: " + given->handle);
            filter.handle = number;
        }
        report model;
        if (!loadreport(given->path, given->index, model)) {
            settings.status = 2;
            return;
        }
        if (!settings.codepagename.empty())
            computefacts(model, modelcodepage(model, settings));
        std::vector<missingsection> missing = missingsections(model, filter);
        for (const missingsection& m : missing)
            std::cerr << "desksnap-view: " << (given->path.empty() ? "-" : given->path)
                      << ": the report has no " << m.section << " section, which --" << m.filter
                      << " needs (desksnap --extended writes it)\n";
        if (!missing.empty()) {
            settings.status = 2;
            return;
        }
        std::vector<std::size_t> found;
        try {
            found = findwindows(model, filter);
        } catch (const std::regex_error& error) {
            throw CLI::ValidationError("--regex",
                                       std::string("not a regular expression: ") + error.what());
        }
        codepage page = modelcodepage(model, settings);
        bool written = writeoutput({}, [&](std::ostream& out) {
            if (given->json) {
                writewindowsjson(out, model, found, page);
                return;
            }
            for (std::size_t index : found)
                out << treeline(model, index) << '\n';
        });
        settings.status = !written ? 2 : found.empty() ? 1 : 0;
    });
}

} // namespace deskreport
