// Hex and character rendering of memory: unit lists, hex strings and the character column.
#include "text/hexunits.h"
#include "text/text.h"

namespace {

// Grows a string to its final length first, then lets the raw-pointer writers fill the new part in
// place. The appendhex functions differ only in unit size and meet in appendunits, which hexdump,
// and through it hexdumpvector, also uses; printablechars goes through appendprintable. Counts are
// signed, and the append functions treat zero or less as nothing to add.
const unsigned char* bytes(const void* data) {
    return static_cast<const unsigned char*>(data);
}

// Appends n units of `size` bytes, each " " and 2 x size digits.
void appendunits(std::string& out, const unsigned char* data, int n, int size) {
    if (n <= 0)
        return;
    // An offset is kept rather than a pointer, because resize may move the text. Two units of 4
    // bytes add 2 x 9 = 18 characters.
    std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(n) * static_cast<std::size_t>(2 * size + 1));
    writehexunits(&out[start], data, static_cast<std::size_t>(n), size);
}

// Room for n units of `size` bytes beyond what `out` holds, reserved first.
void appendhex(std::string& out, const void* data, int n, int size) {
    out.reserve(out.size() +
                static_cast<std::size_t>(2 * size + 1) * static_cast<std::size_t>(n > 0 ? n : 0));
    appendunits(out, bytes(data), n, size);
}

} // namespace

void appendhex8(std::string& out, const unsigned char* data, int n) {
    appendhex(out, data, n, 1);
}

void appendhex16(std::string& out, const void* data, int n) {
    appendhex(out, data, n, 2);
}

void appendhex32(std::string& out, const void* data, int n) {
    appendhex(out, data, n, 4);
}

void appendprintable(std::string& out, const unsigned char* data, int n) {
    if (n <= 0)
        return;
    std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(n));
    writeprintable(&out[start], data, static_cast<std::size_t>(n));
}

void appendspaces(std::string& out, int n) {
    if (n > 0)
        out.append(static_cast<std::size_t>(n), ' ');
}

std::string printablechars(const unsigned char* data, int n) {
    std::string out;
    out.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    appendprintable(out, data, n);
    return out;
}

std::string hexstring(const bytevector& v) {
    std::string out(2 * v.size(), '\0');
    char* p = out.empty() ? nullptr : &out[0];
    for (unsigned char b : v)
        p = writehexpair(p, b);
    return out;
}

// count is in units, not bytes, so data must hold count x unitsize bytes. A unit size other than
// 1, 2 or 4 gives an empty string.
std::string hexdump(const void* data, int count, int unitsize) {
    if (count < 0)
        return "hexdump-ERROR";
    std::string out;
    std::size_t n = static_cast<std::size_t>(count);
    out.reserve(unitsize == 1 ? n * 3 : unitsize == 2 ? n * 5 : n * 9);
    if (unitsize == 1 || unitsize == 2 || unitsize == 4)
        appendunits(out, bytes(data), count, unitsize);
    return out;
}

std::string hexdumpvector(const bytevector& v, unsigned unitsize) {
    // A unit size of 0 has no units to show.
    if (unitsize == 0)
        return std::string();
    // The division drops a partial last unit: 7 bytes in units of 2 give 3 units. Units beyond the
    // range of int are cut off.
    std::size_t units = v.size() / unitsize;
    int count = units > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(units);
    return hexdump(v.data(), count, static_cast<int>(unitsize));
}
