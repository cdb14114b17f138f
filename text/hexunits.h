// Units of 1, 2 or 4 bytes as " " and their little-endian value in hex, written into room.
#pragma once

#include "text/hexcolumns.h"
#include "text/hexpairs.h"

#include <cstddef>

// Writes n units of `size` bytes (1, 2 or 4) at p; returns the position after them.
inline char* writehexunits(char* p, const unsigned char* data, std::size_t n, int size) {
    if (size == 1)
        return writehexunits8(p, data, n);
    for (std::size_t i = 0; i < n; ++i, data += size) {
        *p++ = ' ';
        for (int b = size - 1; b >= 0; --b)
            p = writehexpair(p, data[b]);
    }
    return p;
}
