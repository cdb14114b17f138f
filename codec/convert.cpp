// Converters from memory, a 32-bit value or text to a new bytevector.
#include "codec/codec.h"

bytevector tobytevector(const void* data, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return bytevector(bytes, bytes + n);
}

bytevector tobytevector(std::uint32_t value) {
    bytevector out;
    out.reserve(4);
    bufput32le(out, value);
    return out;
}

bytevector tobytevector(const std::string& text) {
    return bytevector(text.begin(), text.end());
}

bytevector tobytevector(const std::wstring& text) {
    bytevector out;
    bufputwstring(out, text);
    return out;
}
