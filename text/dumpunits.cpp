// Hex units of the memory dump: one unit, possibly cut short by the line's end, and a row.
#include "text/dumprow.h"
#include "text/hexpairs.h"
#include "text/text.h"

#include <cstring>

namespace {

unsigned value16(const unsigned char* p) {
    return p[0] | static_cast<unsigned>(p[1]) << 8;
}

// 2 x size characters for a unit of 1, 2 or 4 bytes, 0 for 8-byte units (shown empty).
std::size_t unitwidth(unsigned unitsize) {
    return unitsize < 3 ? std::size_t(2) << unitsize : 0;
}

} // namespace

std::string dumpunittext(const unsigned char* unit, std::size_t remaining, unsigned unitsize) {
    // A unit with no bytes left has nothing to show, and nothing is read.
    if (remaining == 0)
        return std::string();
    switch (unitsize & 3) {
    case 0:
        return stringformat("%02x", unit[0]);
    case 1:
        if (remaining == 1)
            return stringformat("__%02x", unit[0]);
        return stringformat("%04x", value16(unit));
    case 2:
        if (remaining == 1)
            return stringformat("______%02x", unit[0]);
        if (remaining == 2)
            return stringformat("____%04x", value16(unit));
        if (remaining == 3)
            return stringformat("__%02x%04x", unit[2], value16(unit));
        return stringformat("%08x", value16(unit) | value16(unit + 2) << 16);
    default:
        return std::string();
    }
}

std::size_t unitrowwidth(std::size_t units, unsigned unitsize) {
    return units == 0 ? 0 : units * (unitwidth(unitsize & 3) + 1) - 1;
}

char* writeunitrow(char* p, const unsigned char* data, std::size_t count, unsigned unitsize) {
    unitsize &= 3;
    const std::size_t size = std::size_t(1) << unitsize;
    const std::size_t units = (count + size - 1) / size;
    if (units == 0)
        return p;
    if (unitsize == 3) {
        // Every unit is empty text: only the blanks between them remain.
        std::memset(p, ' ', units - 1);
        return p + units - 1;
    }
    for (std::size_t offset = 0; offset < count; offset += size) {
        if (offset)
            *p++ = ' ';
        // The bytes that exist, most significant first, after one "_" per missing digit.
        std::size_t have = count - offset < size ? count - offset : size;
        for (std::size_t k = have; k < size; ++k) {
            *p++ = '_';
            *p++ = '_';
        }
        for (std::size_t k = have; k-- > 0;)
            p = writehexpair(p, data[offset + k]);
    }
    return p;
}

void appendunitrow(std::string& out, const unsigned char* data, std::size_t count,
                   unsigned unitsize) {
    const std::size_t size = std::size_t(1) << (unitsize & 3);
    std::size_t start = out.size();
    out.resize(start + unitrowwidth((count + size - 1) / size, unitsize));
    if (out.size() > start)
        writeunitrow(&out[start], data, count, unitsize);
}

std::string dumpunitrow(const unsigned char* data, std::size_t count, unsigned unitsize) {
    std::string row;
    appendunitrow(row, data, count, unitsize);
    return row;
}
