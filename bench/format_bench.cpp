// stringformat and debugprint against the C library's snprintf and against fmt::format, on the
// report's own line formats.
#include "diag/diag.h"
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unistd.h>
#ifdef DESKSNAP_HAVE_FMT
#include <fmt/format.h>
#endif

namespace {

const char* const windowline = "%*swin%02d  wnd%08lx : tid=%08lx pid=%08lx %s\n";
const char* const title = "'Untitled - Notepad'";

void BM_stringformat(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        std::string s =
            stringformat(windowline, 6, "", i++ % 100, 0x000100a4ul, 0x20ul, 0x1cul, title);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_stringformat);

void BM_snprintf_twopass(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        int k = i++ % 100;
        int n =
            std::snprintf(nullptr, 0, windowline, 6, "", k, 0x000100a4ul, 0x20ul, 0x1cul, title);
        std::string s(static_cast<std::size_t>(n), '\0');
        std::snprintf(&s[0], static_cast<std::size_t>(n) + 1, windowline, 6, "", k, 0x000100a4ul,
                      0x20ul, 0x1cul, title);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_snprintf_twopass);

#ifdef DESKSNAP_HAVE_FMT
void BM_fmt_format(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        std::string s = fmt::format("{:{}}win{:02d}  wnd{:08x} : tid={:08x} pid={:08x} {}\n", "", 6,
                                    i++ % 100, 0x000100a4ul, 0x20ul, 0x1cul, title);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_fmt_format);
#endif

void BM_stringformat_short(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        std::string s = stringformat("#%d", i++);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_stringformat_short);

void BM_snprintf_twopass_short(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        int k = i++;
        int n = std::snprintf(nullptr, 0, "#%d", k);
        std::string s(static_cast<std::size_t>(n), '\0');
        std::snprintf(&s[0], static_cast<std::size_t>(n) + 1, "#%d", k);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_snprintf_twopass_short);

// What a caller would write for a short text: one snprintf into a stack buffer, then the
// string.
void BM_snprintf_stack_short(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        char buffer[32];
        int n = std::snprintf(buffer, sizeof buffer, "#%d", i++);
        std::string s(buffer, static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_snprintf_stack_short);

// Standard output goes to /dev/null while the loop runs (the report itself is not timed).
struct silencedstdout {
    int saved;
    silencedstdout() {
        std::fflush(stdout);
        saved = dup(1);
        FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        std::fclose(null);
    }
    ~silencedstdout() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

void BM_debugprint_stdout(benchmark::State& state) {
    silencedstdout quiet;
    std::uint32_t saved = debugflags;
    debugflags = debugtostdout;
    int i = 0;
    for (auto _ : state)
        debugprint(windowline, 6, "", i++ % 100, 0x000100a4ul, 0x20ul, 0x1cul, title);
    debugflags = saved;
}
BENCHMARK(BM_debugprint_stdout);

void BM_snprintf_fputs_stdout(benchmark::State& state) {
    silencedstdout quiet;
    char buffer[16384];
    int i = 0;
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, windowline, 6, "", i++ % 100, 0x000100a4ul, 0x20ul,
                      0x1cul, title);
        std::fputs(buffer, stdout);
    }
}
BENCHMARK(BM_snprintf_fputs_stdout);

} // namespace
