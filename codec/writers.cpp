// The writers: integers in either byte order, byte runs and texts appended to a bytevector.
#include "codec/codec.h"

#include <functional>

void bufput8(bytevector& out, std::uint8_t value) {
    out.push_back(value);
}

void bufput16le(bytevector& out, std::uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    out.insert(out.end(), bytes, bytes + 2);
}

void bufput32le(bytevector& out, std::uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.insert(out.end(), bytes, bytes + 4);
}

void bufput16be(bytevector& out, std::uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value)};
    out.insert(out.end(), bytes, bytes + 2);
}

void bufput32be(bytevector& out, std::uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
        static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    out.insert(out.end(), bytes, bytes + 4);
}

void bufputrange(bytevector& out, const bytevector::const_iterator& first,
                 const bytevector::const_iterator& last) {
    if (first == last)
        return;
    // The standard containers do not allow a range of a vector to be inserted into that same
    // vector, so a range that lies inside `out` is copied first.
    const unsigned char* from = &*first;
    const unsigned char* begin = out.data();
    if (std::less_equal<const unsigned char*>()(begin, from) &&
        std::less<const unsigned char*>()(from, begin + out.size())) {
        const bytevector copy(first, last);
        out.insert(out.end(), copy.begin(), copy.end());
        return;
    }
    out.insert(out.end(), first, last);
}

void bufputbytes(bytevector& out, const bytevector& bytes) {
    bufputrange(out, bytes.begin(), bytes.end());
}

void bufputstring(bytevector& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

void bufputwstring(bytevector& out, const std::wstring& text) {
    // wchar_t is 32 bits on some targets; the wire unit is always 16 bits.
    out.reserve(out.size() + 2 * text.size());
    for (wchar_t c : text)
        bufput16le(out, static_cast<std::uint16_t>(c));
}
