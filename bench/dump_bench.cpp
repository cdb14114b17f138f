// The memory dump into a sink object that only counts, and its unit rows.
#include "diag/diag.h"

#include <benchmark/benchmark.h>

namespace {

// Walks every text it is handed without storing or printing it, so the timing holds the rendering
// plus one cheap pass over the output.
class countingsink : public debugsink {
  public:
    void output(const char* text) override {
        // The test is on the character before the step, so the terminator ends the loop uncounted:
        // "ab" adds 2.
        while (*text++)
            ++characters;
    }
    std::size_t characters = 0;
};

bytevector pattern(std::size_t size) {
    bytevector data(size);
    std::uint32_t x = 0x12345678;
    for (unsigned char& b : data) {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of a generator that wraps at 2^32 repeat after
        // short periods.
        b = static_cast<unsigned char>(x >> 24);
    }
    return data;
}

void dumpintosink(benchmark::State& state, dumpflags flags) {
    const bytevector data = pattern(1 << 20);
    std::uint32_t savedflags = debugflags;
    debugflags = 0;
    countingsink sink;
    debugsetsink(&sink);
    for (auto _ : state)
        debughexdump(0x10000, data, flags);
    // The sink is a local, so it must be unhooked before the return, or the registered pointer
    // would dangle.
    debugsetsink(nullptr);
    debugflags = savedflags;
    benchmark::DoNotOptimize(sink.characters);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_DumpHexCharsBytes(benchmark::State& state) {
    dumpintosink(state, dumphexchars | dumpaddress | 16);
}
BENCHMARK(BM_DumpHexCharsBytes);

void BM_DumpHexWords(benchmark::State& state) {
    // The shift binds tighter than |, so the 2 lands in the unit size field and the 8 stays in the
    // low bits.
    dumpintosink(state, dumphex | dumpaddress | 2u << dumpunitsizeshift | 8);
}
BENCHMARK(BM_DumpHexWords);

void BM_DumpEscapedText(benchmark::State& state) {
    dumpintosink(state, dumpescapedtext | dumpaddress);
}
BENCHMARK(BM_DumpEscapedText);

void BM_DumpUnitRow(benchmark::State& state) {
    const bytevector data = pattern(64);
    for (auto _ : state)
        benchmark::DoNotOptimize(dumpunitrow(data.data(), data.size(), 0));
}
BENCHMARK(BM_DumpUnitRow);

} // namespace
