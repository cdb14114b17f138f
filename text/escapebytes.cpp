// Escaped byte rendering: printable stretches in double quotes with backslash escapes, every
// other byte as two bare hex digits, items separated by commas.
#include "text/text.h"

namespace {

const char hexdigits[] = "0123456789abcdef";

// One byte adds at most 7 characters (a closing quote, a line break, an opening quote and a
// 4-character escape); with one more, the closing quote after the last byte always fits.
constexpr std::size_t mostperbyte = 8;

enum byteclass : unsigned char {
    plain = 1,   // printable and not escaped: stands as itself in a run
    escaped = 2, // stands in a run as its escape
    lineend = 4, // LF, CR or NUL
};

// Writes the escape of b at p; returns the position after it.
char* writeescape(char* p, unsigned char b) {
    *p++ = '\\';
    switch (b) {
    case 9:
        *p++ = 't';
        break;
    case 10:
        *p++ = 'n';
        break;
    case 13:
        *p++ = 'r';
        break;
    case '"':
        *p++ = '"';
        break;
    case '\\':
        *p++ = '\\';
        break;
    default:
        *p++ = 'x';
        *p++ = hexdigits[b >> 4];
        *p++ = hexdigits[b & 15];
        break;
    }
    return p;
}

} // namespace

std::string escapebytes(const bytevector& bytes, const std::string& escapeset, bool splitlines) {
    unsigned char classes[256] = {};
    for (int b = 32; b <= 126; ++b)
        classes[b] = plain;
    for (char c : escapeset)
        classes[static_cast<unsigned char>(c)] = escaped;
    classes[static_cast<unsigned char>('"')] = escaped;
    classes[static_cast<unsigned char>('\\')] = escaped;
    classes[0] |= lineend;
    classes[10] |= lineend;
    classes[13] |= lineend;

    // The text is written through a pointer into room that always holds the next byte's
    // characters; the string is cut to the written length at the end.
    std::string out;
    std::size_t room = bytes.size() + bytes.size() / 4 + 2 * mostperbyte;
    out.resize(room);
    char* begin = &out[0];
    char* p = begin;
    // Whether the last item written opened a line: no comma goes before the next item.
    bool linestart = true;
    bool runopen = false;
    bool afterlineend = false;
    for (unsigned char b : bytes) {
        std::size_t used = static_cast<std::size_t>(p - begin);
        if (room - used < mostperbyte) {
            room = room * 2;
            out.resize(room);
            begin = &out[0];
            p = begin + used;
        }
        unsigned char c = classes[b];
        bool isend = (c & lineend) != 0;
        if (splitlines && afterlineend && !isend) {
            if (runopen) {
                *p++ = '"';
                runopen = false;
            }
            *p++ = '\n';
            linestart = true;
        }
        if (c & (plain | escaped)) {
            if (!runopen) {
                if (!linestart)
                    *p++ = ',';
                *p++ = '"';
                runopen = true;
            }
            if (c & escaped)
                p = writeescape(p, b);
            else
                *p++ = static_cast<char>(b);
        } else {
            if (runopen) {
                *p++ = '"';
                runopen = false;
            }
            if (!linestart)
                *p++ = ',';
            *p++ = hexdigits[b >> 4];
            *p++ = hexdigits[b & 15];
        }
        linestart = false;
        afterlineend = isend;
    }
    if (runopen)
        *p++ = '"';
    out.resize(static_cast<std::size_t>(p - begin));
    return out;
}
