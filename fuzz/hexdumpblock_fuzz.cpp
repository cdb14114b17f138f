// hexdumpblock with arguments inside and outside its limits: it must end and read no byte
// beyond its count.
#include "text/text.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12)
        return 0;
    std::int32_t count, unitsize, perline;
    std::memcpy(&count, data, 4);
    std::memcpy(&unitsize, data + 4, 4);
    std::memcpy(&perline, data + 8, 4);
    std::vector<unsigned char> bytes(data + 12, data + size);
    // The count never exceeds the bytes given; sizes and line widths stay small enough that
    // the output of a legitimate call fits in memory.
    count = count % static_cast<std::int32_t>(bytes.size() + 1);
    unitsize = unitsize % 64;
    perline = perline % 256;
    std::string text = hexdumpblock(0x1000, bytes.data(), count, unitsize, perline);
    (void)text;
    return 0;
}
