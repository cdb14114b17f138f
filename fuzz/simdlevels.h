// Runs a check once at every vector level that the processor has, from plain code up.
#pragma once

#include "text/simd.h"

template <typename Check> void ateverylevel(Check check) {
    const simdlevel levels[] = {simdlevel::none, simdlevel::sse2, simdlevel::avx2};
    for (simdlevel level : levels) {
        if (static_cast<int>(level) > static_cast<int>(simdsupported()))
            break;
        simdforce(level);
        check();
    }
    simdforce(simdsupported());
}
