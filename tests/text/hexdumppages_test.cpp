// Large dump texts, whose memory is made ready before the lines are written: the text is the
// one that the lines make apart, for the first large text of the process and for later ones,
// and readying memory leaves its bytes as they were.
#include "text/hexdumppages.h"
#include "text/text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> pattern(std::size_t size) {
    std::vector<unsigned char> data(size);
    std::uint32_t x = 0x2468ace1;
    for (unsigned char& b : data) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(x >> 24);
    }
    return data;
}

// Beyond the size from which the pages of a text are readied (8 MiB).
constexpr std::size_t largesize = (std::size_t(9) << 20) + 5;
// Input whose text (75 characters per 16 bytes) is that large, with a short last line.
constexpr std::size_t largeinput = (std::size_t(2) << 20) + 5;

TEST(HexDumpPages, ALargeTextIsItsLinesMadeApartEveryTime) {
    const std::vector<unsigned char> data = pattern(largeinput);
    const std::uint32_t address = 0x7ffffff0;
    std::string apart;
    for (std::size_t at = 0; at < data.size(); at += 16) {
        int n = static_cast<int>(data.size() - at < 16 ? data.size() - at : 16);
        apart += hexdumpblock(address + static_cast<std::uint32_t>(at), &data[at], n, 1, 16);
    }
    // The first large text and a later one are readied differently.
    for (int time = 0; time < 3; ++time) {
        SCOPED_TRACE("large text " + std::to_string(time));
        std::string whole =
            hexdumpblock(address, data.data(), static_cast<int>(data.size()), 1, 16);
        ASSERT_EQ(whole.size(), apart.size());
        EXPECT_TRUE(whole == apart);
    }
}

TEST(HexDumpPages, ReadyingLeavesTheBytesAsTheyWere) {
    const std::vector<unsigned char> bytes = pattern(largesize);
    const std::string data(bytes.begin(), bytes.end());
    struct span {
        std::size_t offset, size;
    };
    // Small and large, page-aligned or not at either end.
    const span spans[] = {{0, 100}, {0, largesize}, {1, largesize - 1}, {4095, largesize - 8000}};
    for (const span& s : spans) {
        SCOPED_TRACE("offset " + std::to_string(s.offset) + ", size " + std::to_string(s.size));
        std::string text = data;
        for (int time = 0; time < 2; ++time)
            readydumppages(&text[s.offset], s.size);
        EXPECT_TRUE(text == data);
    }
}

} // namespace
