// Reading the report that a subcommand was given, and telling its problems.
#include "report/commands.h"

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
                           const char* description, reportaction action) {
    auto path = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(name, description);
    addreportargument(command, *path);
    command->callback([&settings, path, action] {
        report model;
        if (!loadreport(*path, model)) {
            settings.status = 2;
            return;
        }
        action(model, settings);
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

void writejson(std::ostream& out, const jsondoc& document) {
    out << document.dump(1, ' ', false, jsondoc::error_handler_t::replace) << '\n';
}

} // namespace deskreport
