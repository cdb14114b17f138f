// Lines of hexdumpblock that are about as long as the room it gathers lines in: their length
// counts the character column in bytes, a unit of 2 or 4 bytes taking 2 or 4 characters, and
// each line comes out whole whichever side of that room it falls.
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One line as the block form gives it, built unit by unit: the address, each unit's value most
// significant byte first, the width of the missing units, two blanks, the character column of
// the line's bytes and a blank per missing unit.
std::string expectedline(std::uint32_t address, const unsigned char* data, int units, int size,
                         int perline) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", address);
    std::string line = text;
    for (int i = 0; i < units; ++i) {
        line += ' ';
        for (int k = size; k-- > 0;) {
            std::snprintf(text, sizeof text, "%02x", data[i * size + k]);
            line += text;
        }
    }
    line.append(static_cast<std::size_t>((perline - units) * (2 * size + 1)), ' ');
    line += "  ";
    for (int i = 0; i < units * size; ++i) {
        unsigned char c = data[i];
        line += c >= 32 && c <= 126 ? static_cast<char>(c) : '.';
    }
    line.append(static_cast<std::size_t>(perline - units), ' ');
    return line + "\n";
}

} // namespace

TEST(HexDumpBlock, LinesNearTheSizeOfItsRoomAreWritten) {
    const struct {
        int size, perline, count; // count in bytes
    } cases[] = {
        {4, 1500, 4 * 1500},          // 19,511 characters: longer than the room
        {4, 1500, 4 * 1500 + 8},      // and a short line after it
        {2, 2500, 2 * 2500},          // 17,511 characters
        {2, 2000, 2 * 2000 * 2},      // two lines of 14,011: the second does not fit behind
        {4, 1200, 4 * 1200 + 4 * 50}, // 15,611 and a short one that does not fit behind
        {1, 5000, 5000 * 3 + 7},      // one-byte units, four lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.perline << " " << c.count);
        std::vector<unsigned char> data(static_cast<std::size_t>(c.count));
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>(i * 37 + i / 256);
        std::string want;
        std::uint32_t address = 0x10000;
        for (int at = 0; at < c.count; at += c.size * c.perline) {
            int units = std::min(c.perline, (c.count - at) / c.size);
            want += expectedline(address + static_cast<std::uint32_t>(at), &data[at], units, c.size,
                                 c.perline);
        }
        std::string got = hexdumpblock(address, data.data(), c.count, c.size, c.perline);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want);
    }
}
