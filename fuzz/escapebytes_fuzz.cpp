// escapebytes with any bytes, escape set and split flag, at every vector level: the text must
// read back as the very bytes it renders, with every escape-set byte escaped and a line break
// exactly where one is due, and it must be the plain reference's text.
#include "reference.h"
#include "simdlevels.h"
#include "text/text.h"

#include <cstdint>
#include <cstdlib>

namespace {

int hexvalue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

[[noreturn]] void fail() {
    std::abort();
}

bool islineend(unsigned char b) {
    return b == 0 || b == 10 || b == 13;
}

// Appends a byte read back. A line break is due before it when splitting, after a line end,
// and it is no line end itself; it must then, and only then, be the first byte of a line.
void take(bytevector& bytes, unsigned char b, bool split, bool& newline) {
    bool due = split && !bytes.empty() && islineend(bytes.back()) && !islineend(b);
    if (due != newline)
        fail();
    newline = false;
    bytes.push_back(b);
}

// Reads the rendering back into bytes; aborts on anything that is not of its grammar.
bytevector readback(const std::string& text, const bool* escaped, bool split) {
    bytevector bytes;
    std::size_t i = 0, n = text.size();
    bool lineend = false;
    // Whether the last separator read was a line break.
    bool newline = false;
    while (i < n) {
        if (text[i] == '"') {
            ++i;
            bool empty = true;
            while (i < n && text[i] != '"') {
                unsigned char c = static_cast<unsigned char>(text[i]);
                if (c == '\\') {
                    if (i + 1 >= n)
                        fail();
                    char e = text[i + 1];
                    if (e == 't' || e == 'n' || e == 'r' || e == '"' || e == '\\') {
                        unsigned char b = e == 't' ? 9 : e == 'n' ? 10 : e == 'r' ? 13 : e;
                        if (!escaped[b])
                            fail();
                        take(bytes, b, split, newline);
                        i += 2;
                    } else if (e == 'x' && i + 3 < n && hexvalue(text[i + 2]) >= 0 &&
                               hexvalue(text[i + 3]) >= 0) {
                        unsigned char b = static_cast<unsigned char>(hexvalue(text[i + 2]) * 16 +
                                                                     hexvalue(text[i + 3]));
                        if (!escaped[b] || b == 9 || b == 10 || b == 13 || b == '"' || b == '\\')
                            fail();
                        take(bytes, b, split, newline);
                        i += 4;
                    } else {
                        fail();
                    }
                } else {
                    if (c < 32 || c > 126 || escaped[c])
                        fail();
                    take(bytes, c, split, newline);
                    ++i;
                }
                empty = false;
            }
            if (i >= n || empty)
                fail();
            ++i;
        } else {
            if (i + 1 >= n || hexvalue(text[i]) < 0 || hexvalue(text[i + 1]) < 0)
                fail();
            unsigned char b =
                static_cast<unsigned char>(hexvalue(text[i]) * 16 + hexvalue(text[i + 1]));
            if ((b >= 32 && b <= 126) || escaped[b])
                fail();
            take(bytes, b, split, newline);
            i += 2;
        }
        lineend = !bytes.empty() && (bytes.back() == 0 || bytes.back() == 10 || bytes.back() == 13);
        if (i == n)
            break;
        if (text[i] == '\n') {
            // A break only after a line end, with more data after it.
            if (!split || !lineend || i + 1 == n)
                fail();
            newline = true;
        } else if (text[i] != ',') {
            fail();
        }
        ++i;
        if (i == n)
            fail();
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    bool split = data[0] & 1;
    std::size_t setsize = data[1] % 16;
    if (size < 2 + setsize)
        return 0;
    std::string escapeset(reinterpret_cast<const char*>(data + 2), setsize);
    bytevector bytes(data + 2 + setsize, data + size);
    const std::string text = plainescapebytes(bytes, escapeset, split);
    ateverylevel([&] {
        if (escapebytes(bytes, escapeset, split) != text)
            std::abort();
    });

    bool escaped[256] = {};
    for (char c : escapeset)
        escaped[static_cast<unsigned char>(c)] = true;
    escaped[static_cast<unsigned char>('"')] = true;
    escaped[static_cast<unsigned char>('\\')] = true;
    if (readback(text, escaped, split) != bytes)
        std::abort();
    return 0;
}
