// Hex and character rendering, unit by unit.
#include "reference.h"

#include <cstdio>

namespace {

bool printable(unsigned char b) {
    return b >= 32 && b <= 126;
}

// Reads from the last byte down, so the first byte is the lowest: 34 12 gives " 1234". The size
// must be at most 4 to fit the value.
std::string unit(const unsigned char* p, int size) {
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | p[i];
    char text[16];
    std::snprintf(text, sizeof text, " %0*x", 2 * size, value);
    return text;
}

} // namespace

std::string plainprintablechars(const unsigned char* data, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += printable(data[i]) ? static_cast<char>(data[i]) : '.';
    return out;
}

std::string plainhexdump(const unsigned char* data, int count, int unitsize) {
    if (count < 0)
        return "hexdump-ERROR";
    std::string out;
    // Other unit sizes give an empty text rather than an error.
    if (unitsize == 1 || unitsize == 2 || unitsize == 4)
        for (int i = 0; i < count; ++i)
            out += unit(data + i * unitsize, unitsize);
    return out;
}

std::string plainhexdumpblock(std::uint32_t address, const unsigned char* data, int count,
                              int unitsize, int unitsperline) {
    std::string out;
    // Rejects a zero unit size before the division below, and a line width that could never
    // advance.
    if (unitsize < 1 || unitsperline < 1)
        return out;
    long long b = count;
    while (b > 0) {
        long long n = b / unitsize < unitsperline ? b / unitsize : unitsperline;
        // Bytes too few for a whole unit are left out: a count of 7 with units of 4 shows 4 bytes.
        // Without this exit b would stay at 3 forever.
        if (n == 0)
            break;
        char head[16];
        std::snprintf(head, sizeof head, "%08x", static_cast<unsigned>(address));
        std::string line = head;
        if (unitsize == 1 || unitsize == 2 || unitsize == 4)
            line += plainhexdump(data, static_cast<int>(n), unitsize);
        // Each missing unit leaves room for its digits and leading space, 9 columns for a unit of
        // 4 bytes, which keeps the character column in place.
        if (n < unitsperline)
            line.append(static_cast<std::size_t>((unitsperline - n) * (2 * unitsize + 1)), ' ');
        line += "  ";
        line += plainprintablechars(data, static_cast<int>(n * unitsize));
        if (n < unitsperline)
            line.append(static_cast<std::size_t>(unitsperline - n), ' ');
        out += line + "\n";
        b -= n * unitsize;
        // The address is 32 bits wide and wraps to zero past the top.
        address += static_cast<std::uint32_t>(n * unitsize);
        data += n * unitsize;
    }
    return out;
}
