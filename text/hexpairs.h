// The two lower-case hex digits of every byte value, as one table of 512 characters.
#pragma once

#include "text/hexdigits.h"

#include <array>
#include <cstring>

inline constexpr std::array<char, 512> hexpairs = [] {
    std::array<char, 512> table{};
    for (int b = 0; b < 256; ++b) {
        table[2 * b] = hexdigits[b >> 4];
        table[2 * b + 1] = hexdigits[b & 15];
    }
    return table;
}();

// Writes the two digits of `b` at `p`; returns the position after them.
inline char* writehexpair(char* p, unsigned char b) {
    std::memcpy(p, &hexpairs[2 * b], 2);
    return p + 2;
}

// Writes the eight digits of a 32-bit value, most significant first.
inline char* writehex32(char* p, unsigned value) {
    p = writehexpair(p, static_cast<unsigned char>(value >> 24));
    p = writehexpair(p, static_cast<unsigned char>(value >> 16));
    p = writehexpair(p, static_cast<unsigned char>(value >> 8));
    return writehexpair(p, static_cast<unsigned char>(value));
}
