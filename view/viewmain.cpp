// desksnap-view: reads a report of desksnap back. One subcommand per cmd_*.cpp file.
#include "view/commands.h"

#include <csignal>

int main(int argc, char** argv) {
    using namespace deskreport;
#ifdef SIGPIPE
    // Output to a pipe whose reader has gone fails as a write, with a message and exit 2,
    // rather than ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CLI::App app{"desksnap-view: the window tree, JSON, the difference of two snapshots, the "
                 "atom tables and a page of a desksnap report"};
    app.set_version_flag("--version", "desksnap-view " DESKSNAP_VIEW_VERSION);
    viewsettings settings;
    app.add_option("--codepage", settings.codepagename,
                   "the system's ANSI code page that the report's texts are in: 1252, utf-8 or "
                   "latin-1")
        ->default_str("1252");
    app.require_subcommand(1);
    app.fallthrough();

    addtreecommand(app, settings);
    addjsoncommand(app, settings);
    adddiffcommand(app, settings);
    addatomscommand(app, settings);
    addhtmlcommand(app, settings);

    app.parse_complete_callback([&] {
        if (!codepagebyname(settings.codepagename, settings.page))
            throw CLI::ValidationError("--codepage", "unknown code page " + settings.codepagename);
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    return settings.status;
}
