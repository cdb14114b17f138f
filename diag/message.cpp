// Formatted messages: bounded at debugtextlimit characters and cut at the first NUL.
#include "diag/state.h"

#include <cstdint>
#include <cstring>

namespace {

// Formats into `buffer` (room for debugtextlimit characters) and returns the length of the
// text, cut after debugtextlimit characters or at its first NUL.
std::size_t boundedlength(char* buffer, const char* format, va_list args) {
    // The whole length is counted in 64 bits: a text of 4 GiB or more must not wrap to a short
    // one on a 32-bit target.
    std::uint64_t whole = vtextformat(buffer, debugtextlimit, format, args);
    std::size_t n = whole < debugtextlimit ? static_cast<std::size_t>(whole) : debugtextlimit;
    return strnlen(buffer, n);
}

} // namespace

std::string debugvformat(const char* format, va_list args) {
    std::string text(debugtextlimit, '\0');
    text.resize(boundedlength(&text[0], format, args));
    return text;
}

void debugvprint(const char* format, va_list args) {
    // With every sink off the text would go nowhere; it is not formatted at all.
    if ((debugflags & debugallsinks) == 0)
        return;
    char buffer[debugtextlimit + 1];
    std::size_t length = boundedlength(buffer, format, args);
    buffer[length] = 0;
    debugoutputlength(buffer, length);
}

void debugprint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    debugvprint(format, args);
    va_end(args);
}
