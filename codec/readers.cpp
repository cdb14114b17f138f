// The cursor-form readers: they take their bytes at the cursor and advance it. They are given
// no end position; the caller keeps the cursor inside its buffer.
#include "codec/codec.h"

std::uint8_t bufget8(bytevector::const_iterator& cursor) {
    return *cursor++;
}

std::uint16_t bufget16le(bytevector::const_iterator& cursor) {
    std::uint16_t low = bufget8(cursor);
    std::uint16_t high = bufget8(cursor);
    return static_cast<std::uint16_t>(low | high << 8);
}

std::uint32_t bufget32le(bytevector::const_iterator& cursor) {
    std::uint32_t low = bufget16le(cursor);
    std::uint32_t high = bufget16le(cursor);
    return low | high << 16;
}

std::uint16_t bufget16be(bytevector::const_iterator& cursor) {
    std::uint16_t high = bufget8(cursor);
    std::uint16_t low = bufget8(cursor);
    return static_cast<std::uint16_t>(high << 8 | low);
}

std::uint32_t bufget32be(bytevector::const_iterator& cursor) {
    std::uint32_t high = bufget16be(cursor);
    std::uint32_t low = bufget16be(cursor);
    return high << 16 | low;
}

std::string* bufgetstring(bytevector::const_iterator& cursor, std::size_t n) {
    auto* text = new std::string(cursor, cursor + static_cast<std::ptrdiff_t>(n));
    cursor += static_cast<std::ptrdiff_t>(n);
    return text;
}

std::wstring* bufgetwstring(bytevector::const_iterator& cursor, std::size_t n) {
    // Each byte becomes one character of the same value: one byte read per character.
    auto* text = new std::wstring(cursor, cursor + static_cast<std::ptrdiff_t>(n));
    cursor += static_cast<std::ptrdiff_t>(n);
    return text;
}

bytevector* bufgetrest(const bytevector::const_iterator& cursor, bytevector::const_iterator end) {
    return new bytevector(cursor, end);
}
