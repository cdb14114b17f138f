// printf-style formatting into a string of exactly the formatted length.
#include "text/format.h"
#include "text/text.h"

#include <cstdint>

std::string stringformat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vstringformat(format, args);
    va_end(args);
    return text;
}

std::string vstringformat(const char* format, va_list args) {
    // Short texts take one pass into a stack buffer; the result is the same as measuring first.
    char shorttext[256];
    std::uint64_t n = vtextformat(shorttext, sizeof shorttext, format, args);
    if (n < sizeof shorttext)
        return std::string(shorttext, static_cast<std::size_t>(n));
    // A length beyond size_t (on a 32-bit target) is asked of the string as the largest size
    // there is, so that the string's own failure for a text too large reaches the caller.
    std::size_t length = n < SIZE_MAX ? static_cast<std::size_t>(n) : SIZE_MAX;
    std::string text(length, '\0');
    std::uint64_t c = vtextformat(&text[0], length, format, args);
    if (c < length)
        text.resize(static_cast<std::size_t>(c));
    return text;
}
