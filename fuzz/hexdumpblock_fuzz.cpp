// hexdumpblock, hexdump and printablechars with arguments inside and outside their limits, at
// every vector level: each must end, read no byte beyond its count, and give the text of the
// plain reference.
#include "reference.h"
#include "simdlevels.h"
#include "text/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16)
        return 0;
    std::int32_t count, unitsize, perline;
    std::uint32_t address;
    std::memcpy(&count, data, 4);
    std::memcpy(&unitsize, data + 4, 4);
    std::memcpy(&perline, data + 8, 4);
    std::memcpy(&address, data + 12, 4);
    // A heap block of exactly the bytes given, so that the sanitizer sees any read beyond.
    std::vector<unsigned char> bytes(data + 16, data + size);
    // The count never exceeds the bytes given; sizes and line widths stay small enough that
    // the output of a legitimate call fits in memory. The common layout comes often.
    count = count % static_cast<std::int32_t>(bytes.size() + 1);
    unitsize = unitsize % 64;
    perline = (perline & 1) ? 16 : perline % 256;
    const int n = static_cast<int>(bytes.size());
    const std::string block = plainhexdumpblock(address, bytes.data(), count, unitsize, perline);
    const int units = unitsize > 0 ? n / unitsize : n;
    const std::string units1 = plainhexdump(bytes.data(), n, 1);
    const std::string unitsn = plainhexdump(bytes.data(), units, unitsize);
    const std::string chars = plainprintablechars(bytes.data(), n);
    ateverylevel([&] {
        if (hexdumpblock(address, bytes.data(), count, unitsize, perline) != block)
            std::abort();
        if (hexdump(bytes.data(), n, 1) != units1 ||
            hexdump(bytes.data(), units, unitsize) != unitsn)
            std::abort();
        if (printablechars(bytes.data(), n) != chars)
            std::abort();
    });
    return 0;
}
