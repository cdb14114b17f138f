// The unpacker: one slot per known format character, read from the first byte of the input.
// It checks the bytes left before every field and reads nothing past the end of the input.
#include "codec/codec.h"
#include "diag/diag.h"

#include <cstring>

namespace {

std::uintptr_t slot(const void* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

} // namespace

bufvalues bufunpack(const bytevector& in, const char* format) {
    bufvalues values;
    // At most one slot per character: one allocation instead of a growing vector.
    values.reserve(std::strlen(format));
    bytevector::const_iterator cursor = in.begin();
    const bytevector::const_iterator end = in.end();
    for (const char* f = format; *f != 0; ++f) {
        std::size_t left = static_cast<std::size_t>(end - cursor);
        std::size_t needed;
        switch (*f) {
        case 'B':
            values.push_back(slot(bufgetrest(cursor, end)));
            if (f[1] != 0)
                debugprint("ERROR: bufunpack: B must be last in format\n");
            return values;
        case 'C':
            needed = 1;
            break;
        case 'S':
            needed = left >= 1 ? 1 + static_cast<std::size_t>(*cursor) : 1;
            break;
        case 'V':
            needed = 4;
            break;
        case 'v':
            needed = 2;
            break;
        default:
            debugprint("ERROR: unknown pack format character\n");
            continue;
        }
        if (left < needed) {
            debugprint("ERROR: bufunpack: field %c at byte %zu needs %zu bytes, %zu are left\n", *f,
                       static_cast<std::size_t>(cursor - in.begin()), needed, left);
            return values;
        }
        switch (*f) {
        case 'C':
            values.push_back(bufget8(cursor));
            break;
        case 'S': {
            std::size_t length = bufget8(cursor);
            values.push_back(slot(bufgetstring(cursor, length)));
            break;
        }
        case 'V':
            values.push_back(bufget32le(cursor));
            break;
        case 'v':
            values.push_back(bufget16le(cursor));
            break;
        }
    }
    return values;
}
