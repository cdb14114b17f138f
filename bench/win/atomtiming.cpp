// Times the two atom listings against a bare loop of the same 2 x 65536 name calls that writes
// nothing, alternating the two, and prints the best time of each in milliseconds.
//
//   atomtiming.exe [rounds]      (the listings go to standard output; redirect it)
#include "diag/diag.h"
#include "inspector/inspector.h"

#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    debugstdouton();
    double bestlisting = 1e30, bestbare = 1e30;
    unsigned found = 0;
    for (int r = 0; r < rounds; ++r) {
        // Alternate which of the two goes first, so that neither gains from going second.
        LARGE_INTEGER a, b, c;
        double listing = 0, bare = 0;
        if (r % 2 == 0) {
            QueryPerformanceCounter(&a);
            listlocalatoms();
            listglobalatoms();
            std::fflush(stdout);
            QueryPerformanceCounter(&b);
            found += bareloop();
            QueryPerformanceCounter(&c);
            listing = milliseconds(a, b);
            bare = milliseconds(b, c);
        } else {
            QueryPerformanceCounter(&a);
            found += bareloop();
            QueryPerformanceCounter(&b);
            listlocalatoms();
            listglobalatoms();
            std::fflush(stdout);
            QueryPerformanceCounter(&c);
            bare = milliseconds(a, b);
            listing = milliseconds(b, c);
        }
        bestlisting = listing < bestlisting ? listing : bestlisting;
        bestbare = bare < bestbare ? bare : bestbare;
    }
    std::fprintf(stderr, "listing_ms=%.3f bare_ms=%.3f found=%u\n", bestlisting, bestbare, found);
    return 0;
}
