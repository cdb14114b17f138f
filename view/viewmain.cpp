// desksnap-view: reads a report of desksnap back. One subcommand per cmd_*.cpp file.
#include "hostio/hostio.h"
#include "view/commands.h"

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

int main(int count, char** given) {
    using namespace deskreport;
    // Output to a pipe whose reader has gone fails as a write, which the writer takes as the
    // end of the output, quietly, as the tools that users know do at `| head`.
    hostio::ignorebrokenpipe();
    // The arguments as UTF-8 from the wide command line: a file name keeps every letter. "/?"
    // asks for the help of the program, or after a subcommand for its own.
    std::vector<std::string> arguments = hostio::commandline(count, given);
    for (std::size_t i = 1; i < arguments.size() && i <= 2; ++i)
        if (hostio::ishelpword(arguments[i]) && (i == 1 || arguments[1][0] != '-'))
            arguments[i] = "--help";
    std::vector<char*> words;
    for (std::string& argument : arguments)
        words.push_back(&argument[0]);
    int argc = static_cast<int>(words.size());
    char** argv = words.data();
    CLI::App app{"desksnap-view: the window tree, JSON, the difference of two snapshots, the "
                 "atom tables, a page and the windows that match of a desksnap report"};
    // A path that begins with "/" is a path, on Windows as well.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "desksnap-view " DESKSNAP_VIEW_VERSION);
    viewsettings settings;
    app.add_option("--codepage", settings.codepagename,
                   "the system's ANSI code page that the report's texts are in: 1252, 874, "
                   "932, 936, 949, 950, 1250 to 1258, utf-8 or latin-1, in any case and "
                   "by the usual names (cp1252, windows-1252, iso-8859-1, shift_jis, big5); "
                   "without it, the one that the report names, else 1252");
    app.add_option("--console-codepage", settings.consolecodepage,
                   "the console's code page (as chcp shows it) that PowerShell 5.1 decoded "
                   "desksnap's output with before it saved the report as UTF-16; the report's "
                   "snapshot names it where the report has one");
    app.require_subcommand(1);
    // A mistake on the command line is one line that names the program and where to look.
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string(programprefix) + error.what() + "; see --help\n";
    });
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
            tell() << "unknown subcommand '" << word << "'; the subcommands are " << names << '\n';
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
