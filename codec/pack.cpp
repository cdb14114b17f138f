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

// Cuts the buffer just behind the bytes packed so far (`next`, null while there is no room).
// Erasing the tail never grows the buffer, so it costs less than a resize.
inline void settle(bytevector& out, unsigned char* next) {
    if (next != nullptr)
        out.erase(out.begin() + (next - out.data()), out.end());
}

// Room for at least n more bytes behind `next`: returns where they go and sets `end` to the
// end of the room. The buffer is cut first, so that a failed allocation leaves it holding the
// packed bytes only. Kept out of line: a record grows the buffer once, its fields many times.
[[gnu::noinline]] unsigned char* grow(bytevector& out, unsigned char* next, unsigned char*& end,
                                      std::size_t n) {
    settle(out, next);
    std::size_t packed = out.size();
    out.insert(out.end(), zeros, zeros + std::max(n, roomstep));
    end = out.data() + out.size();
    return out.data() + packed;
}

template <int size> void putlittle(unsigned char* p, unsigned value) {
    for (int i = 0; i < size; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The body of bufpack and vbufpack, inlined into both so that the variadic entry makes no
// second call. The room is two locals, so that the field loop keeps it in registers.
[[gnu::always_inline]] inline void packfields(bytevector& out, const char* format, va_list args) {
    unsigned char* next = nullptr;
    unsigned char* end = nullptr;
    auto take = [&](std::size_t n) {
        if (static_cast<std::size_t>(end - next) < n)
            next = grow(out, next, end, n);
        unsigned char* at = next;
        next += n;
        return at;
    };
    auto cut = [&] {
        settle(out, next);
        next = end = nullptr;
    };
    for (const char* f = format; *f != 0; ++f) {
        switch (*f) {
        case 'B':
            // The bytes may be the buffer itself, as packed so far.
            cut();
            bufputbytes(out, *va_arg(args, const bytevector*));
            break;
        case 'C':
            putlittle<1>(take(1), va_arg(args, unsigned int));
            break;
        case 'S': {
            const std::string& text = *va_arg(args, const std::string*);
            std::size_t length = text.size();
            if (length > longeststring) {
                // Its first 255 bytes, so that the record still unpacks with the same format.
                cut();
                debugprint("ERROR: bufpack: a string of %zu bytes is longer than 255; packed its "
                           "first 255\n",
                           length);
                length = longeststring;
            }
            unsigned char* p = take(1 + length);
            p[0] = static_cast<unsigned char>(length);
            std::memcpy(p + 1, text.data(), length);
            break;
        }
        case 'V':
            putlittle<4>(take(4), va_arg(args, unsigned int));
            break;
        case 'v':
            putlittle<2>(take(2), va_arg(args, unsigned int));
            break;
        default:
            // No argument is taken, so the following ones stay paired with their characters.
            cut();
            debugprint("ERROR: unknown pack format character\n");
            break;
        }
    }
    settle(out, next);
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
