// desksnap-view: reads a report of desksnap back. One subcommand per cmd_*.cpp file.
#include "view/commands.h"

#include <csignal>
#include <iostream>

namespace {

// The first argument that names no option: the subcommand, unless it is unknown.
const char* subcommandword(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--codepage" || word == "--console-codepage") {
            ++i;
            continue;
        }
        if (word.empty() || word[0] != '-')
            return argv[i];
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    using namespace deskreport;
#ifdef SIGPIPE
    // Output to a pipe whose reader has gone fails as a write, with a message and exit 2,
    // rather than ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CLI::App app{"desksnap-view: the window tree, JSON, the difference of two snapshots, the "
                 "atom tables, a page and the windows that match of a desksnap report"};
    // A path that begins with "/" is a path, on Windows as well.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "desksnap-view " DESKSNAP_VIEW_VERSION);
    viewsettings settings;
    app.add_option("--codepage", settings.codepagename,
                   "the system's ANSI code page that the report's texts are in: 1252, 874, "
                   "932, 936, 949, 950, 1250 to 1258, utf-8 or latin-1; without it, the one "
                   "that the report names, else 1252");
    app.add_option("--console-codepage", settings.consolecodepage,
                   "the console's code page (as chcp shows it) that PowerShell 5.1 decoded "
                   "desksnap's output with before it saved the report as UTF-16; the report's "
                   "snapshot names it where the report has one");
    app.require_subcommand(1);
    app.fallthrough();

    addtreecommand(app, settings);
    addjsoncommand(app, settings);
    adddiffcommand(app, settings);
    addatomscommand(app, settings);
    addhtmlcommand(app, settings);
    addfindcommand(app, settings);
    addtrendcommand(app, settings);

    if (const char* word = subcommandword(argc, argv)) {
        std::vector<CLI::App*> commands = app.get_subcommands({});
        bool known = false;
        std::string names;
        for (const CLI::App* command : commands) {
            known = known || command->check_name(word);
            names += (names.empty() ? "" : ", ") + command->get_name();
        }
        if (!known) {
            std::cerr << "desksnap-view: unknown subcommand '" << word << "'; the subcommands are "
                      << names << '\n';
            return 2;
        }
    }
    app.parse_complete_callback([&] {
        if (!settings.codepagename.empty() && !codepagebyname(settings.codepagename, settings.page))
            throw CLI::ValidationError("--codepage", "unknown code page " + settings.codepagename);
        if (settings.consolecodepage != 0 && !consolecodepage(settings.consolecodepage))
            throw CLI::ValidationError("--console-codepage",
                                       "unknown code page " +
                                           std::to_string(settings.consolecodepage));
        setinputoptions(readoptions{settings.consolecodepage});
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    return settings.status;
}
