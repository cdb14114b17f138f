// The hex dump block: lines of address, hex units and character column. Whole lines are
// built in a stack block and appended to the result in large pieces.
#include "text/hexdumppages.h"
#include "text/hexunits.h"
#include "text/text.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// Lines are gathered here before they are appended; a longer line is built in the result.
constexpr std::size_t blocksize = 16384;
// A line of 16 one-byte units, with its "\n".
constexpr std::size_t line16 = 75;

struct layout {
    int unitsize;
    long long perline;
    std::size_t unitwidth; // 2 u + 1 characters
    bool shown;            // whether the unit size has an appender (1, 2 and 4)
};

// The length of a line of n units, counted in 64 bits: a wide layout (many units per line)
// outgrows a 32-bit size.
std::uint64_t linelength(const layout& l, long long n) {
    std::uint64_t units = l.shown ? static_cast<std::uint64_t>(n) * l.unitwidth : 0;
    std::uint64_t missing = static_cast<std::uint64_t>(l.perline - n);
    return 8 + units + missing * l.unitwidth + 2 + static_cast<std::uint64_t>(n) * l.unitsize +
           missing + 1;
}

// Writes the line of n units at p; returns the position after its "\n".
char* writeline(char* p, const layout& l, std::uint32_t address, const unsigned char* data,
                long long n) {
    p = writehex32(p, address);
    if (l.shown)
        p = writehexunits(p, data, static_cast<std::size_t>(n), l.unitsize);
    // A short line is filled to the width of the missing units, and the character column by
    // one blank per missing unit.
    std::size_t missing = static_cast<std::size_t>(l.perline - n);
    std::memset(p, ' ', missing * l.unitwidth + 2);
    p += missing * l.unitwidth + 2;
    p = writeprintable(p, data, static_cast<std::size_t>(n) * l.unitsize);
    std::memset(p, ' ', missing);
    p += missing;
    *p++ = '\n';
    return p;
}

} // namespace

std::string hexdumpblock(std::uint32_t address, const void* data, int count, int unitsize,
                         int unitsperline) {
    std::string out;
    // Outside the limits (no whole unit per line) nothing can be shown.
    if (count <= 0 || unitsize < 1 || unitsperline < 1)
        return out;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    long long b = count;
    const long long u = unitsize;
    const long long perline = unitsperline;
    const layout l = {unitsize, perline, static_cast<std::size_t>(2 * u + 1),
                      u == 1 || u == 2 || u == 4};
    // The exact size, so that the result is never moved while it grows. A text beyond what a
    // string can hold fails as the string itself would, before any size is cut to 32 bits.
    const long long units = b / u;
    const long long full = units / perline;
    const long long rest = units % perline;
    const std::uint64_t total = static_cast<std::uint64_t>(full) * linelength(l, perline) +
                                (rest > 0 ? linelength(l, rest) : 0);
    if (total > out.max_size())
        throw std::length_error("hexdumpblock: the text is too large for a string");
    out.reserve(static_cast<std::size_t>(total));
    readydumppages(&out[0], out.capacity());
    char block[blocksize];
    std::size_t used = 0;
    while (b > 0) {
        if (u == 1 && perline == 16 && b >= 32) {
            // Whole lines of the common layout, as many as the block holds, where a vector
            // path writes them.
            if (blocksize - used < 2 * line16) {
                out.append(block, used);
                used = 0;
            }
            std::size_t room = (blocksize - used) / line16;
            std::size_t want = static_cast<std::size_t>(b / 16);
            std::size_t lines =
                writehexlines16(block + used, address, p, want < room ? want : room);
            if (lines > 0) {
                used += lines * line16;
                b -= static_cast<long long>(lines) * 16;
                address += static_cast<std::uint32_t>(lines * 16);
                p += lines * 16;
                continue;
            }
        }
        long long n = b / u < perline ? b / u : perline;
        // Bytes that do not fill a whole unit are not shown, and the rendering ends.
        if (n == 0)
            break;
        std::size_t length = static_cast<std::size_t>(linelength(l, n));
        if (used + length > blocksize) {
            out.append(block, used);
            used = 0;
        }
        if (length > blocksize) {
            std::size_t start = out.size();
            out.resize(start + length);
            writeline(&out[start], l, address, p, n);
        } else {
            used = static_cast<std::size_t>(writeline(block + used, l, address, p, n) - block);
        }
        b -= n * u;
        address += static_cast<std::uint32_t>(n * u);
        p += n * u;
    }
    out.append(block, used);
    return out;
}
