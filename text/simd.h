// Which vector instructions the fast paths use: the best that the processor has, chosen once
// at run time, or a lower level forced by a test so that every path runs on every target.
#pragma once

#include <atomic>

enum class simdlevel { none = 0, sse2 = 1, avx2 = 2 };

// The best level that this processor supports.
simdlevel simdsupported();
// The level in use, or -1 before the first query; read through simdactive.
extern std::atomic<int> simdcurrent;
// Sets simdcurrent to the supported level and returns it.
simdlevel simdstart();
// The level that the fast paths use now.
inline simdlevel simdactive() {
    int level = simdcurrent.load(std::memory_order_relaxed);
    return level >= 0 ? static_cast<simdlevel>(level) : simdstart();
}
// Uses `level`, lowered to what the processor supports. Not for use while other threads run
// the fast paths.
void simdforce(simdlevel level);

// Function attributes for the vector paths. On 32-bit x86 the stack may be aligned to 4 bytes
// only, so a vector function realigns it for its spills.
#if defined(__i386__)
#define SIMDALIGNSTACK __attribute__((force_align_arg_pointer))
#else
#define SIMDALIGNSTACK
#endif
#define SIMDSSE2 __attribute__((target("sse2"))) SIMDALIGNSTACK
#define SIMDAVX2 __attribute__((target("avx2"))) SIMDALIGNSTACK
