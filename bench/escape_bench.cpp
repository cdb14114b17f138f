// escapebytes of 64 MiB with the inspector's escape set, printable bytes and random bytes, and
// beside each the limit: a copy of text of the output's size into a new string.
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

const std::string inspectorset = "\r\n\t\"'";

const bytevector& input(bool printable) {
    // Slot 0 holds the random bytes and slot 1 the printable ones; each is filled on first use and
    // then shared by the escaping case and its copy case.
    static bytevector made[2];
    bytevector& data = made[printable];
    if (data.empty()) {
        data.resize(64 << 20);
        std::uint32_t x = 0x2468ace1;
        for (unsigned char& b : data) {
            x = x * 1664525u + 1013904223u;
            // The remainder keeps printable bytes within 32 to 126: a top byte of 255 gives 255 %
            // 95 = 65, and 32 + 65 = 97, an 'a'.
            b = static_cast<unsigned char>(printable ? 32 + (x >> 24) % 95 : x >> 24);
        }
    }
    return data;
}

void escape(benchmark::State& state, bool printable, bool copy) {
    const bytevector& data = input(printable);
    // The copy case escapes once, ahead of the loop, so that only the allocation and the copy are
    // timed.
    const std::string finished = copy ? escapebytes(data, inspectorset, false) : std::string();
    for (auto _ : state) {
        std::string text = copy ? std::string(finished) : escapebytes(data, inspectorset, false);
        benchmark::DoNotOptimize(text.data());
    }
    // Both kinds of case count input bytes, not the length of the escaped text, so their rates
    // compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_EscapePrintable(benchmark::State& state) {
    escape(state, true, false);
}
BENCHMARK(BM_EscapePrintable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EscapePrintableCopy(benchmark::State& state) {
    escape(state, true, true);
}
BENCHMARK(BM_EscapePrintableCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EscapeRandom(benchmark::State& state) {
    escape(state, false, false);
}
BENCHMARK(BM_EscapeRandom)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EscapeRandomCopy(benchmark::State& state) {
    escape(state, false, true);
}
BENCHMARK(BM_EscapeRandomCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
