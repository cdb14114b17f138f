// hexdumpblock of a whole file in 16-byte lines, read and written as a dump tool does: the
// file named by DESKSNAP_BENCH_INPUT (bench/compare_hexdump.py sets it), the text to
// DESKSNAP_BENCH_OUTPUT or else /dev/null. Beside each case, the limit: the same reads and
// writes with the rendering replaced by a copy of text of the output's size.
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Input bytes per call in the streaming cases, a multiple of 16 so that lines stay whole.
constexpr std::size_t streamchunk = 64 << 10;

bool readinput(benchmark::State& state, std::vector<unsigned char>& bytes) {
    const char* path = std::getenv("DESKSNAP_BENCH_INPUT");
    FILE* in = path ? std::fopen(path, "rb") : nullptr;
    if (in == nullptr) {
        state.SkipWithError("DESKSNAP_BENCH_INPUT names no readable file");
        return false;
    }
    bytes.clear();
    unsigned char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(in);
    return true;
}

FILE* openoutput() {
    const char* path = std::getenv("DESKSNAP_BENCH_OUTPUT");
    return std::fopen(path ? path : "/dev/null", "wb");
}

std::string render(const std::vector<unsigned char>& bytes, std::size_t offset, std::size_t n) {
    return hexdumpblock(static_cast<std::uint32_t>(offset), bytes.data() + offset,
                        static_cast<int>(n), 1, 16);
}

// The text of the whole input, for the limit cases to copy.
const std::string& wholetext(benchmark::State& state) {
    static std::string text;
    static bool made = false;
    if (!made) {
        std::vector<unsigned char> bytes;
        if (!readinput(state, bytes))
            return text;
        text = render(bytes, 0, bytes.size());
        made = true;
    }
    return text;
}

// One call over the whole file; with `copy`, the text is copied from a finished one (the limit).
void wholefile(benchmark::State& state, bool copy) {
    static const std::string none;
    const std::string& finished = copy ? wholetext(state) : none;
    std::vector<unsigned char> bytes;
    std::size_t total = 0;
    for (auto _ : state) {
        if (!readinput(state, bytes))
            return;
        std::string text = copy ? std::string(finished) : render(bytes, 0, bytes.size());
        FILE* out = openoutput();
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        total += bytes.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
}

// One call per 64 KiB of input, each text written before the next is made.
void streamed(benchmark::State& state, bool copy) {
    static const std::string none;
    const std::string& finished = copy ? wholetext(state) : none;
    const std::size_t linesperchunk = streamchunk / 16;
    std::vector<unsigned char> bytes;
    std::size_t total = 0;
    for (auto _ : state) {
        if (!readinput(state, bytes))
            return;
        FILE* out = openoutput();
        for (std::size_t offset = 0; offset < bytes.size(); offset += streamchunk) {
            std::size_t n =
                bytes.size() - offset < streamchunk ? bytes.size() - offset : streamchunk;
            std::size_t at = offset / streamchunk * linesperchunk * 75;
            std::string text = copy ? finished.substr(at, n == streamchunk ? linesperchunk * 75
                                                                           : std::string::npos)
                                    : render(bytes, offset, n);
            std::fwrite(text.data(), 1, text.size(), out);
        }
        std::fclose(out);
        total += bytes.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
}

void BM_HexDumpBlockFile(benchmark::State& state) {
    wholefile(state, false);
}
BENCHMARK(BM_HexDumpBlockFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HexDumpBlockFileCopy(benchmark::State& state) {
    wholefile(state, true);
}
BENCHMARK(BM_HexDumpBlockFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HexDumpBlockStream(benchmark::State& state) {
    streamed(state, false);
}
BENCHMARK(BM_HexDumpBlockStream)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HexDumpBlockStreamCopy(benchmark::State& state) {
    streamed(state, true);
}
BENCHMARK(BM_HexDumpBlockStreamCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
