// The hex dump block: lines of address, hex units and character column. Whole lines are
// built in a room of their own and appended to the result, or handed to the caller's writer,
// in large pieces.
#include "text/hexdumppages.h"
#include "text/hexunits.h"
#include "text/text.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Lines are gathered here before they are appended; a longer line is built in the result.
constexpr std::size_t blocksize = 16384;
// The room of the piece form: whole lines handed on together, few enough calls to the writer
// for its own cost not to count, and small enough to stay in the cache between the render and
// the writer's read.
constexpr std::size_t piecesize = std::size_t(256) << 10;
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

// The length of the whole text of `count` bytes.
std::uint64_t textlength(const layout& l, long long count) {
    const long long units = count / l.unitsize;
    const long long full = units / l.perline;
    const long long rest = units % l.perline;
    return static_cast<std::uint64_t>(full) * linelength(l, l.perline) +
           (rest > 0 ? linelength(l, rest) : 0);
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

// Where the lines go. take() receives whole lines gathered in the room; a line longer than the
// room is written at roomforline(length) and handed on by tookline(). Each returns false to
// stop the rendering.
struct intostring {
    std::string& out;

    bool take(const char* text, std::size_t size) {
        out.append(text, size);
        return true;
    }
    char* roomforline(std::size_t length) {
        std::size_t start = out.size();
        out.resize(start + length);
        return &out[start];
    }
    bool tookline(std::size_t) { return true; }
};

struct intopieces {
    const std::function<bool(const char* text, std::size_t size)>& write;
    std::string line;

    bool take(const char* text, std::size_t size) { return size == 0 || write(text, size); }
    char* roomforline(std::size_t length) {
        line.resize(length);
        return &line[0];
    }
    bool tookline(std::size_t length) { return write(line.data(), length); }
};

// The limits of a block: outside them (no whole unit per line) nothing can be shown.
bool withinlimits(int count, int unitsize, int unitsperline) {
    return count > 0 && unitsize >= 1 && unitsperline >= 1;
}

layout layoutof(int unitsize, int unitsperline) {
    const long long u = unitsize;
    return {unitsize, unitsperline, static_cast<std::size_t>(2 * u + 1),
            u == 1 || u == 2 || u == 4};
}

// Renders the lines of `count` bytes in `room`, handing them to `out` whenever the room fills;
// returns false as soon as `out` stops it.
template <typename Out>
bool renderlines(std::uint32_t address, const unsigned char* p, long long count, const layout& l,
                 char* room, std::size_t roomsize, Out& out) {
    long long b = count;
    const long long u = l.unitsize;
    const long long perline = l.perline;
    std::size_t used = 0;
    while (b > 0) {
        if (u == 1 && perline == 16 && b >= 32) {
            // Whole lines of the common layout, as many as the room holds, where a vector
            // path writes them.
            if (roomsize - used < 2 * line16) {
                if (!out.take(room, used))
                    return false;
                used = 0;
            }
            std::size_t fits = (roomsize - used) / line16;
            std::size_t want = static_cast<std::size_t>(b / 16);
            std::size_t lines = writehexlines16(room + used, address, p, want < fits ? want : fits);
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
        if (used + length > roomsize) {
            if (!out.take(room, used))
                return false;
            used = 0;
        }
        if (length > roomsize) {
            writeline(out.roomforline(length), l, address, p, n);
            if (!out.tookline(length))
                return false;
        } else {
            used = static_cast<std::size_t>(writeline(room + used, l, address, p, n) - room);
        }
        b -= n * u;
        address += static_cast<std::uint32_t>(n * u);
        p += n * u;
    }
    return out.take(room, used);
}

} // namespace

std::string hexdumpblock(std::uint32_t address, const void* data, int count, int unitsize,
                         int unitsperline) {
    std::string out;
    if (!withinlimits(count, unitsize, unitsperline))
        return out;
    const layout l = layoutof(unitsize, unitsperline);
    // The exact size, so that the result is never moved while it grows. A text beyond what a
    // string can hold fails as the string itself would, before any size is cut to 32 bits.
    const std::uint64_t total = textlength(l, count);
    if (total > out.max_size())
        throw std::length_error("hexdumpblock: the text is too large for a string");
    out.reserve(static_cast<std::size_t>(total));
    readydumppages(&out[0], out.capacity());
    char block[blocksize];
    intostring into{out};
    renderlines(address, static_cast<const unsigned char*>(data), count, l, block, blocksize, into);
    return out;
}

bool hexdumpblockpieces(std::uint32_t address, const void* data, int count, int unitsize,
                        int unitsperline,
                        const std::function<bool(const char* text, std::size_t size)>& write) {
    if (!withinlimits(count, unitsize, unitsperline))
        return true;
    const layout l = layoutof(unitsize, unitsperline);
    // A line beyond what a string can hold fails as it does in hexdumpblock.
    const long long units = count / l.unitsize;
    if (linelength(l, units < l.perline ? units : l.perline) > std::string().max_size())
        throw std::length_error("hexdumpblock: the text is too large for a string");
    // A small text takes room of its own size only, so that many small dumps stay cheap.
    const std::uint64_t total = textlength(l, count);
    if (total == 0)
        return true;
    const std::size_t roomsize = total < piecesize ? static_cast<std::size_t>(total) : piecesize;
    std::unique_ptr<char[]> room(new char[roomsize]);
    intopieces into{write, std::string()};
    return renderlines(address, static_cast<const unsigned char*>(data), count, l, room.get(),
                       roomsize, into);
}
