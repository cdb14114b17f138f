// The vector paths of the renderers and of case folding, forced to each level that the
// processor has (plain code, SSE2, AVX2): lengths around the vector widths of 8, 16, 32 and 64
// bytes, starts at every offset from an aligned block, and the results of the plain path.
#include "diag/diag.h"
#include "support/capture.h"
#include "support/guardedmemory.h"
#include "text/casefold.h"
#include "text/simd.h"
#include "text/text.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const simdlevel everylevel[] = {simdlevel::none, simdlevel::sse2, simdlevel::avx2};

// Runs `check` at every level that this processor supports, then goes back to the best.
template <typename Check> void ateverylevel(Check check) {
    for (simdlevel level : everylevel) {
        if (static_cast<int>(level) > static_cast<int>(simdsupported()))
            break;
        simdforce(level);
        SCOPED_TRACE("vector level " + std::to_string(static_cast<int>(level)));
        check();
    }
    simdforce(simdsupported());
}

// Bytes of every value, in an order that puts letters, printable and other bytes side by side.
std::vector<unsigned char> mixedbytes(std::size_t n) {
    std::vector<unsigned char> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i * 73 + 41);
    return bytes;
}

std::string hexunit(unsigned char b) {
    char text[4];
    std::snprintf(text, sizeof text, " %02x", b);
    return text;
}

// Lengths around each vector width.
std::vector<std::size_t> lengths() {
    std::vector<std::size_t> all;
    for (std::size_t n = 0; n <= 70; ++n)
        all.push_back(n);
    for (std::size_t n : {95, 96, 97, 127, 128, 129, 255, 256, 257})
        all.push_back(n);
    return all;
}

TEST(VectorPaths, LevelsAreOrderedAndForcedWithinWhatIsSupported) {
    simdforce(simdlevel::avx2);
    EXPECT_EQ(simdactive(), simdsupported());
    simdforce(simdlevel::none);
    EXPECT_EQ(simdactive(), simdlevel::none);
    simdforce(simdsupported());
#if defined(__x86_64__)
    // SSE2 is part of the 64-bit instruction set.
    EXPECT_NE(simdsupported(), simdlevel::none);
#endif
}

TEST(VectorPaths, CharacterColumnAndUnitsAtEveryOffsetAndLength) {
    const std::vector<unsigned char> block = mixedbytes(300);
    ateverylevel([&] {
        for (std::size_t offset = 0; offset < 4; ++offset) {
            for (std::size_t n : lengths()) {
                const unsigned char* data = block.data() + offset;
                std::string chars, units;
                for (std::size_t i = 0; i < n; ++i) {
                    chars += data[i] >= 32 && data[i] <= 126 ? static_cast<char>(data[i]) : '.';
                    units += hexunit(data[i]);
                }
                int count = static_cast<int>(n);
                ASSERT_EQ(printablechars(data, count), chars) << offset << " " << n;
                ASSERT_EQ(hexdump(data, count, 1), units) << offset << " " << n;
            }
        }
    });
}

TEST(VectorPaths, BlockLinesOfSixteenUnitsAtEveryOffsetAndLength) {
    const std::vector<unsigned char> block = mixedbytes(300);
    ateverylevel([&] {
        for (std::size_t offset = 0; offset < 4; ++offset) {
            for (std::size_t n : lengths()) {
                const unsigned char* data = block.data() + offset;
                std::string want;
                for (std::size_t line = 0; line < n; line += 16) {
                    std::size_t k = n - line < 16 ? n - line : 16;
                    char address[16];
                    std::snprintf(address, sizeof address, "%08x",
                                  static_cast<unsigned>(0xfffffff0u + line));
                    want += address;
                    for (std::size_t i = 0; i < k; ++i)
                        want += hexunit(data[line + i]);
                    want += std::string(3 * (16 - k), ' ') + "  ";
                    for (std::size_t i = 0; i < k; ++i) {
                        unsigned char b = data[line + i];
                        want += b >= 32 && b <= 126 ? static_cast<char>(b) : '.';
                    }
                    want += std::string(16 - k, ' ') + "\n";
                }
                ASSERT_EQ(hexdumpblock(0xfffffff0u, data, static_cast<int>(n), 1, 16), want)
                    << offset << " " << n;
            }
        }
    });
}

TEST(VectorPaths, CaselessComparisonFindsEveryFirstDifference) {
    // Equal but for case up to a difference at `at`, or no difference; texts of each length.
    ateverylevel([&] {
        for (std::size_t n : lengths()) {
            std::string a(n, 'q'), b(n, 'Q');
            for (std::size_t i = 0; i < n; ++i) {
                a[i] = static_cast<char>('a' + i % 26);
                b[i] = static_cast<char>('A' + i % 26);
            }
            ASSERT_EQ(comparenocase(a, b), 0) << n;
            ASSERT_EQ(comparenocase(a, b + "x"), -1) << n;
            ASSERT_EQ(comparenocase(a + "x", b), 1) << n;
            for (std::size_t at = 0; at < n; ++at) {
                std::string c = b;
                c[at] = '_'; // sorts before every letter
                ASSERT_EQ(comparenocase(a, c), 1) << n << " " << at;
                ASSERT_EQ(comparenocase(c, a), -1) << n << " " << at;
                c[at] = '\0'; // the text ends here
                ASSERT_EQ(comparenocase(a, c), 1) << n << " " << at;
                std::string d = a;
                d[at] = '\0';
                ASSERT_EQ(comparenocase(d, c), 0) << n << " " << at;
            }
        }
    });
}

