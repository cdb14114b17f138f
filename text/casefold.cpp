// Lower-case copies and comparison without case, for the ASCII letters alone: eight bytes at
// a time in a 64-bit word, 16 with SSE2 and 32 with AVX2 where the processor has them.
#include "text/casefold.h"
#include "text/simd.h"
#include "text/text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace {

constexpr unsigned char foldletter(unsigned char c) {
    return static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') < 26u ? 32 : 0));
}

constexpr std::array<unsigned char, 256> foldtable = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = foldletter(static_cast<unsigned char>(c));
    return table;
}();

constexpr std::uint64_t highbits = 0x8080808080808080ull;
constexpr std::uint64_t lowbits = 0x0101010101010101ull;

std::uint64_t load64(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// 'A' to 'Z' of eight bytes turned to 'a' to 'z'. On the low seven bits of each byte, adding
// 0x80 - 'A' sets the top bit from 'A' up and adding 0x80 - 'Z' - 1 from past 'Z' up, with no
// carry into the next byte; bytes from 128 up are left out.
std::uint64_t foldword(std::uint64_t w) {
    std::uint64_t low = w & ~highbits;
    std::uint64_t upper =
        (low + (0x80 - 'A') * lowbits) & ~(low + (0x80 - 'Z' - 1) * lowbits) & ~w & highbits;
    return w | (upper >> 2);
}

// The -1, 0 or 1 of two bytes at the position where the walk stops.
int order(unsigned char x, unsigned char y) {
    int fx = foldtable[x], fy = foldtable[y];
    return (fx > fy) - (fx < fy);
}

// Whether eight bytes fold equal and hold no NUL, so that the walk goes past them.
bool wordpasses(const unsigned char* p, const unsigned char* q) {
    std::uint64_t x = load64(p);
    bool nul = ((x - lowbits) & ~x & highbits) != 0;
    return !nul && foldword(x) == foldword(load64(q));
}

// Words of eight over the m bytes inside both texts, the last one overlapping the one before;
// with no stop among them, the bytes at m settle it. From the first word that does not pass,
// byte by byte up to the stop, which comes at m at the latest.
__attribute__((noinline)) int comparewords(const unsigned char* p, const unsigned char* q,
                                           std::size_t m) {
    std::size_t i = 0;
    if (m >= 8) {
        for (;; i += 8) {
            if (i + 8 > m)
                i = m - 8;
            if (!wordpasses(p + i, q + i))
                break;
            if (i + 8 == m)
                return order(p[m], q[m]);
        }
    }
    for (;; ++i)
        if (foldtable[p[i]] != foldtable[q[i]] || p[i] == 0)
            return order(p[i], q[i]);
}

SIMDSSE2 __m128i fold16(__m128i bytes) {
    // Shifted so that the letters land on the 26 smallest signed values.
    __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - 'A')));
    __m128i upper = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
    return _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}

// Zero in the bytes where x and y fold unequal or x is NUL, x elsewhere. Bytes that fold
// equal differ at most in the bit 0x20, and only when x is a letter of either case. Blocks
// combine with the unsigned minimum, which is zero wherever one of them is.
SIMDSSE2 __m128i passes16(__m128i x, __m128i y) {
    __m128i shifted = _mm_add_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)),
                                   _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
    __m128i letter = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
    __m128i apart =
        _mm_andnot_si128(_mm_and_si128(letter, _mm_set1_epi8(0x20)), _mm_xor_si128(x, y));
    return _mm_min_epu8(x, _mm_cmpeq_epi8(apart, _mm_setzero_si128()));
}

SIMDSSE2 __m128i passesat16(const unsigned char* p, const unsigned char* q) {
    return passes16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
}

// A bit for every byte where the walk stops.
SIMDSSE2 unsigned stopbits16(__m128i passes) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(passes, _mm_setzero_si128())));
}

// The first stop of the 32 bytes from `at`, in two blocks of 16, or the bytes at m.
SIMDSSE2 int settle32(const unsigned char* p, const unsigned char* q, std::size_t m, std::size_t at,
                      __m128i first, __m128i second) {
    unsigned stop = stopbits16(first) | stopbits16(second) << 16;
    if (stop == 0)
        return order(p[m], q[m]);
    std::size_t k = at + static_cast<unsigned>(__builtin_ctz(stop));
    return order(p[k], q[k]);
}

