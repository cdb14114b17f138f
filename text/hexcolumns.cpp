// The unit and character columns of hex dump lines: a scalar path, SSE2 for the character
// column, and AVX2 (byte shuffles) for both.
#include "text/hexcolumns.h"

#include "text/hexdigits.h"
#include "text/hexpairs.h"
#include "text/simd.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace {

// Renders bytes as " xx" units and as a character column, writing straight into the caller's room
// through raw pointers. The functions at the end ask simdactive() on each call which path to take,
// and the paths give the same characters. The unit and character loops take whole blocks of 32 or
// 16 bytes and hand the remainder to the scalar functions, which go on at the advanced pointer.
// unitpieces is the shared core of the AVX2 unit code: it turns the 16 bytes of each lane into
// three pieces, which its callers put in order.
constexpr std::array<char, 256> printable = [] {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b >= 32 && b <= 126 ? static_cast<char>(b) : '.';
    return table;
}();

// Each unit takes three characters; with n = 0 nothing is written and p comes back unchanged.
// unitsavx2 also ends here, with the at most 15 bytes that its blocks leave over.
char* unitsscalar(char* p, const unsigned char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        *p++ = ' ';
        p = writehexpair(p, data[i]);
    }
    return p;
}

char* printablescalar(char* p, const unsigned char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        p[i] = printable[data[i]];
    return p + n;
}

// 16 units make 48 characters: three 16-byte pieces. Piece c takes its digits from the pairs
// of units 0-7 (`low`) and 8-15 (`high`); a shuffle index of 0x80 gives a zero byte, which the
// blanks fill.
struct piecemasks {
    // broadcast reads a row with an aligned load, so each row has to start on a 16-byte boundary.
    alignas(16) unsigned char low[3][16];
    alignas(16) unsigned char high[3][16];
    alignas(16) unsigned char blanks[3][16];
};

constexpr piecemasks masks = [] {
    piecemasks m{};
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 16; ++k) {
            // o is the position among the 48 characters and r the place within the unit: 0 for the
            // blank, 1 for the high digit, 2 for the low one. With c = 1 and k = 9, o is 25, unit
            // 8 and r 1, so digit is 16: the first digit of the second register, stored as index 0
            // in high.
            int o = 16 * c + k, unit = o / 3, r = o % 3;
            int digit = 2 * unit + r - 1;
            m.low[c][k] = r != 0 && digit < 16 ? static_cast<unsigned char>(digit) : 0x80;
            m.high[c][k] = r != 0 && digit >= 16 ? static_cast<unsigned char>(digit - 16) : 0x80;
            m.blanks[c][k] = r == 0 ? ' ' : 0;
        }
    }
    return m;
}();

SIMDSSE2 __m128i printable16(__m128i x) {
    // Bytes 32 to 126 land on the signed range -128 to -34.
    __m128i shifted = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x60)));
    // SSE2 compares bytes as signed values only, hence the shift. Byte 126 becomes -34 and is
    // kept; 127 becomes -33 and 31 becomes 127, so both turn into dots.
    __m128i keep = _mm_cmplt_epi8(shifted, _mm_set1_epi8(-33));
    return _mm_or_si128(_mm_and_si128(keep, x), _mm_andnot_si128(keep, _mm_set1_epi8('.')));
}

SIMDSSE2 char* printablesse2(char* p, const unsigned char* data, std::size_t n) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), printable16(x));
    }
    return printablescalar(p + i, data + i, n - i);
}

SIMDAVX2 char* printableavx2(char* p, const unsigned char* data, std::size_t n) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        __m256i shifted = _mm256_add_epi8(x, _mm256_set1_epi8(static_cast<char>(0x60)));
        // AVX2 has no less-than for bytes, so the test of printable16 is written with its operands
        // swapped.
        __m256i keep = _mm256_cmpgt_epi8(_mm256_set1_epi8(-33), shifted);
        __m256i out = _mm256_blendv_epi8(_mm256_set1_epi8('.'), x, keep);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), out);
    }
    if (i + 16 <= n) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), printable16(x));
        i += 16;
    }
    return printablescalar(p + i, data + i, n - i);
}

SIMDAVX2 __m256i broadcast(const unsigned char* mask) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(mask)));
}

// The three pieces of 16 units in each 128-bit lane of `x`.
struct pieces {
    __m256i a, b, c;
};

