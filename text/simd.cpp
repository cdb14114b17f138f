// The vector level of the fast paths: detected on first use.
#include "text/simd.h"

#include <atomic>

namespace {

simdlevel detect() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return simdlevel::avx2;
    if (__builtin_cpu_supports("sse2"))
        return simdlevel::sse2;
    return simdlevel::none;
}

// -1 until the first query.
std::atomic<int> active{-1};

} // namespace

simdlevel simdsupported() {
    static const simdlevel supported = detect();
    return supported;
}

simdlevel simdactive() {
    int level = active.load(std::memory_order_relaxed);
    if (level < 0) {
        level = static_cast<int>(simdsupported());
        active.store(level, std::memory_order_relaxed);
    }
    return static_cast<simdlevel>(level);
}

void simdforce(simdlevel level) {
    int best = static_cast<int>(simdsupported());
    int wanted = static_cast<int>(level);
    active.store(wanted < best ? wanted : best, std::memory_order_relaxed);
}
