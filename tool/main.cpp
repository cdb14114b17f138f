// desksnap: a plain-text snapshot of the desktop's windows and the atom tables.
#include "inspector/inspector.h"

#include <cstdio>

int main() {
    // The runtime leaves standard output unbuffered on a character device (a console, NUL,
    // /dev/null under Wine), so that every piece of a line became a write of its own. A full
    // buffer makes those as cheap as a file; the error lines go through the same stream, so the
    // order stays, and the runtime flushes the buffer at exit.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return inspectormain();
}
