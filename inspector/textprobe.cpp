// Probing walks over memory that may not be readable: no byte is read before a probe has
// found it readable.
#include "inspector/inspector.h"
#include "inspector/probecursor.h"

namespace {

// Walks memory one character at a time through a probecursor, asking readable before each at. The
// two strict text walks accept printable ASCII up to a zero and give false at the first unreadable
// or other character, while walkreadable and walktext stop and keep what they have. The address
// versions start a cursor and hand it to these walks.
bool isprintablebyte(unsigned char b) {
    return b >= 0x20 && b <= 0x7E;
}

} // namespace

// A zero as first byte gives true with an empty text. On false, text keeps the characters before
// the stop.
bool walknarrowtext(probecursor cursor, std::string& text) {
    text.clear();
    for (;;) {
        if (!cursor.readable(1))
            return false;
        unsigned char b = cursor.at(0);
        if (b == 0)
            return true;
        if (!isprintablebyte(b))
            return false;
        text.push_back(static_cast<char>(b));
        cursor.advance(1);
    }
}

bool walkwidetext(probecursor cursor, std::wstring& text) {
    text.clear();
    for (;;) {
        if (!cursor.readable(2))
            return false;
        unsigned char low = cursor.at(0);
        unsigned char high = cursor.at(1);
        // Units are read low byte first: 41 00 00 00 is "A", and a unit of 256 or more fails here.
        if (high != 0)
            return false;
        if (low == 0)
            return true;
        if (!isprintablebyte(low))
            return false;
        text.push_back(static_cast<wchar_t>(low));
        cursor.advance(2);
    }
}

std::uint32_t readablecount(const void* address, std::uint32_t limit) {
    return walkreadable(probecursor(address), limit);
}

bool isnarrowtext(const void* address) {
    std::string text;
    return walknarrowtext(probecursor(address), text);
}

bool iswidetext(const void* address) {
    std::wstring text;
    return walkwidetext(probecursor(address), text);
}

std::uint32_t walkreadable(probecursor cursor, std::uint32_t limit) {
    for (std::uint32_t i = 0; i < limit; ++i, cursor.advance(1)) {
        if (!cursor.readable(1))
            return i;
    }
    return limit;
}

// Bytes are not tested for being printable.
std::string walktext(probecursor cursor) {
    std::string text;
    while (cursor.readable(1) && cursor.at(0) != 0) {
        text.push_back(static_cast<char>(cursor.at(0)));
        cursor.advance(1);
    }
    return text;
}
