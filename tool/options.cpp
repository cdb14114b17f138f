// The command line of desksnap, read with CLI11.
#include "tool/options.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace {

// Turns the command-line words into a toolcommand that either asks for a run or carries the text
// and exit code to end with. CLI11 checks the options and stores the series settings straight into
// the result, while its exceptions for help, version and bad usage become that text. The run flag
// is set last, so every early return leaves it false.
const char* const description =
    "desksnap: a plain-text snapshot of the desktop's windows and the atom tables.\n"
    "Without options it writes the plain report.";

} // namespace

toolcommand parsetoolarguments(const std::vector<std::string>& arguments, const char* version) {
    toolcommand command;
    CLI::App app(description, "desksnap");
    bool extended = false, atoms = false;
    auto* extendedflag = app.add_flag("--extended", extended,
                                      "the plain report, then user atoms, processes, windows, "
                                      "snapshot and an end line");
    auto* atomsflag =
        app.add_flag("--atoms", atoms,
                     "the local, global and user atoms, processes and snapshot: no window tree");
    atomsflag->excludes(extendedflag);
    // Zero is refused here, so an interval of 0 can only mean that the option was left out.
    auto* every = app.add_option("--every", command.options.every,
                                 "write one whole report after another, SECONDS apart, until "
                                 "Ctrl+C or --count")
                      ->type_name("SECONDS")
                      ->check(CLI::PositiveNumber);
    app.add_option("--count", command.options.count, "with --every: stop after N reports")
        ->type_name("N")
        ->check(CLI::PositiveNumber)
        ->needs(every);
    app.set_version_flag("--version", std::string("desksnap ") + version);

    // CLI11 takes a vector of arguments last first: "--every 5" goes in as "5", "--every".
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        // The help and version exceptions are ParseErrors too, so their handlers must come first,
        // or --help would end with code 2.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        command.out = app.help();
        return command;
    } catch (const CLI::CallForVersion&) {
        command.out = std::string("desksnap ") + version + "\n";
        return command;
    } catch (const CLI::ParseError& e) {
        std::ostringstream usage;
        usage << "desksnap: " << e.what() << "\n" << app.help();
        command.err = usage.str();
        command.exitcode = 2;
        return command;
    }
    command.options.kind = extended ? reportkind::extended
                           : atoms  ? reportkind::atoms
                                    : reportkind::plain;
    command.run = true;
    return command;
}
