// The command line of desksnap, read with CLI11.
#include "tool/options.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <cmath>

namespace {

// Turns the command-line words into a toolcommand that either asks for a run or carries the text
// and exit code to end with. CLI11 checks the options and stores the series settings straight into
// the result, while its exceptions for help, version and bad usage become that text. The run flag
// is set last, so every early return leaves it false.
const char* const description =
    "desksnap: a plain-text snapshot of the desktop's windows and the atom tables.\n"
    "Without options it writes the plain report.";

// A usage error: one line that names the program and where to look.
toolcommand usageerror(toolcommand command, const std::string& what) {
    command.err = "desksnap: " + what + "; see --help\n";
    command.exitcode = 2;
    return command;
}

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
    auto* every = app.add_option("--every", command.options.every,
                                 "write one whole report after another, SECONDS apart, until "
                                 "Ctrl+C or --count")
                      ->type_name("SECONDS");
    // Read signed, so that a negative count is refused rather than wrapped around.
    long long reports = 0;
    auto* count = app.add_option("--count", reports, "with --every: stop after N reports")
                      ->type_name("N")
                      ->needs(every);
    app.add_option("-o,--output", command.options.output,
                   "write to FILE: one report replaces it whole; with --every each report is "
                   "appended")
        ->type_name("FILE");
    app.set_version_flag("--version", std::string("desksnap ") + version);

    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        command.out = app.help();
        return command;
    } catch (const CLI::CallForVersion&) {
        command.out = std::string("desksnap ") + version + "\n";
        return command;
    } catch (const CLI::ParseError& e) {
        return usageerror(command, e.what());
    }
    // The ranges in words; NaN and the infinities are no number of seconds.
    if (every->count() > 0 && !(std::isfinite(command.options.every) && command.options.every > 0))
        return usageerror(command, "--every: SECONDS must be more than 0");
    if (count->count() > 0 && (reports < 1 || static_cast<unsigned long long>(reports) > ULONG_MAX))
        return usageerror(command,
                          "--count: N must be 1 or more, at most " + std::to_string(ULONG_MAX));
    command.options.count = static_cast<unsigned long>(reports);
    if (app.count("--output") > 0 && command.options.output.empty())
        return usageerror(command, "--output: FILE must not be empty");
    command.options.kind = extended ? reportkind::extended
                           : atoms  ? reportkind::atoms
                                    : reportkind::plain;
    command.run = true;
    return command;
}
