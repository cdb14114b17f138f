// Lower-case copies and comparison without case, for the ASCII letters alone.
#include "text/text.h"

namespace {

unsigned char foldletter(unsigned char c) {
    return static_cast<unsigned>(c - 'A') < 26u ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

} // namespace

std::string lowercase(const std::string& text) {
    // Every byte, NULs included, comes through; only 'A' to 'Z' change.
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(foldletter(static_cast<unsigned char>(c)));
    return lower;
}

int comparenocase(const std::string& a, const std::string& b) {
    // The terminated forms: each walk ends at the first NUL, which compares as the smallest
    // byte, so a text that ends first sorts first.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b.c_str());
    for (;; ++p, ++q) {
        unsigned char x = foldletter(*p);
        unsigned char y = foldletter(*q);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}
