// The buffer-form readers: they read from the first byte of a buffer and change nothing. A
// buffer too short for the read is reported and nothing is read from it.
#include "codec/codec.h"
#include "diag/diag.h"

namespace {

// Whether `buffer` holds `n` bytes; reports the reader `name` when it does not.
bool holds(const bytevector& buffer, std::size_t n, const char* name) {
    if (buffer.size() >= n)
        return true;
    debugprint("ERROR: %s: needs %zu bytes, the buffer holds %zu\n", name, n, buffer.size());
    return false;
}

} // namespace

std::uint8_t bufget8(const bytevector& buffer) {
    if (!holds(buffer, 1, "bufget8"))
        return 0;
    bytevector::const_iterator cursor = buffer.begin();
    return bufget8(cursor);
}

std::uint16_t bufget16le(const bytevector& buffer) {
    if (!holds(buffer, 2, "bufget16le"))
        return 0;
    bytevector::const_iterator cursor = buffer.begin();
    return bufget16le(cursor);
}

std::uint32_t bufget32le(const bytevector& buffer) {
    if (!holds(buffer, 4, "bufget32le"))
        return 0;
    bytevector::const_iterator cursor = buffer.begin();
    return bufget32le(cursor);
}

std::uint16_t bufget16be(const bytevector& buffer) {
    if (!holds(buffer, 2, "bufget16be"))
        return 0;
    bytevector::const_iterator cursor = buffer.begin();
    return bufget16be(cursor);
}

std::uint32_t bufget32be(const bytevector& buffer) {
    if (!holds(buffer, 4, "bufget32be"))
        return 0;
    bytevector::const_iterator cursor = buffer.begin();
    return bufget32be(cursor);
}

std::string* bufgetstring(const bytevector& buffer, std::size_t n) {
    if (!holds(buffer, n, "bufgetstring"))
        return new std::string();
    bytevector::const_iterator cursor = buffer.begin();
    return bufgetstring(cursor, n);
}

std::wstring* bufgetwstring(const bytevector& buffer, std::size_t n) {
    if (!holds(buffer, n, "bufgetwstring"))
        return new std::wstring();
    bytevector::const_iterator cursor = buffer.begin();
    return bufgetwstring(cursor, n);
}
