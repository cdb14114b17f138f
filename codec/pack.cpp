// The packer: one field per format character, appended to the caller's buffer.
#include "codec/codec.h"
#include "diag/diag.h"

namespace {

// The length field of 'S' is one byte.
constexpr std::size_t longeststring = 255;

void packstring(bytevector& out, const std::string& text) {
    if (text.size() <= longeststring) {
        bufput8(out, static_cast<std::uint8_t>(text.size()));
        bufputstring(out, text);
        return;
    }
    // Its first 255 bytes, so that the record still unpacks with the same format.
    debugprint("ERROR: bufpack: a string of %zu bytes is longer than 255; packed its first 255\n",
               text.size());
    bufput8(out, static_cast<std::uint8_t>(longeststring));
    out.insert(out.end(), text.begin(), text.begin() + longeststring);
}

} // namespace

void vbufpack(bytevector& out, const char* format, va_list args) {
    for (const char* f = format; *f != 0; ++f) {
        switch (*f) {
        case 'B':
            bufputbytes(out, *va_arg(args, const bytevector*));
            break;
        case 'C':
            bufput8(out, static_cast<std::uint8_t>(va_arg(args, unsigned int)));
            break;
        case 'S':
            packstring(out, *va_arg(args, const std::string*));
            break;
        case 'V':
            bufput32le(out, static_cast<std::uint32_t>(va_arg(args, unsigned int)));
            break;
        case 'v':
            bufput16le(out, static_cast<std::uint16_t>(va_arg(args, unsigned int)));
            break;
        default:
            // No argument is taken, so the following ones stay paired with their characters.
            debugprint("ERROR: unknown pack format character\n");
            break;
        }
    }
}

void bufpack(bytevector& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vbufpack(out, format, args);
    va_end(args);
}
