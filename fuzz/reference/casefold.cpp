// Case folding of the ASCII letters, byte by byte.
#include "reference.h"

#include <cstring>

namespace {

unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

} // namespace

std::string plainlowercase(const std::string& text) {
    std::string out;
    for (char c : text)
        out += static_cast<char>(fold(static_cast<unsigned char>(c)));
    return out;
}

int plaincomparenocase(const std::string& a, const std::string& b) {
    const char* p = a.c_str();
    const char* q = b.c_str();
    std::size_t n = std::strlen(p), m = std::strlen(q);
    // Both lengths stop at the first NUL, and a text that has ended reads as 0, so a prefix sorts
    // first: "ab" against "ABC" meets 0 against 'c' at i = 2 and gives -1.
    for (std::size_t i = 0;; ++i) {
        unsigned char x = i < n ? fold(static_cast<unsigned char>(p[i])) : 0;
        unsigned char y = i < m ? fold(static_cast<unsigned char>(q[i])) : 0;
        if (x != y)
            return x < y ? -1 : 1;
        // Equal here means y is 0 too, so b has also ended.
        if (i >= n)
            return 0;
    }
}
