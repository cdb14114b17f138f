// hexdumpblock of a whole file in 16-byte lines, read and written as a dump tool does: the
// file named by DESKSNAP_BENCH_INPUT (bench/compare_hexdump.py sets it), the text to /dev/null.
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void BM_HexDumpBlockFile(benchmark::State& state) {
    const char* path = std::getenv("DESKSNAP_BENCH_INPUT");
    if (path == nullptr) {
        state.SkipWithError("DESKSNAP_BENCH_INPUT names no input file");
        return;
    }
    std::size_t total = 0;
    for (auto _ : state) {
        FILE* in = std::fopen(path, "rb");
        if (in == nullptr) {
            state.SkipWithError("the input file cannot be read");
            return;
        }
        std::vector<unsigned char> bytes;
        unsigned char buffer[1 << 16];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(in);
        std::string text = hexdumpblock(0, bytes.data(), static_cast<int>(bytes.size()), 1, 16);
        FILE* out = std::fopen("/dev/null", "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        total += bytes.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
}
BENCHMARK(BM_HexDumpBlockFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
