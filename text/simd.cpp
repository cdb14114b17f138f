// The vector level of the fast paths: detected on first use.
#include "text/simd.h"

namespace {

// Finds the processor's best vector level once and keeps the level in use in one atomic, which
// starts at that best and which forcing can lower but never raise above it.
simdlevel detect() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return simdlevel::avx2;
    if (__builtin_cpu_supports("sse2"))
        return simdlevel::sse2;
    return simdlevel::none;
}

} // namespace

std::atomic<int> simdcurrent{-1};

simdlevel simdsupported() {
    static const simdlevel supported = detect();
    return supported;
}

simdlevel simdstart() {
    simdlevel level = simdsupported();
    simdcurrent.store(static_cast<int>(level), std::memory_order_relaxed);
    return level;
}

void simdforce(simdlevel level) {
    // Levels are ordered by number: avx2 (2) wanted where sse2 (1) is best stores 1.
    int best = static_cast<int>(simdsupported());
    int wanted = static_cast<int>(level);
    simdcurrent.store(wanted < best ? wanted : best, std::memory_order_relaxed);
}
