// Reading the report that a subcommand was given, and telling its problems.
#include "view/commands.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace deskreport {

void addreportargument(CLI::App* command, std::string& path) {
    command->add_option("REPORT", path, "the report of desksnap: a file, or - for standard input")
        ->default_str("-");
}

CLI::App* addreportcommand(CLI::App& app, viewsettings& settings, const char* name,
                           const char* description, reportaction action,
                           std::shared_ptr<const outputtarget> target) {
    auto path = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(name, description);
    addreportargument(command, *path);
    if (target == nullptr)
        target = std::make_shared<const outputtarget>();
    command->callback([&settings, path, action, target] {
        report model;
        if (!loadreport(*path, model) ||
            !writeoutput(*target, [&](std::ostream& out) { action(out, model, settings); }))
            settings.status = 2;
    });
    return command;
}

bool loadreport(const std::string& path, report& model) {
    bool fromstdin = path.empty() || path == "-";
    std::string name = fromstdin ? "-" : path;
    std::ifstream file;
    if (!fromstdin) {
        file.open(path, std::ios::binary);
        if (!file) {
            std::cerr << "desksnap-view: " << name << ": cannot open the file\n";
            return false;
        }
    } else {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY); // the reader handles CRLF itself
#endif
    }
    std::istream& in = fromstdin ? std::cin : file;
    if (!readreport(in, model)) {
        std::cerr << "desksnap-view: " << name << ": cannot read the file\n";
        return false;
    }
    if (model.lines == 0) {
        // desksnap always writes its atom headers; no output at all means that it never ran
        // to its end (under Wine, for instance, when the system's server died).
        std::cerr << "desksnap-view: " << name << ": empty report\n";
        return false;
    }
    for (const problem& p : model.problems)
        std::cerr << "desksnap-view: " << name << ':' << p.line << ": " << p.text << '\n';
    if (model.placed == 0) {
        std::cerr << "desksnap-view: " << name << ": not a report of desksnap\n";
        return false;
    }
    return true;
}

} // namespace deskreport