// The plain order of two bytes after folding 'A' to 'Z'.
int plainorder(unsigned char x, unsigned char y) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    return fold(x) < fold(y) ? -1 : fold(x) > fold(y) ? 1 : 0;
}

TEST(VectorPaths, CaselessComparisonOfEveryPairOfBytes) {
    // Every pair of byte values at one position of equal texts, in the plain, the word, the
    // 16-byte and the 32-byte stretches; bytes that differ only in the bit 0x20 but are no
    // letters ('@' and '`', '[' and '{', 0xc1 and 0xe1) must not pass as equal.
    ateverylevel([&] {
        for (std::size_t at : {2, 9, 21, 40, 100}) {
            std::string a(at + 20, 'k'), b(at + 20, 'K');
            for (int x = 0; x < 256; ++x)
                for (int y = 0; y < 256; ++y) {
                    a[at] = static_cast<char>(x);
                    b[at] = static_cast<char>(y);
                    int want =
                        plainorder(static_cast<unsigned char>(x), static_cast<unsigned char>(y));
                    ASSERT_EQ(comparenocase(a, b), want) << at << " " << x << " " << y;
                }
        }
    });
}

TEST(VectorPaths, CaselessComparisonReadsNothingPastTheTerminators) {
    // Texts whose terminators are the last readable bytes before a page that cannot be read:
    // a read past either one faults. The second text is longer or as long, and only its bytes
    // up to the first one's length and one more are readable. A difference at each position,
    // or none.
    guardedmemory first, second;
    ateverylevel([&] {
        for (std::size_t n : lengths()) {
            std::string a(n, 'q');
            for (std::size_t i = 0; i < n; ++i)
                a[i] = static_cast<char>('a' + i % 26);
            for (std::size_t extra : {0, 1, 7, 33}) {
                std::string b(n + extra, 'X');
                for (std::size_t i = 0; i < n; ++i)
                    b[i] = static_cast<char>('A' + i % 26);
                const int ends = extra == 0 ? 0 : -1;
                for (std::size_t at = 0; at <= n; ++at) {
                    std::string c = b;
                    if (at < n)
                        c[at] = '_';
                    const int want = at < n ? 1 : ends;
                    const unsigned char* p = first.atedge(a + '\0');
                    const unsigned char* q = second.atedge((c + '\0').substr(0, n + 1));
                    ASSERT_EQ(comparefolded(p, q, n), want) << n << " " << extra << " " << at;
                    ASSERT_EQ(comparefolded(q, p, n), -want) << n << " " << extra << " " << at;
                }
            }
        }
    });
}

TEST(VectorPaths, LowerCaseOfEveryLength) {
    ateverylevel([&] {
        for (std::size_t n : lengths()) {
            std::vector<unsigned char> bytes = mixedbytes(n);
            std::string text(bytes.begin(), bytes.end()), want = text;
            for (char& c : want)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c + 32);
            ASSERT_EQ(lowercase(text), want) << n;
        }
    });
}

TEST(VectorPaths, EscapedRunsEndAtTheFirstByteThatDoesNotStandForItself) {
    // A run of n plain bytes, then a byte that ends it: each kind of end, at each length.
    struct ending {
        unsigned char byte;
        const char* text;
    } endings[] = {{0x01, "\",01"},   {'"', "\\\"\""}, {'\\', "\\\\\""},
                   {'\'', "\\x27\""}, {0x7f, "\",7f"}, {0xff, "\",ff"}};
    ateverylevel([&] {
        for (std::size_t n : lengths()) {
            bytevector run;
            std::string plain;
            for (std::size_t i = 0; i < n; ++i) {
                unsigned char b = static_cast<unsigned char>('0' + i % 40); // '0' to 'W'
                run.push_back(b);
                plain += static_cast<char>(b);
            }
            for (const ending& e : endings) {
                bytevector bytes = run;
                bytes.push_back(e.byte);
                bytes.push_back('z');
                std::string want =
                    n == 0 && e.text[0] == '"' ? std::string(e.text + 2) : "\"" + plain + e.text;
                if (e.text[0] == '"')
                    want += ",\"z\"";
                else
                    want.insert(want.size() - 1, "z");
                ASSERT_EQ(escapebytes(bytes, "'", false), want) << n << " " << int(e.byte);
            }
        }
    });
}

TEST(VectorPaths, DumpLinesAreTheSameAtEveryLevel) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    const std::vector<unsigned char> block = mixedbytes(300);
    std::vector<std::vector<std::string>> dumps;
    for (simdlevel level : everylevel) {
        if (static_cast<int>(level) > static_cast<int>(simdsupported()))
            break;
        simdforce(level);
        sink.texts.clear();
        for (std::size_t n : {15, 16, 17, 31, 32, 33, 64, 65, 257})
            debughexdump(0x100, bytevector(block.begin() + 1, block.begin() + 1 + n),
                         dumphexchars | dumpaddress | 16);
        dumps.push_back(sink.texts);
    }
    simdforce(simdsupported());
    debugsetsink(nullptr);
    for (const auto& dump : dumps)
        EXPECT_EQ(dump, dumps.front());
    ASSERT_FALSE(dumps.front().empty());
    EXPECT_EQ(dumps.front().front().substr(0, 10), "00000100: ");
}

} // namespace
