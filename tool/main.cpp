// desksnap: a plain-text snapshot of the desktop's windows and the atom tables.
#include "inspector/inspector.h"
#include "tool/options.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Without arguments, the run is the plain report and nothing else.
    if (argc <= 1)
        return inspectormain();
    toolcommand command =
        parsetoolarguments(std::vector<std::string>(argv + 1, argv + argc), DESKSNAP_VERSION);
    if (!command.run) {
        std::fputs(command.out.c_str(), stdout);
        std::fputs(command.err.c_str(), stderr);
        return command.exitcode;
    }
    return runtool(command.options, DESKSNAP_VERSION);
}
