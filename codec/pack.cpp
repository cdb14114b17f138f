// The packer: one field per format character, appended to the caller's buffer. The fields are
// written in place at the end of the buffer, into room made by appending zero bytes ahead of
// them; the room left over is cut off before the packer returns, before a message and before
// raw bytes, so that the buffer then holds exactly the bytes packed so far. Writing in place
// means no packed byte is read back and copied again.
#include "codec/codec.h"
#include "diag/diag.h"

#include <algorithm>
#include <cstring>

namespace {

// The length field of 'S' is one byte.
constexpr std::size_t longeststring = 255;

// The room made at least at a time, so that a short record grows the buffer once.
constexpr std::size_t roomstep = 64;

const unsigned char zeros[1 + longeststring] = {};

// The unused room at the end of the buffer: from `next` up to `end`, both null while there is
// none.
struct room {
    unsigned char* next;
    unsigned char* end;
};

// Cuts the buffer just behind the bytes packed so far; no room is left.
void settle(bytevector& out, room& r) {
    if (r.next != nullptr)
        out.resize(static_cast<std::size_t>(r.next - out.data()));
    r = {nullptr, nullptr};
}

// Room for at least n more bytes. The buffer is cut first, so that a failed allocation leaves
// it holding the packed bytes only.
room grow(bytevector& out, room& r, std::size_t n) {
    settle(out, r);
    std::size_t packed = out.size();
    out.insert(out.end(), zeros, zeros + std::max(n, roomstep));
    return {out.data() + packed, out.data() + out.size()};
}

// Where n more bytes go; they are taken from the room.
unsigned char* take(bytevector& out, room& r, std::size_t n) {
    if (static_cast<std::size_t>(r.end - r.next) < n)
        r = grow(out, r, n);
    unsigned char* at = r.next;
    r.next += n;
    return at;
}

template <int size> void packinteger(bytevector& out, room& r, unsigned value) {
    unsigned char* p = take(out, r, size);
    for (int i = 0; i < size; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void packstring(bytevector& out, room& r, const std::string& text) {
    std::size_t length = text.size();
    if (length > longeststring) {
        // Its first 255 bytes, so that the record still unpacks with the same format.
        settle(out, r);
        debugprint("ERROR: bufpack: a string of %zu bytes is longer than 255; packed its first "
                   "255\n",
                   length);
        length = longeststring;
    }
    unsigned char* p = take(out, r, 1 + length);
    p[0] = static_cast<unsigned char>(length);
    std::memcpy(p + 1, text.data(), length);
}

} // namespace

void vbufpack(bytevector& out, const char* format, va_list args) {
    room r = {nullptr, nullptr};
    for (const char* f = format; *f != 0; ++f) {
        switch (*f) {
        case 'B':
            // The bytes may be the buffer itself, as packed so far.
            settle(out, r);
            bufputbytes(out, *va_arg(args, const bytevector*));
            break;
        case 'C':
            packinteger<1>(out, r, va_arg(args, unsigned int));
            break;
        case 'S':
            packstring(out, r, *va_arg(args, const std::string*));
            break;
        case 'V':
            packinteger<4>(out, r, va_arg(args, unsigned int));
            break;
        case 'v':
            packinteger<2>(out, r, va_arg(args, unsigned int));
            break;
        default:
            // No argument is taken, so the following ones stay paired with their characters.
            settle(out, r);
            debugprint("ERROR: unknown pack format character\n");
            break;
        }
    }
    settle(out, r);
}

void bufpack(bytevector& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vbufpack(out, format, args);
    va_end(args);
}