// Shuffles and unpacks stay within a 128-bit lane, so both lanes are worked on independently, and
// lane 1 of every piece belongs to bytes 16-31 of x. The callers have to bring the lanes into
// output order.
SIMDAVX2 pieces unitpieces(__m256i x) {
    // The sixteen lower-case digits in each lane.
    const __m256i digits =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hexdigits)));
    const __m256i nibble = _mm256_set1_epi8(15);
    // The shift works on 16-bit elements and moves bits of the neighbouring byte into the upper
    // half of a byte. The mask removes them, since a shuffle index with its top bit set would give
    // zero instead of a digit.
    __m256i high = _mm256_shuffle_epi8(digits, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
    __m256i low = _mm256_shuffle_epi8(digits, _mm256_and_si256(x, nibble));
    // Interleaving puts each high digit before its low one: bytes 0x1a 0x2b become "1a2b". pairs0
    // covers units 0-7 and pairs1 units 8-15, as the masks expect.
    __m256i pairs0 = _mm256_unpacklo_epi8(high, low);
    __m256i pairs1 = _mm256_unpackhi_epi8(high, low);
    pieces out;
    __m256i* piece[3] = {&out.a, &out.b, &out.c};
    // At each position exactly one of the three operands is non-zero, so OR merges them.
    for (int c = 0; c < 3; ++c)
        *piece[c] =
            _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(pairs0, broadcast(masks.low[c])),
                                            _mm256_shuffle_epi8(pairs1, broadcast(masks.high[c]))),
                            broadcast(masks.blanks[c]));
    return out;
}

SIMDAVX2 char* unitsavx2(char* p, const unsigned char* data, std::size_t n) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32, p += 96) {
        pieces u = unitpieces(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i)));
        // Lane 0 holds units 0-15, lane 1 units 16-31.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                            _mm256_permute2x128_si256(u.a, u.b, 0x20));
        // The output order is a, b, c of lane 0, then a, b, c of lane 1, so this middle store
        // straddles both: 0x30 takes the low lane of c and the high lane of a. 0x31 below takes
        // the two high lanes.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32),
                            _mm256_permute2x128_si256(u.c, u.a, 0x30));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 64),
                            _mm256_permute2x128_si256(u.b, u.c, 0x31));
    }
    if (i + 16 <= n) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // The upper lane is undefined after this cast, so only the low half of each piece is
        // stored.
        pieces u = unitpieces(_mm256_castsi128_si256(x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(u.a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm256_castsi256_si128(u.b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm256_castsi256_si128(u.c));
        i += 16;
        p += 48;
    }
    return unitsscalar(p, data + i, n - i);
}

// Lines of 16 one-byte units: address, units, two blanks, characters and "\n", 75 characters,
// two lines per step (one in each 128-bit lane).
SIMDAVX2 void lines16avx2(char* p, std::uint32_t address, const unsigned char* data,
                          std::size_t lines) {
    for (std::size_t i = 0; i + 2 <= lines; i += 2, p += 150, data += 32, address += 32) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
        pieces u = unitpieces(x);
        __m256i shifted = _mm256_add_epi8(x, _mm256_set1_epi8(static_cast<char>(0x60)));
        __m256i keep = _mm256_cmpgt_epi8(_mm256_set1_epi8(-33), shifted);
        __m256i chars = _mm256_blendv_epi8(_mm256_set1_epi8('.'), x, keep);
        // Within a line the address takes characters 0-7, the units 8-55, the blanks 56-57, the
        // character column 58-73 and the newline 74. The stores meet without overlapping, so their
        // order does not matter.
        char* line[2] = {p, p + 75};
        writehex32(line[0], address);
        writehex32(line[1], address + 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line[0] + 8), _mm256_castsi256_si128(u.a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line[0] + 24), _mm256_castsi256_si128(u.b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line[0] + 40), _mm256_castsi256_si128(u.c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line[0] + 58), _mm256_castsi256_si128(chars));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line[1] + 8), _mm256_extracti128_si256(u.a, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line[1] + 24),
                         _mm256_extracti128_si256(u.b, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line[1] + 40),
                         _mm256_extracti128_si256(u.c, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line[1] + 58),
                         _mm256_extracti128_si256(chars, 1));
        for (char* l : line) {
            l[56] = ' ';
            l[57] = ' ';
            l[74] = '\n';
        }
    }
}

} // namespace

std::size_t writehexlines16(char* p, std::uint32_t address, const unsigned char* data,
                            std::size_t lines) {
    if (simdactive() != simdlevel::avx2)
        return 0;
    // The loop writes lines in pairs, so 5 is cut to 4 and 1 to 0; hexdumpblock then writes the
    // odd line itself.
    lines &= ~std::size_t(1);
    lines16avx2(p, address, data, lines);
    return lines;
}

char* writehexunits8(char* p, const unsigned char* data, std::size_t n) {
    if (simdactive() == simdlevel::avx2)
        return unitsavx2(p, data, n);
    // SSE2 has no byte shuffle, which unitpieces depends on, so that level takes the scalar path
    // too.
    return unitsscalar(p, data, n);
}

char* writeprintable(char* p, const unsigned char* data, std::size_t n) {
    switch (simdactive()) {
    case simdlevel::avx2:
        return printableavx2(p, data, n);
    case simdlevel::sse2:
        return printablesse2(p, data, n);
    default:
        return printablescalar(p, data, n);
    }
}
