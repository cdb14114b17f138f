// Name comparison of the Linux layer: Win32 compares atom, class and property names without
// case, on the letters A to Z only.
#pragma once

#include <string>

inline bool sameletters(const std::string& a, const char* b) {
    std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (y == 0)
            return false;
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return b[n] == 0;
}
