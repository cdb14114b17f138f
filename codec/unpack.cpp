// The unpacker: one slot per known format character, read from the first byte of the input.
// It checks the bytes left before every field and reads nothing past the end of the input.
#include "codec/codec.h"
#include "diag/diag.h"

#include <cstring>

namespace {

std::uintptr_t slot(const void* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

// The bytes that the field of `kind` needs at p, with `left` bytes left; 0 for a character
// that is no field.
std::size_t fieldsize(char kind, const unsigned char* p, std::size_t left) {
    switch (kind) {
    case 'C':
        return 1;
    case 'S':
        return left >= 1 ? 1 + static_cast<std::size_t>(*p) : 1;
    case 'V':
        return 4;
    case 'v':
        return 2;
    default:
        return 0;
    }
}

} // namespace

bufvalues bufunpack(const bytevector& in, const char* format) {
    bufvalues values;
    // At most one slot per character: one allocation instead of a growing vector.
    values.reserve(std::strlen(format));
    const unsigned char* begin = in.data();
    const unsigned char* p = begin;
    const unsigned char* end = begin + in.size();
    for (const char* f = format; *f != 0; ++f) {
        std::size_t left = static_cast<std::size_t>(end - p);
        if (*f == 'B') {
            values.push_back(slot(new bytevector(p, end)));
            if (f[1] != 0)
                debugprint("ERROR: bufunpack: B must be last in format\n");
            return values;
        }
        std::size_t needed = fieldsize(*f, p, left);
        if (needed == 0) {
            debugprint("ERROR: unknown pack format character\n");
            continue;
        }
        if (left < needed) {
            debugprint("ERROR: bufunpack: field %c at byte %zu needs %zu bytes, %zu are left\n", *f,
                       static_cast<std::size_t>(p - begin), needed, left);
            return values;
        }
        switch (*f) {
        case 'C':
            values.push_back(p[0]);
            break;
        case 'S':
            values.push_back(slot(new std::string(reinterpret_cast<const char*>(p + 1), p[0])));
            break;
        case 'V':
            values.push_back(p[0] | static_cast<std::uint32_t>(p[1]) << 8 |
                             static_cast<std::uint32_t>(p[2]) << 16 |
                             static_cast<std::uint32_t>(p[3]) << 24);
            break;
        case 'v':
            values.push_back(p[0] | static_cast<unsigned>(p[1]) << 8);
            break;
        }
        p += needed;
    }
    return values;
}