// 8 to 15 bytes inside both texts: two words of eight, the second ending at m, in one register.
SIMDSSE2 int comparewordssse2(const unsigned char* p, const unsigned char* q, std::size_t m) {
    const std::size_t last = m - 8;
    __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + last)));
    __m128i y = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + last)));
    unsigned stop = stopbits16(passes16(x, y));
    if (stop == 0)
        return order(p[m], q[m]);
    unsigned bit = static_cast<unsigned>(__builtin_ctz(stop));
    std::size_t k = bit < 8 ? bit : last + (bit - 8);
    return order(p[k], q[k]);
}

// Blocks of 16 over the m bytes inside both texts, two at a time, the last two ending at m and
// overlapping bytes that passed; with no stop among them, the bytes at m settle it. m is at
// least 16.
__attribute__((noinline)) SIMDSSE2 int comparesse2(const unsigned char* p, const unsigned char* q,
                                                   std::size_t m) {
    if (m < 32) {
        // The second block starts inside the first, which is searched first.
        __m128i first = passesat16(p, q), second = passesat16(p + m - 16, q + m - 16);
        unsigned stop = stopbits16(_mm_min_epu8(first, second));
        if (stop == 0)
            return order(p[m], q[m]);
        unsigned early = stopbits16(first);
        std::size_t k = early ? static_cast<unsigned>(__builtin_ctz(early))
                              : m - 16 + static_cast<unsigned>(__builtin_ctz(stopbits16(second)));
        return order(p[k], q[k]);
    }
    std::size_t i = 0;
    for (;; i += 32) {
        if (i + 32 > m)
            i = m - 32;
        __m128i first = passesat16(p + i, q + i), second = passesat16(p + i + 16, q + i + 16);
        if (stopbits16(_mm_min_epu8(first, second)) || i + 32 == m)
            return settle32(p, q, m, i, first, second);
    }
}

SIMDAVX2 __m256i fold32(__m256i bytes) {
    __m256i shifted = _mm256_add_epi8(bytes, _mm256_set1_epi8(static_cast<char>(0x80 - 'A')));
    __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 26)), shifted);
    return _mm256_or_si256(bytes, _mm256_and_si256(upper, _mm256_set1_epi8(0x20)));
}

// As passes16, for the 32 bytes at p and q.
SIMDAVX2 __m256i passes32(const unsigned char* p, const unsigned char* q) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    __m256i shifted = _mm256_add_epi8(_mm256_or_si256(x, _mm256_set1_epi8(0x20)),
                                      _mm256_set1_epi8(static_cast<char>(0x80 - 'a')));
    __m256i letter = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 26)), shifted);
    __m256i apart = _mm256_andnot_si256(_mm256_and_si256(letter, _mm256_set1_epi8(0x20)),
                                        _mm256_xor_si256(x, y));
    return _mm256_min_epu8(x, _mm256_cmpeq_epi8(apart, _mm256_setzero_si256()));
}

SIMDAVX2 std::uint32_t stopbits32(__m256i passes) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(passes, _mm256_setzero_si256())));
}

// The stops of the 64 bytes in two blocks of 32, one after the other.
SIMDAVX2 std::uint64_t stopbits64(__m256i first, __m256i second) {
    return stopbits32(first) | static_cast<std::uint64_t>(stopbits32(second)) << 32;
}

SIMDAVX2 int orderat(const unsigned char* p, const unsigned char* q, std::size_t at,
                     std::uint64_t stop) {
    std::size_t k = at + static_cast<unsigned>(__builtin_ctzll(stop));
    return order(p[k], q[k]);
}

