// The packer: one field per format character, appended to the caller's buffer. The fields are
// written into a block on the stack, which is appended to the buffer in one piece when it is
// full, before raw bytes, and at the end.
#include "codec/codec.h"
#include "diag/diag.h"

#include <cstring>

namespace {

// The length field of 'S' is one byte.
constexpr std::size_t longeststring = 255;

struct packblock {
    // Room for the longest 'S' field.
    unsigned char bytes[1 + longeststring];
    std::size_t used = 0;

    void flush(bytevector& out) {
        out.insert(out.end(), bytes, bytes + used);
        used = 0;
    }
    // Room for n more bytes; returns where they go.
    unsigned char* room(bytevector& out, std::size_t n) {
        if (used + n > sizeof bytes)
            flush(out);
        unsigned char* p = bytes + used;
        used += n;
        return p;
    }
};

void packinteger(bytevector& out, packblock& block, unsigned value, int size) {
    unsigned char* p = block.room(out, static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void packstring(bytevector& out, packblock& block, const std::string& text) {
    std::size_t length = text.size();
    if (length > longeststring) {
        // Its first 255 bytes, so that the record still unpacks with the same format.
        debugprint("ERROR: bufpack: a string of %zu bytes is longer than 255; packed its first "
                   "255\n",
                   length);
        length = longeststring;
    }
    unsigned char* p = block.room(out, 1 + length);
    p[0] = static_cast<unsigned char>(length);
    std::memcpy(p + 1, text.data(), length);
}

} // namespace

void vbufpack(bytevector& out, const char* format, va_list args) {
    packblock block;
    for (const char* f = format; *f != 0; ++f) {
        switch (*f) {
        case 'B':
            // The bytes may be the buffer itself, as packed so far.
            block.flush(out);
            bufputbytes(out, *va_arg(args, const bytevector*));
            break;
        case 'C':
            packinteger(out, block, va_arg(args, unsigned int), 1);
            break;
        case 'S':
            packstring(out, block, *va_arg(args, const std::string*));
            break;
        case 'V':
            packinteger(out, block, va_arg(args, unsigned int), 4);
            break;
        case 'v':
            packinteger(out, block, va_arg(args, unsigned int), 2);
            break;
        default:
            // No argument is taken, so the following ones stay paired with their characters.
            debugprint("ERROR: unknown pack format character\n");
            break;
        }
    }
    block.flush(out);
}

void bufpack(bytevector& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vbufpack(out, format, args);
    va_end(args);
}
