// Hex and character rendering.
#include "text/text.h"

#include <climits>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

const unsigned char four[] = {0x01, 0x02, 0x03, 0x04};

TEST(HexDump, UnitsOfOneTwoAndFourBytesReadLittleEndian) {
    struct {
        int count, unitsize;
        const char* want;
    } cases[] = {
        {4, 1, " 01 02 03 04"},   {2, 2, " 0201 0403"},     {1, 4, " 04030201"}, {0, 1, ""},
        {-1, 1, "hexdump-ERROR"}, {-1, 3, "hexdump-ERROR"}, {4, 3, ""},          {3, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexdump(four, c.count, c.unitsize), c.want) << c.count << " " << c.unitsize;
    const unsigned char odd[] = {0xff, 0xab, 0x10};
    EXPECT_EQ(hexdump(odd + 1, 1, 2), " 10ab"); // unaligned
}

TEST(HexDump, VectorShowsWholeUnitsOnly) {
    bytevector seven = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(hexdumpvector(seven, 4), " 04030201");
    EXPECT_EQ(hexdumpvector(bytevector(), 4), "");
    EXPECT_EQ(hexdumpvector(seven, 0), "");
    EXPECT_EQ(hexstring(bytevector{0x00, 0xab, 0xff}), "00abff");
    EXPECT_EQ(hexstring(bytevector()), "");
}

TEST(HexDump, AppendersAddToTheString) {
    std::string out = "x";
    appendhex8(out, four, 2);
    appendhex16(out, four, 1);
    appendhex32(out, four, 1);
    appendspaces(out, 2);
    appendprintable(out, reinterpret_cast<const unsigned char*>("a\tb"), 3);
    EXPECT_EQ(out, "x 01 02 0201 04030201  a.b");
    const unsigned char mixed[] = {0x41, 0x7F, 0x20, 0x0A, 0xFF, 0x7E};
    EXPECT_EQ(printablechars(mixed, 6), "A. ..~");
}

TEST(HexDumpBlock, LinesOfAddressUnitsAndCharacters) {
    const char* letters = "ABCDEFGHIJKLMNOPQRST";
    EXPECT_EQ(hexdumpblock(0x1000, letters, 20, 1, 16),
              "00001000 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50  ABCDEFGHIJKLMNOP\n"
              "00001010 51 52 53 54" +
                  std::string(36, ' ') + "  QRST" + std::string(12, ' ') + "\n");
    EXPECT_EQ(hexdumpblock(0, letters, 6, 2, 4),
              "00000000 4241 4443 4645" + std::string(5, ' ') + "  ABCDEF \n");
    // Lines after the first: the address moves on by the bytes of a line, not its units.
    EXPECT_EQ(hexdumpblock(0x100, letters, 20, 2, 4), "00000100 4241 4443 4645 4847  ABCDEFGH\n"
                                                      "00000108 4a49 4c4b 4e4d 504f  IJKLMNOP\n"
                                                      "00000110 5251 5453" +
                                                          std::string(10, ' ') + "  QRST" +
                                                          std::string(2, ' ') + "\n");
    EXPECT_EQ(hexdumpblock(0xfffffff8, letters, 20, 4, 2), "fffffff8 44434241 48474645  ABCDEFGH\n"
                                                           "00000000 4c4b4a49 504f4e4d  IJKLMNOP\n"
                                                           "00000008 54535251" +
                                                               std::string(9, ' ') + "  QRST" +
                                                               std::string(1, ' ') + "\n");
    EXPECT_EQ(hexdumpblock(0, letters, 0, 1, 16), "");
    EXPECT_EQ(hexdumpblock(0, letters, -5, 1, 16), "");
    EXPECT_EQ(hexdumpblock(0xfffffff8, letters, 16, 1, 8),
              "fffffff8 41 42 43 44 45 46 47 48  ABCDEFGH\n"
              "00000000 49 4a 4b 4c 4d 4e 4f 50  IJKLMNOP\n");
}

TEST(HexDumpBlock, OneByteLinesAllHaveTheSameLength) {
    unsigned char data[37];
    for (int i = 0; i < 37; ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    std::string text = hexdumpblock(0, data, 37, 1, 16);
    std::size_t start = 0, lines = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        EXPECT_EQ(end - start + 1, 75u);
        start = end + 1;
        ++lines;
    }
    EXPECT_EQ(lines, 3u);
}

TEST(HexDumpBlock, InputOutsideTheLimitsEndsWithinTheCount) {
    // A heap block of exactly the count, so that the sanitizer sees any read beyond it.
    struct {
        int count, unitsize, perline;
        const char* want;
    } cases[] = {
        {5, 2, 4, "00000000 0100 0302            ....  \n"},
        {1, 2, 4, ""},
        {3, 4, 1, ""},
        {4, 0, 4, ""},
        {4, -1, 4, ""},
        {4, 1, 0, ""},
        {4, 1, -3, ""},
        {6, 3, 2, "00000000  ......\n"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block(static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            block[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
        EXPECT_EQ(hexdumpblock(0, block.data(), c.count, c.unitsize, c.perline), c.want)
            << c.count << " " << c.unitsize << " " << c.perline;
    }
}

TEST(HexDumpBlock, AWidthBeyondAStringFailsAsTheStringDoes) {
    // One unit on a line of INT_MAX units is a line of about 8 GiB of padding. A 32-bit size
    // cannot hold it; the text fails as too large before a byte is written, instead of
    // building a line of a size cut to 32 bits.
    const unsigned char one[1] = {0x41};
    EXPECT_EQ(hexdumpblock(0, one, 1, 1, 1 << 20).size(), 4u * (1u << 20) + 11u);
    if (sizeof(std::size_t) > 4)
        GTEST_SKIP() << "a 64-bit string holds the line";
    EXPECT_THROW(hexdumpblock(0, one, 1, 1, INT_MAX), std::length_error);
    EXPECT_THROW(hexdumpblock(0, one, 1, 1, 1 << 30), std::length_error);
}

TEST(HexDumpBlock, ALargeResultIsThePiecesOfItsParts) {
    // A result of many megabytes (here about 19 MB) takes its room differently from a small
    // one; its text is still the small dumps of its parts, one after another, a short last
    // line included.
    std::vector<unsigned char> data((std::size_t(4) << 20) + 6);
    std::uint32_t state = 1;
    for (unsigned char& b : data) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(state >> 24);
    }
    const std::size_t part = std::size_t(1) << 18;
    std::string pieces;
    for (std::size_t at = 0; at < data.size(); at += part) {
        std::size_t n = data.size() - at < part ? data.size() - at : part;
        pieces += hexdumpblock(0x1000 + static_cast<std::uint32_t>(at), data.data() + at,
                               static_cast<int>(n), 1, 16);
    }
    std::string whole = hexdumpblock(0x1000, data.data(), static_cast<int>(data.size()), 1, 16);
    ASSERT_EQ(whole.size(), pieces.size());
    EXPECT_TRUE(whole == pieces);
}

} // namespace
