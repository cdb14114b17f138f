// desksnap: a plain-text snapshot of the desktop's windows and the atom tables.
#include "hostio/hostio.h"
#include "inspector/inspector.h"
#include "tool/options.h"

#include <cstdio>

int main(int argc, char** argv) {
    // The runtime leaves standard output unbuffered on a character device (a console, NUL,
    // /dev/null under Wine), so that every piece of a line became a write of its own. A full
    // buffer makes those as cheap as a file; the error lines go through the same stream, so the
    // order stays; a series flushes after each report, and the runtime flushes at exit.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    // Without arguments, the run is the plain report and nothing else.
    if (argc <= 1)
        return inspectormain();
    // The arguments as UTF-8 from the wide command line: a file name keeps every letter.
    std::vector<std::string> arguments = hostio::commandline(argc, argv);
    arguments.erase(arguments.begin());
    if (!arguments.empty() && hostio::ishelpword(arguments[0]))
        arguments[0] = "--help";
    toolcommand command = parsetoolarguments(arguments, DESKSNAP_VERSION);
    if (!command.run) {
        std::fputs(command.out.c_str(), stdout);
        std::fputs(command.err.c_str(), stderr);
        return command.exitcode;
    }
    return runtool(command.options, DESKSNAP_VERSION);
}
