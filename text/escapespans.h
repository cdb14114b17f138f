// Runs of bytes that stand as themselves in an escaped rendering: printable, not the double
// quote or the backslash, and not among the printable bytes of the caller's escape set. Found
// 16 or 32 at a time where the processor has SSE2 or AVX2.
#pragma once

#include <cstddef>

// At most this many bytes are written beyond the run that `copy` reports.
constexpr std::size_t spanwidth = 32;

struct spanfinder {
    bool stands[256];
    // Printable bytes that do not stand as themselves, besides '"' and '\\'.
    unsigned char excluded[8];
    int count;
    bool vector; // false once more bytes are excluded than the vector code tests

    void start();
    void exclude(unsigned char b);
    // Copies the run at the start of `data` (at most n bytes) to p and returns its length. It
    // may write up to spanwidth bytes at p whatever the run's length.
    std::size_t copy(char* p, const unsigned char* data, std::size_t n) const;
};
