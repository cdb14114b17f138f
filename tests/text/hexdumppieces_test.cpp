// The hex dump block handed on in pieces: together they are the text of hexdumpblock, each
// piece whole lines and at most 256 KiB (or one longer line), at every vector level, for texts
// smaller than a piece (which get room of their size only) and larger ones; the first piece
// that the writer refuses ends the dump.
#include "text/simd.h"
#include "text/text.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t piecelimit = std::size_t(256) << 10;

// Every byte value, printable and not side by side, with no two neighbouring lines alike.
std::vector<unsigned char> pattern(std::size_t size) {
    std::vector<unsigned char> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(i * 73 + i / 251);
    return data;
}

std::vector<std::string> piecesof(std::uint32_t address, const std::vector<unsigned char>& data,
                                  int unitsize, int perline) {
    std::vector<std::string> pieces;
    bool taken = hexdumpblockpieces(address, data.data(), static_cast<int>(data.size()), unitsize,
                                    perline, [&](const char* text, std::size_t size) {
                                        pieces.emplace_back(text, size);
                                        return true;
                                    });
    EXPECT_TRUE(taken);
    return pieces;
}

TEST(HexDumpPieces, ThePiecesAreTheBlockInWholeLinesAtEveryLevel) {
    const struct {
        int unitsize, perline;
        std::size_t count; // bytes
    } cases[] = {
        {1, 16, (std::size_t(1) << 20) + 5}, // the vector path, 19 pieces, a short last line
        {1, 16, 3494 * 16 * 2},              // ends where a piece of that path is full
        {1, 16, 3495 * 16 * 2},              // and where one of the plain path is
        {1, 16, 17},                         // one line and a short one: a single piece
        {1, 16, 33},                         // room of the text's size: two lines by vector
        {1, 16, 48},                         // and an odd count of whole lines
        {1, 16, 80},                         // five lines, the last beside four by vector
        {2, 8, 6},                           // one short line that is all its room
        {2, 8, (std::size_t(1) << 19) + 6},  // two-byte units, a short last line
        {1, 7, 300007},                      // a width the vector path leaves alone
        {4, 30000, 4 * 30000 * 2 + 8},       // lines of 390,011 characters, longer than a piece
        {4, 30000, 8},                       // one such line alone, a short one
        {4, 14000, 4 * 14000 * 3 + 4},       // 182,011: no two lines in one piece
        {3, 4, 3 * 4 * 30000 + 6},           // units without an appender: lines of bytes only
    };
    for (simdlevel level : {simdlevel::none, simdlevel::sse2, simdlevel::avx2}) {
        if (static_cast<int>(level) > static_cast<int>(simdsupported()))
            break;
        simdforce(level);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << static_cast<int>(level) << ", "
                                            << c.unitsize << " " << c.perline << " " << c.count);
            const std::vector<unsigned char> data = pattern(c.count);
            const std::uint32_t address = 0xfff00000u;
            const std::string whole = hexdumpblock(address, data.data(), static_cast<int>(c.count),
                                                   c.unitsize, c.perline);
            std::string joined;
            for (const std::string& piece : piecesof(address, data, c.unitsize, c.perline)) {
                ASSERT_FALSE(piece.empty());
                ASSERT_EQ(piece.back(), '\n') << "a piece ends mid-line";
                if (piece.size() > piecelimit) {
                    ASSERT_EQ(piece.find('\n'), piece.size() - 1) << "more than one long line";
                }
                joined += piece;
            }
            ASSERT_EQ(joined.size(), whole.size());
            EXPECT_TRUE(joined == whole);
        }
    }
    simdforce(simdsupported());
}

TEST(HexDumpPieces, TheFirstRefusedPieceEndsTheDump) {
    const std::vector<unsigned char> data = pattern(std::size_t(1) << 20);
    const int count = static_cast<int>(data.size());
    const std::size_t pieces = piecesof(0, data, 1, 16).size();
    ASSERT_GT(pieces, 3u);
    // Refused at the first, a middle and the last piece; long lines go through their own path.
    const struct {
        int perline;
        std::size_t refused;
    } cases[] = {{16, 1}, {16, 3}, {16, pieces}, {70000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perline << " " << c.refused);
        std::size_t calls = 0;
        bool taken =
            hexdumpblockpieces(0, data.data(), count, 1, c.perline,
                               [&](const char*, std::size_t) { return ++calls < c.refused; });
        EXPECT_FALSE(taken);
        EXPECT_EQ(calls, c.refused);
    }
}

TEST(HexDumpPieces, NothingToShowIsNoPieceAndTaken) {
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        int count, unitsize, perline;
    } cases[] = {{0, 1, 16}, {-8, 1, 16}, {8, 0, 16}, {8, 1, 0}, {1, 2, 4}, {3, 4, 1}};
    for (const auto& c : cases) {
        std::size_t calls = 0;
        EXPECT_TRUE(hexdumpblockpieces(0, bytes, c.count, c.unitsize, c.perline,
                                       [&](const char*, std::size_t) {
                                           ++calls;
                                           return true;
                                       }))
            << c.count << " " << c.unitsize << " " << c.perline;
        EXPECT_EQ(calls, 0u) << c.count << " " << c.unitsize << " " << c.perline;
    }
}

TEST(HexDumpPieces, AWidthBeyondAStringFailsAsTheBlockDoes) {
    const unsigned char one[1] = {0x41};
    std::size_t calls = 0;
    auto count = [&](const char*, std::size_t) { return ++calls > 0; };
    if (sizeof(std::size_t) > 4)
        GTEST_SKIP() << "a 64-bit string holds the line";
    EXPECT_THROW(hexdumpblockpieces(0, one, 1, 1, INT_MAX, count), std::length_error);
    EXPECT_THROW(hexdumpblockpieces(0, one, 1, 1, 1 << 30, count), std::length_error);
    EXPECT_EQ(calls, 0u);
}

} // namespace
