// Name comparison of the Linux layer: Win32 compares atom, class and property names without
// case over the whole ANSI code page, which is 1252 here: A to Z, the accented letters C0 to
// DE (but D7, the multiplication sign) and the pairs of Š, Œ, Ž and Ÿ.
#pragma once

#include <string>

// Names of the layer itself, apart from the Win32 ones that it provides.
namespace ownlayer {

// The upper-case byte of a code page 1252 byte; bytes without case stand as they are.
inline unsigned char upperletter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9E: // ž
        return static_cast<unsigned char>(c - 0x10);
    case 0xFF: // ÿ
        return 0x9F;
    default:
        return c;
    }
}

inline bool sameletters(const std::string& a, const char* b) {
    std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (y == 0)
            return false;
        if (upperletter(static_cast<unsigned char>(a[i])) != upperletter(y))
            return false;
    }
    return b[n] == 0;
}

} // namespace ownlayer
