// printf-style formatting into a string of exactly the formatted length.
#include "platform/format.h"
#include "text/text.h"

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
    std::size_t n = vtextformat(shorttext, sizeof shorttext, format, args);
    if (n < sizeof shorttext)
        return std::string(shorttext, n);
    std::string text(n, '\0');
    std::size_t c = vtextformat(&text[0], n, format, args);
    if (c < n)
        text.resize(c);
    return text;
}