// Groups of four 32-byte blocks over the m bytes inside both texts while all pass, then the
// rest in four blocks that end at m, overlapping bytes that passed; with no stop among them,
// the bytes at m settle it. m is at least 32.
__attribute__((noinline)) SIMDAVX2 int compareavx2(const unsigned char* p, const unsigned char* q,
                                                   std::size_t m) {
    if (m <= 64) {
        // The second block starts inside the first or right after it.
        const std::size_t last = m - 32;
        __m256i first = passes32(p, q), second = passes32(p + last, q + last);
        if (stopbits32(_mm256_min_epu8(first, second)) == 0)
            return order(p[m], q[m]);
        if (std::uint32_t early = stopbits32(first))
            return orderat(p, q, 0, early);
        return orderat(p, q, last, stopbits32(second));
    }
    std::size_t i = 0;
    __m256i a, b, c, d;
    for (;; i += 128) {
        if (i + 128 > m) {
            // The last group: two blocks from i, or from 0 if m is below 128, and two that
            // end at m; together they cover what is left.
            i = m < 128 ? 0 : m - 128;
            a = passes32(p + i, q + i);
            b = passes32(p + i + 32, q + i + 32);
            c = passes32(p + m - 64, q + m - 64);
            d = passes32(p + m - 32, q + m - 32);
            if (stopbits32(_mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d))) == 0)
                return order(p[m], q[m]);
            if (std::uint64_t stop = stopbits64(a, b))
                return orderat(p, q, i, stop);
            return orderat(p, q, m - 64, stopbits64(c, d));
        }
        a = passes32(p + i, q + i);
        b = passes32(p + i + 32, q + i + 32);
        c = passes32(p + i + 64, q + i + 64);
        d = passes32(p + i + 96, q + i + 96);
        if (stopbits32(_mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d))))
            break;
    }
    if (std::uint64_t stop = stopbits64(a, b))
        return orderat(p, q, i, stop);
    return orderat(p, q, i + 64, stopbits64(c, d));
}

// Folds n bytes in place. Folding twice changes nothing, so the last block may overlap the
// one before it.
void lowerwords(unsigned char* p, std::size_t n) {
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = foldtable[p[i]];
        return;
    }
    auto fold = [](unsigned char* at) {
        std::uint64_t w = foldword(load64(at));
        std::memcpy(at, &w, 8);
    };
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        fold(p + i);
    if (i < n)
        fold(p + n - 8);
}

SIMDSSE2 void fold16at(unsigned char* at) {
    __m128i* v = reinterpret_cast<__m128i*>(at);
    _mm_storeu_si128(v, fold16(_mm_loadu_si128(v)));
}

SIMDSSE2 void lowersse2(unsigned char* p, std::size_t n) {
    if (n < 16)
        return lowerwords(p, n);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        fold16at(p + i);
    if (i < n)
        fold16at(p + n - 16);
}

SIMDAVX2 void fold32at(unsigned char* at) {
    __m256i* v = reinterpret_cast<__m256i*>(at);
    _mm256_storeu_si256(v, fold32(_mm256_loadu_si256(v)));
}

SIMDAVX2 void loweravx2(unsigned char* p, std::size_t n) {
    if (n < 32)
        return lowersse2(p, n);
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        fold32at(p + i);
        fold32at(p + i + 32);
    }
    if (i + 32 <= n) {
        fold32at(p + i);
        i += 32;
    }
    if (i < n)
        fold32at(p + n - 32);
}

// The first comparison of the process: the level is found, then the comparison runs.
__attribute__((noinline)) int comparefirst(const unsigned char* p, const unsigned char* q,
                                           std::size_t m) {
    simdstart();
    return comparefolded(p, q, m);
}

} // namespace

std::string lowercase(const std::string& text) {
    // Every byte, NULs included, comes through; only 'A' to 'Z' change.
    std::string lower(text);
    if (lower.empty())
        return lower;
    unsigned char* p = reinterpret_cast<unsigned char*>(&lower[0]);
    switch (simdactive()) {
    case simdlevel::avx2:
        loweravx2(p, lower.size());
        break;
    case simdlevel::sse2:
        lowersse2(p, lower.size());
        break;
    default:
        lowerwords(p, lower.size());
        break;
    }
    return lower;
}

int comparefolded(const unsigned char* p, const unsigned char* q, std::size_t m) {
    if (m < 8)
        return comparewords(p, q, m);
    // The level straight from simdcurrent, so that finding it on the first call stays out of
    // this path and leaves it with no spills.
    int current = simdcurrent.load(std::memory_order_relaxed);
    if (current < 0)
        return comparefirst(p, q, m);
    simdlevel level = static_cast<simdlevel>(current);
    if (level == simdlevel::none)
        return comparewords(p, q, m);
    if (m < 16)
        return comparewordssse2(p, q, m);
    if (level == simdlevel::avx2 && m >= 32)
        return compareavx2(p, q, m);
    return comparesse2(p, q, m);
}

int comparenocase(const std::string& a, const std::string& b) {
    // The terminated forms: each walk ends at the first NUL, which compares as the smallest
    // byte, so a text that ends first sorts first. Both texts can be read up to and including
    // the shorter one's terminator, at m.
    std::size_t m = a.size() < b.size() ? a.size() : b.size();
    return comparefolded(reinterpret_cast<const unsigned char*>(a.c_str()),
                         reinterpret_cast<const unsigned char*>(b.c_str()), m);
}
