// Hex and character rendering of memory.
#include "text/text.h"

#include <cstring>

namespace {

const char hexdigits[] = "0123456789abcdef";

// Appends " " and the 2 × size lower-case hex digits of a little-endian unit.
template <int size> void appendunits(std::string& out, const unsigned char* data, int n) {
    if (n <= 0)
        return;
    constexpr int width = 2 * size + 1;
    std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(n) * width);
    char* p = &out[start];
    for (int i = 0; i < n; ++i, data += size) {
        *p++ = ' ';
        for (int b = size - 1; b >= 0; --b) {
            *p++ = hexdigits[data[b] >> 4];
            *p++ = hexdigits[data[b] & 15];
        }
    }
}

const unsigned char* bytes(const void* data) {
    return static_cast<const unsigned char*>(data);
}

} // namespace

void appendhex8(std::string& out, const unsigned char* data, int n) {
    out.reserve(out.size() + 3 * static_cast<std::size_t>(n > 0 ? n : 0));
    appendunits<1>(out, data, n);
}

void appendhex16(std::string& out, const void* data, int n) {
    out.reserve(out.size() + 5 * static_cast<std::size_t>(n > 0 ? n : 0));
    appendunits<2>(out, bytes(data), n);
}

void appendhex32(std::string& out, const void* data, int n) {
    out.reserve(out.size() + 9 * static_cast<std::size_t>(n > 0 ? n : 0));
    appendunits<4>(out, bytes(data), n);
}

void appendprintable(std::string& out, const unsigned char* data, int n) {
    if (n <= 0)
        return;
    std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(n));
    char* p = &out[start];
    for (int i = 0; i < n; ++i)
        p[i] = data[i] >= 32 && data[i] <= 126 ? static_cast<char>(data[i]) : '.';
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
    for (std::size_t i = 0; i < v.size(); ++i) {
        out[2 * i] = hexdigits[v[i] >> 4];
        out[2 * i + 1] = hexdigits[v[i] & 15];
    }
    return out;
}

std::string hexdump(const void* data, int count, int unitsize) {
    if (count < 0)
        return "hexdump-ERROR";
    std::string out;
    std::size_t n = static_cast<std::size_t>(count);
    out.reserve(unitsize == 1 ? n * 3 : unitsize == 2 ? n * 5 : n * 9);
    if (unitsize == 1)
        appendunits<1>(out, bytes(data), count);
    else if (unitsize == 2)
        appendunits<2>(out, bytes(data), count);
    else if (unitsize == 4)
        appendunits<4>(out, bytes(data), count);
    return out;
}

std::string hexdumpvector(const bytevector& v, unsigned unitsize) {
    // A unit size of 0 has no units to show.
    if (unitsize == 0)
        return std::string();
    std::size_t units = v.size() / unitsize;
    int count = units > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(units);
    return hexdump(v.data(), count, static_cast<int>(unitsize));
}

std::string hexdumpblock(std::uint32_t address, const void* data, int count, int unitsize,
                         int unitsperline) {
    std::string out;
    // Outside the limits (no whole unit per line) nothing can be shown.
    if (count <= 0 || unitsize < 1 || unitsperline < 1)
        return out;
    const unsigned char* p = bytes(data);
    long long b = count;
    const long long u = unitsize;
    const long long perline = unitsperline;
    const long long c = u == 1 ? 4 : u == 2 ? 6 : 10;
    out.reserve(static_cast<std::size_t>((b / u / perline + 1) * (perline * c + 10)));
    while (b > 0) {
        long long n = b / u < perline ? b / u : perline;
        // Bytes that do not fill a whole unit are not shown, and the rendering ends.
        if (n == 0)
            break;
        std::size_t start = out.size();
        out.resize(start + 8);
        for (int i = 0; i < 8; ++i)
            out[start + static_cast<std::size_t>(i)] = hexdigits[(address >> (28 - 4 * i)) & 15];
        if (u == 1)
            appendunits<1>(out, p, static_cast<int>(n));
        else if (u == 2)
            appendunits<2>(out, p, static_cast<int>(n));
        else if (u == 4)
            appendunits<4>(out, p, static_cast<int>(n));
        if (n < perline)
            out.append(static_cast<std::size_t>((perline - n) * (2 * u + 1)), ' ');
        out.append("  ", 2);
        appendprintable(out, p, static_cast<int>(n * u));
        if (n < perline)
            out.append(static_cast<std::size_t>(perline - n), ' ');
        out.push_back('\n');
        b -= n * u;
        address += static_cast<std::uint32_t>(n * u);
        p += n * u;
    }
    return out;
}
