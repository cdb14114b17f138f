// Dump text renderers: one zero-terminated string, or one escaped text line, per dump line.
#include "text/escapetextline.h"
#include "text/text.h"

#include <cstring>

namespace {

bool islineend(unsigned char b) {
    return b == '\n' || b == '\r' || b == 0;
}

} // namespace

std::string dumpstringline(const unsigned char* data, std::size_t length, std::size_t& consumed) {
    consumed = 0;
    if (length == 0)
        return std::string();
    const void* zero = std::memchr(data, 0, length);
    std::size_t n =
        zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data) : length;
    std::size_t end = n;
    while (end < length && data[end] == 0)
        ++end;
    consumed = end;
    return std::string(reinterpret_cast<const char*>(data), n);
}

std::string dumpescapedline(const unsigned char* data, std::size_t length, std::size_t& consumed) {
    // A line is its text and the whole run of line ends after it; it ends before the first
    // byte after that run.
    std::size_t i = 0;
    while (i < length && !islineend(data[i]))
        ++i;
    while (i < length && islineend(data[i]))
        ++i;
    consumed = i;
    return escapetextline(data, i);
}
