// Lower-case copies and comparison without case, for the ASCII letters alone.
#include "text/text.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// 'A' to 'Z' of eight bytes turned to 'a' to 'z'. On the low seven bits of each byte, adding
// 0x80 - 'A' sets the top bit from 'A' up and adding 0x80 - 'Z' - 1 from past 'Z' up, with no
// carry into the next byte; bytes from 128 up are left out.
std::uint64_t foldword(std::uint64_t w) {
    std::uint64_t low = w & ~highbits;
    std::uint64_t upper =
        (low + (0x80 - 'A') * lowbits) & ~(low + (0x80 - 'Z' - 1) * lowbits) & ~w & highbits;
    return w | (upper >> 2);
}

// True when eight bytes fold equal and hold no NUL, so that the walk goes past them.
bool wordpasses(const unsigned char* p, const unsigned char* q) {
    std::uint64_t x, y;
    std::memcpy(&x, p, 8);
    std::memcpy(&y, q, 8);
    bool nul = ((x - lowbits) & ~x & highbits) != 0;
    return !nul && foldword(x) == foldword(y);
}

#if defined(__SSE2__)
// The same for sixteen bytes: shifted so that the letters land on the 26 smallest signed
// values, one signed comparison picks them out.
__m128i foldletters(__m128i bytes) {
    __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - 'A')));
    __m128i upper = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
    return _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}

bool blockpasses(const unsigned char* p, const unsigned char* q) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i same = _mm_cmpeq_epi8(foldletters(x), foldletters(y));
    __m128i nul = _mm_cmpeq_epi8(x, _mm_setzero_si128());
    return _mm_movemask_epi8(_mm_andnot_si128(nul, same)) == 0xffff;
}
#endif

} // namespace

std::string lowercase(const std::string& text) {
    // Every byte, NULs included, comes through; only 'A' to 'Z' change.
    std::string lower(text);
    unsigned char* p = reinterpret_cast<unsigned char*>(&lower[0]);
    std::size_t n = lower.size();
    for (std::size_t i = 0; i < n; ++i)
        p[i] = foldletter(p[i]);
    return lower;
}

int comparenocase(const std::string& a, const std::string& b) {
    // The terminated forms: each walk ends at the first NUL, which compares as the smallest
    // byte, so a text that ends first sorts first.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b.c_str());
    // Blocks that lie inside both strings, fold equal and hold no NUL are passed over whole;
    // the first block that does not is settled byte by byte.
    std::size_t inside = a.size() < b.size() ? a.size() : b.size();
#if defined(__SSE2__)
    for (; inside >= 16 && blockpasses(p, q); inside -= 16, p += 16, q += 16) {
    }
#endif
    for (; inside >= 8 && wordpasses(p, q); inside -= 8, p += 8, q += 8) {
    }
    for (;; ++p, ++q) {
        unsigned char x = foldtable[*p];
        unsigned char y = foldtable[*q];
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}
