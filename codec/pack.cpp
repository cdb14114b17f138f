// The packer: one field per format character, appended to the caller's buffer. Each field is
// appended on its own by the buffer's fast path for a short append of a known size, which the
// release build inlines, so that a record costs no call per field; and the buffer holds
// exactly the bytes packed so far at every point: before a message, before raw bytes, and when
// an allocation fails. A string of variable length appended in one piece takes the buffer's
// general append, out of line, which made the record twice as slow; short strings are
// appended byte by byte.
#include "codec/codec.h"
#include "diag/diag.h"

namespace {

// The length field of 'S' is one byte.
constexpr std::size_t longeststring = 255;

// Strings up to this length are appended byte by byte, inline; longer ones in one piece.
constexpr std::size_t shortstring = 8;

template <int size> [[gnu::always_inline]] inline void putlittle(bytevector& out, unsigned value) {
    unsigned char bytes[size];
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    out.insert(out.end(), bytes, bytes + size);
}

// The body of bufpack and vbufpack, inlined into both so that the variadic entry makes no
// second call.
[[gnu::always_inline]] inline void packfields(bytevector& out, const char* format, va_list args) {
    for (const char* f = format; *f != 0; ++f) {
        switch (*f) {
        case 'B':
            // The bytes may be the buffer itself, as packed so far.
            bufputbytes(out, *va_arg(args, const bytevector*));
            break;
        case 'C':
            out.push_back(static_cast<unsigned char>(va_arg(args, unsigned int)));
            break;
        case 'S': {
            const std::string& text = *va_arg(args, const std::string*);
            std::size_t length = text.size();
            if (length > longeststring) {
                // Its first 255 bytes, so that the record still unpacks with the same format.
                debugprint("ERROR: bufpack: a string of %zu bytes is longer than 255; packed its "
                           "first 255\n",
                           length);
                length = longeststring;
            }
            out.push_back(static_cast<unsigned char>(length));
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
            if (length <= shortstring) {
                for (std::size_t i = 0; i < length; ++i)
                    out.push_back(bytes[i]);
            } else {
                out.insert(out.end(), bytes, bytes + length);
            }
            break;
        }
        case 'V':
            putlittle<4>(out, va_arg(args, unsigned int));
            break;
        case 'v':
            putlittle<2>(out, va_arg(args, unsigned int));
            break;
        default:
            // No argument is taken, so the following ones stay paired with their characters.
            debugprint("ERROR: unknown pack format character\n");
            break;
        }
    }
}

} // namespace

void vbufpack(bytevector& out, const char* format, va_list args) {
    packfields(out, format, args);
}

void bufpack(bytevector& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    packfields(out, format, args);
    va_end(args);
}
