// Adds known global atoms, says it is ready by creating the file named first on its command
// line, and keeps them until the file named second appears.
//
//   atomdesk.exe <ready-file> <go-file>
#include <windows.h>

#include "handshake.h"

#include <cstdio>

namespace {

const char* const stringatoms[] = {
    "desksnap-e2e-alpha",
    "Desksnap E2E Beta",
    "desksnap %s %n %d percent",
    "desksnap-e2e-\xe9\xff",
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: atomdesk <ready-file> <go-file>\n");
        return 2;
    }
    for (const char* name : stringatoms) {
        ATOM atom = GlobalAddAtomA(name);
        std::printf("string %04x %s\n", atom, name);
    }
    // An integer atom: the atom functions name it "#1234" and the listing leaves it out.
    ATOM integer = GlobalAddAtomA("#1234");
    std::printf("integer %04x\n", integer);
    std::fflush(stdout);
    signalready(argv[1]);
    waitforgo(argv[2], 120000);
    return 0;
}
