// The memory dump, line by line, with the texts that debugprint would hand to the sinks.
#include "reference.h"

#include <cstdio>

namespace {

const std::size_t limit = 16384;

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// Renders the unit at p, low byte first, when r bytes are left; r must be at least 1. Two
// underscores stand for each byte missing at the end, which would be the high digits: bytes 11 22
// 33 as a four-byte unit give "__332211".
std::string unittext(const unsigned char* p, std::size_t r, unsigned sizefield) {
    unsigned v16 = r >= 2 ? p[0] | p[1] << 8 : 0;
    switch (sizefield) {
    case 0:
        return hex(p[0], 2);
    case 1:
        return r == 1 ? "__" + hex(p[0], 2) : hex(v16, 4);
    case 2:
        if (r == 1)
            return "______" + hex(p[0], 2);
        if (r == 2)
            return "____" + hex(v16, 4);
        if (r == 3)
            return "__" + hex(p[2], 2) + hex(v16, 4);
        // The upper half becomes unsigned before the shift, since an int of 0x8000 or more would
        // overflow when moved up 16 bits.
        return hex(v16 | static_cast<unsigned>(p[2] | p[3] << 8) << 16, 8);
    default:
        return "";
    }
}

bool lineend(unsigned char b) {
    return b == 10 || b == 13 || b == 0;
}

// Renders one line and sets consumed to its length in bytes, which is at least 1 when len is, so
// the caller's loop moves on.
std::string escapedline(const unsigned char* p, std::size_t len, std::size_t& consumed) {
    std::string line;
    bool quoted = false;
    std::size_t i = 0;
    while (i < len) {
        unsigned char b = p[i];
        bool escape = b == 9 || b == 10 || b == 13 || b == '"' || b == '\\';
        if (escape || (b >= 32 && b <= 126)) {
            if (!quoted) {
                if (!line.empty())
                    line += ',';
                line += '"';
                quoted = true;
            }
            if (!escape)
                line += static_cast<char>(b);
            else
                line += b == 9     ? "\\t"
                        : b == 10  ? "\\n"
                        : b == 13  ? "\\r"
                        : b == '"' ? "\\\""
                                   : "\\\\";
        } else {
            if (quoted)
                line += '"';
            quoted = false;
            if (!line.empty())
                line += ',';
            line += hex(b, 2);
        }
        // The line ends only where a line end is followed by another kind of byte, so 13 10 'a'
        // breaks after the 10 and a CR LF pair stays together.
        if (i + 1 < len && lineend(b) && !lineend(p[i + 1])) {
            ++i;
            break;
        }
        ++i;
    }
    if (quoted)
        line += '"';
    consumed = i;
    return line;
}

// The zeros after the text are consumed but not returned, so the next line starts at a nonzero
// byte: "ab", two zeros and "c" give "ab" with 4 consumed.
std::string stringline(const unsigned char* p, std::size_t len, std::size_t& consumed) {
    std::size_t n = 0;
    while (n < len && p[n] != 0)
        ++n;
    std::size_t end = n;
    while (end < len && p[end] == 0)
        ++end;
    consumed = end;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// What debugprint hands on: the text cut at the limit and at its first NUL.
std::string bounded(const std::string& text) {
    // The newline is already part of the text, so a line longer than the limit loses it.
    std::string cut = text.substr(0, limit);
    return cut.substr(0, cut.find('\0'));
}

} // namespace

std::vector<std::string> plaindebughexdump(std::uint32_t address, const plainbytes& data,
                                           std::uint32_t flags) {
    std::vector<std::string> texts;
    // Bits 0-11 of flags hold the units per row, bits 12-13 the unit size as a power of two, and
    // bits 16-19 the mode.
    unsigned sizefield = (flags >> 12) & 3;
    std::size_t s = std::size_t(1) << sizefield;
    std::size_t units = flags & 0xfff;
    unsigned mode = (flags >> 16) & 15;
    bool textlines = mode == 3 || mode == 4;
    // Zero units would make L zero and the loop below endless; modes 3 and 4 set L themselves from
    // the bytes consumed.
    if (!textlines && units == 0)
        return texts;
    std::size_t L = s * units;
    // A unit takes 2 * s digits and a space, less the space after the last: 8 units of 2 bytes
    // fill 5 * 8 - 1 = 39 columns. Size field 3 prints no digits, which leaves only the spaces
    // between units.
    std::size_t fullrow = sizefield == 3 ? units - 1 : (2 * s + 1) * units - 1;
    std::string previous;
    bool inrun = false;
    for (std::size_t o = 0; o < data.size(); o += L) {
        std::size_t n = L < data.size() - o ? L : data.size() - o;
        const unsigned char* at = data.data() + o;
        std::string line;
        if (mode == 3)
            line = escapedline(at, data.size() - o, L);
        else if (mode == 4)
            line = stringline(at, data.size() - o, L);
        if (mode == 0 || mode == 1) {
            for (std::size_t k = 0; k < n; k += s) {
                if (k)
                    line += ' ';
                line += unittext(at + k, n - k, sizefield);
            }
            // Pads a short last row so that its characters line up with those of the rows above.
            if (n < L)
                line.resize(fullrow, ' ');
        }
        if (mode == 0 || mode == 2) {
            if (!line.empty())
                line += "  ";
            for (std::size_t k = 0; k < n; ++k)
                line += at[k] >= 32 && at[k] <= 126 ? static_cast<char>(at[k]) : '.';
            if (n < L)
                line.append(L - n, ' ');
        }
        // The address is not part of line yet; with it, no two rows would compare equal.
        if ((flags & 0x200000) && line == previous) {
            if (!inrun)
                texts.push_back("*\n");
            inrun = true;
        } else {
            inrun = false;
            if (flags & 0x100000)
                texts.push_back(
                    bounded(hex(static_cast<std::uint32_t>(address + o), 8) + ": " + line + "\n"));
            else
                texts.push_back(bounded(line + "\n"));
        }
        previous = line;
    }
    // When the dump ends inside a run, the end address shows how far the run went: three equal
    // rows of 16 bytes from 0x1000 end with "00001030: ".
    if (!(flags & 0x400000) && inrun)
        texts.push_back(hex(static_cast<std::uint32_t>(address + data.size()), 8) + ": \n");
    return texts;
}
