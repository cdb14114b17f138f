// Runs of bytes that stand as themselves in an escaped rendering, byte by byte or 16 and 32 at
// a time.
#include "text/escapespans.h"

#include "text/simd.h"

#include <cstring>
#include <immintrin.h>

namespace {

// Stops at the first byte that f.stands refuses and touches nothing past n. It therefore serves
// both as the tail of the vector loops and as the whole search once they can no longer test every
// excluded byte.
std::size_t copyscalar(const spanfinder& f, char* p, const unsigned char* data, std::size_t n) {
    std::size_t i = 0;
    for (; i < n && f.stands[data[i]]; ++i)
        p[i] = static_cast<char>(data[i]);
    return i;
}

// A bit for every byte of the 16 at `data` that stands as itself.
SIMDSSE2 unsigned stands16(const spanfinder& f, const unsigned char* data) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    // Bytes 32 to 126 land on the signed range -128 to -34.
    __m128i shifted = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x60)));
    // SSE2 compares bytes only as signed, hence the shift: 0x20 becomes -128 and 0x7e becomes -34,
    // which pass, while 0x7f becomes -33, 0x80 becomes -32 and 0x1f becomes 127, which fail.
    __m128i ok = _mm_cmplt_epi8(shifted, _mm_set1_epi8(-33));
    __m128i out =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\\')));
    for (int k = 0; k < f.count; ++k)
        out = _mm_or_si128(out, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(f.excluded[k]))));
    // andnot inverts its first operand, so this is "in range and not in out". Bit k belongs to
    // byte k, and the bits above 15 are zero.
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(out, ok)));
}

SIMDSSE2 std::size_t copysse2(const spanfinder& f, char* p, const unsigned char* data,
                              std::size_t n) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        unsigned stands = stands16(f, data + i);
        // Stored before the mask is tested, so all 16 bytes are written even if the run ends at
        // the first; the caller overwrites the surplus.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
        // The lowest clear bit is the run's end: a mask of 0x0007 inverts to a number with three
        // trailing zeros, so three bytes stand.
        if (stands != 0xffff)
            return i + static_cast<unsigned>(__builtin_ctz(~stands));
    }
    return i + copyscalar(f, p + i, data + i, n - i);
}

// A bit for every byte of the 32 at `data` that stands as itself.
SIMDAVX2 unsigned stands32(const spanfinder& f, __m256i x) {
    __m256i shifted = _mm256_add_epi8(x, _mm256_set1_epi8(static_cast<char>(0x60)));
    // AVX2 offers only the greater-than compare, so the operands are swapped against the 16-byte
    // version.
    __m256i ok = _mm256_cmpgt_epi8(_mm256_set1_epi8(-33), shifted);
    __m256i out = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('"')),
                                  _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\\')));
    for (int k = 0; k < f.count; ++k)
        out = _mm256_or_si256(
            out, _mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(f.excluded[k]))));
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_andnot_si256(out, ok)));
}

SIMDAVX2 std::size_t copyavx2(const spanfinder& f, char* p, const unsigned char* data,
                              std::size_t n) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        unsigned stands = stands32(f, x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), x);
        // This test must come first: with all 32 bits set the inverted mask would be 0, for which
        // __builtin_ctz is undefined.
        if (stands != 0xffffffffu)
            return i + static_cast<unsigned>(__builtin_ctz(~stands));
    }
    // Fewer than 32 bytes remain: of 60, one step here takes 32, the SSE2 loop 16 and the scalar
    // loop 12.
    return i + copysse2(f, p + i, data + i, n - i);
}

} // namespace

void spanfinder::start() {
    for (int b = 0; b < 256; ++b)
        stands[b] = b >= 32 && b <= 126 && b != '"' && b != '\\';
    count = 0;
    vector = true;
}

// Needs start to have run. A byte that already does not stand returns early, so duplicates use up
// no slot in excluded.
void spanfinder::exclude(unsigned char b) {
    if (!stands[b])
        return;
    stands[b] = false;
    // Eight distinct bytes fit. A ninth is still marked in stands, so the scalar loop stays right,
    // but the vector code would miss it and is switched off.
    if (count < static_cast<int>(sizeof excluded))
        excluded[count++] = b;
    else
        vector = false;
}

std::size_t spanfinder::copy(char* p, const unsigned char* data, std::size_t n) const {
    if (vector) {
        switch (simdactive()) {
        case simdlevel::avx2:
            return copyavx2(*this, p, data, n);
        case simdlevel::sse2:
            return copysse2(*this, p, data, n);
        default:
            break;
        }
    }
    return copyscalar(*this, p, data, n);
}
