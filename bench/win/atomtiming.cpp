// Times the two atom listings against a bare loop of the same 2 x 65536 name calls that writes
// nothing, alternating the two, and prints the best time of each in milliseconds. With "atoms",
// the whole report of desksnap --atoms (the three tables, the processes, the snapshot) against
// a bare loop of the name calls of its three tables: 2 x 65536 and the 16384 of the user table.
//
//   atomtiming.exe [rounds] [atoms]      (the listings go to standard output; redirect it)
#include "diag/diag.h"
#include "inspector/inspector.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

unsigned bareloop() {
    char name[1024];
    unsigned found = 0;
    for (int i = 0; i <= 0xFFFF; ++i)
        found += GetAtomNameA(static_cast<ATOM>(i), name, 1024) != 0;
    for (int i = 0; i <= 0xFFFF; ++i)
        found += GlobalGetAtomNameA(static_cast<ATOM>(i), name, 1024) != 0;
    return found;
}

unsigned bareloopthree() {
    char name[1024];
    unsigned found = bareloop();
    for (unsigned i = 0xC000; i <= 0xFFFF; ++i)
        found += GetClipboardFormatNameA(i, name, 1024) > 0;
    return found;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    bool atomsreport = argc > 2 && std::strcmp(argv[2], "atoms") == 0;
    debugstdouton();
    auto listing = [&] {
        if (atomsreport) {
            writereport(reportkind::atoms, "bench", false);
        } else {
            listlocalatoms();
            listglobalatoms();
        }
        std::fflush(stdout);
    };
    auto bare = [&] { return atomsreport ? bareloopthree() : bareloop(); };
    double bestlisting = 1e30, bestbare = 1e30;
    unsigned found = 0;
    for (int r = 0; r < rounds; ++r) {
        // Alternate which of the two goes first, so that neither gains from going second.
        LARGE_INTEGER a, b, c;
        double listed = 0, bared = 0;
        if (r % 2 == 0) {
            QueryPerformanceCounter(&a);
            listing();
            QueryPerformanceCounter(&b);
            found += bare();
            QueryPerformanceCounter(&c);
            listed = milliseconds(a, b);
            bared = milliseconds(b, c);
        } else {
            QueryPerformanceCounter(&a);
            found += bare();
            QueryPerformanceCounter(&b);
            listing();
            QueryPerformanceCounter(&c);
            bared = milliseconds(a, b);
            listed = milliseconds(b, c);
        }
        bestlisting = listed < bestlisting ? listed : bestlisting;
        bestbare = bared < bestbare ? bared : bestbare;
    }
    std::fprintf(stderr, "listing_ms=%.3f bare_ms=%.3f found=%u\n", bestlisting, bestbare, found);
    return 0;
}
