// Lower-case copies and comparison without case, for the ASCII letters alone: eight bytes at
// a time in a 64-bit word, 16 with SSE2 and 32 with AVX2 where the processor has them.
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
    unsigned char fx = foldtable[x], fy = foldtable[y];
    return fx == fy ? 0 : fx < fy ? -1 : 1;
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
int comparewords(const unsigned char* p, const unsigned char* q, std::size_t m) {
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

// A bit for every byte of the 16 at p and q that folds unequal or is NUL in p.
SIMDSSE2 unsigned stopmask16(const unsigned char* p, const unsigned char* q) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i same = _mm_cmpeq_epi8(fold16(x), fold16(y));
    __m128i nul = _mm_cmpeq_epi8(x, _mm_setzero_si128());
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(nul, same))) ^ 0xffffu;
}

// 8 to 15 bytes inside both texts: two words of eight, the second ending at m, in one register.
SIMDSSE2 int comparewordssse2(const unsigned char* p, const unsigned char* q, std::size_t m) {
    const std::size_t last = m - 8;
    __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + last)));
    __m128i y = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + last)));
    __m128i same = _mm_cmpeq_epi8(fold16(x), fold16(y));
    __m128i nul = _mm_cmpeq_epi8(x, _mm_setzero_si128());
    unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(nul, same))) ^ 0xffffu;
    if (stop == 0)
        return order(p[m], q[m]);
    unsigned bit = static_cast<unsigned>(__builtin_ctz(stop));
    std::size_t k = bit < 8 ? bit : last + (bit - 8);
    return order(p[k], q[k]);
}

// Blocks of 16 over the m bytes inside both texts, the last one overlapping the one before;
// with no stop among them, the bytes at m settle it. m is at least 16.
SIMDSSE2 int comparesse2(const unsigned char* p, const unsigned char* q, std::size_t m) {
    for (std::size_t i = 0;; i += 16) {
        if (i + 16 > m)
            i = m - 16;
        if (unsigned stop = stopmask16(p + i, q + i)) {
            std::size_t k = i + static_cast<unsigned>(__builtin_ctz(stop));
            return order(p[k], q[k]);
        }
        if (i + 16 == m)
            return order(p[m], q[m]);
    }
}

SIMDAVX2 __m256i fold32(__m256i bytes) {
    __m256i shifted = _mm256_add_epi8(bytes, _mm256_set1_epi8(static_cast<char>(0x80 - 'A')));
    __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 26)), shifted);
    return _mm256_or_si256(bytes, _mm256_and_si256(upper, _mm256_set1_epi8(0x20)));
}

// All ones in the bytes of the 32 at p and q that fold equal and are not NUL in p.
SIMDAVX2 __m256i passes32(const unsigned char* p, const unsigned char* q) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    __m256i same = _mm256_cmpeq_epi8(fold32(x), fold32(y));
    return _mm256_andnot_si256(_mm256_cmpeq_epi8(x, _mm256_setzero_si256()), same);
}

// Pairs of 32-byte blocks while both pass, then single blocks over the rest of the m bytes
// inside both texts, the last one overlapping; with no stop among them, the bytes at m settle
// it. m is at least 32.
SIMDAVX2 int compareavx2(const unsigned char* p, const unsigned char* q, std::size_t m) {
    std::size_t i = 0;
    for (; i + 64 <= m; i += 64) {
        __m256i both = _mm256_and_si256(passes32(p + i, q + i), passes32(p + i + 32, q + i + 32));
        if (_mm256_movemask_epi8(both) != -1)
            break;
    }
    for (;; i += 32) {
        if (i == m)
            return order(p[m], q[m]);
        if (i + 32 > m)
            i = m - 32;
        unsigned stop = ~static_cast<unsigned>(_mm256_movemask_epi8(passes32(p + i, q + i)));
        if (stop) {
            std::size_t k = i + static_cast<unsigned>(__builtin_ctz(stop));
            return order(p[k], q[k]);
        }
    }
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

int comparenocase(const std::string& a, const std::string& b) {
    // The terminated forms: each walk ends at the first NUL, which compares as the smallest
    // byte, so a text that ends first sorts first. Both texts can be read up to and including
    // the shorter one's terminator, at m.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b.c_str());
    std::size_t m = a.size() < b.size() ? a.size() : b.size();
    simdlevel level = m < 8 ? simdlevel::none : simdactive();
    if (level == simdlevel::none)
        return comparewords(p, q, m);
    if (m < 16)
        return comparewordssse2(p, q, m);
    if (level == simdlevel::avx2 && m >= 32)
        return compareavx2(p, q, m);
    return comparesse2(p, q, m);
}
