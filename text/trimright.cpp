// Trailing whitespace removed in place.
#include "text/text.h"

#include <cstring>

namespace {

// Tab, line feed, vertical tab, form feed, carriage return and blank; nothing from 128 up.
bool iswhitespace(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= 9 && u <= 13);
}

} // namespace

void trimright(char* text) {
    // Every trailing whitespace byte becomes a NUL, not only the first of them.
    std::size_t n = std::strlen(text);
    while (n > 0 && iswhitespace(text[n - 1]))
        text[--n] = 0;
}

void trimright(std::string& text) {
    // The whole string is looked at from its end; a NUL is not whitespace.
    std::size_t n = text.size();
    while (n > 0 && iswhitespace(text[n - 1]))
        --n;
    text.erase(n);
}
