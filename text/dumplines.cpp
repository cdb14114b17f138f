// Dump text renderers: one zero-terminated string, or one escaped text line, per dump line.
#include "diag/diag.h"

#include <cstring>

namespace {

const char hexdigits[] = "0123456789abcdef";

bool islineend(unsigned char b) {
    return b == '\n' || b == '\r' || b == 0;
}

// The escape of a byte of the fixed set, or null for any other byte.
const char* escapeof(unsigned char b) {
    switch (b) {
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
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
    std::string line;
    bool quoted = false;
    std::size_t i = 0;
    while (i < length) {
        unsigned char b = data[i];
        const char* escape = escapeof(b);
        if (escape || (b >= 0x20 && b <= 0x7e)) {
            if (!quoted) {
                if (!line.empty())
                    line.push_back(',');
                line.push_back('"');
                quoted = true;
            }
            if (escape)
                line.append(escape, 2);
            else
                line.push_back(static_cast<char>(b));
        } else {
            if (quoted) {
                line.push_back('"');
                quoted = false;
            }
            if (!line.empty())
                line.push_back(',');
            line.push_back(hexdigits[b >> 4]);
            line.push_back(hexdigits[b & 15]);
        }
        ++i;
        // A line keeps its whole run of line ends and ends before the first byte after it.
        if (i < length && islineend(b) && !islineend(data[i]))
            break;
    }
    if (quoted)
        line.push_back('"');
    consumed = i;
    return line;
}
