// stringformat and debugprint against the C library's snprintf and against fmt::format, on the
// report's own line formats.
#include "diag/diag.h"
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <string>
#include <unistd.h>
#ifdef DESKSNAP_HAVE_FMT
#include <fmt/format.h>
#endif

namespace {

// The arguments must keep this order and these types: an int width and a text for %*s, an int,
// three unsigned longs, a text. Width 6 with an empty text makes six blanks, so number 7 begins "
// win07  wnd000100a4".
const char* const windowline = "%*swin%02d  wnd%08lx : tid=%08lx pid=%08lx %s\n";
const char* const title = "'Untitled - Notepad'";

void BM_stringformat(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        // The remainder holds the number to two digits, so every iteration makes a text of the
        // same length.
        std::string s =
            stringformat(windowline, 6, "", i++ % 100, 0x000100a4ul, 0x20ul, 0x1cul, title);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_stringformat);

void BM_snprintf_twopass(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        // Taken once, because both passes must format the same number.
        int k = i++ % 100;
        // With no buffer and size 0, snprintf writes nothing and returns the length the text
        // needs, without its terminator.
        int n =
            std::snprintf(nullptr, 0, windowline, 6, "", k, 0x000100a4ul, 0x20ul, 0x1cul, title);
        std::string s(static_cast<std::size_t>(n), '\0');
        // The size has room for the terminator, which falls on the string's own closing zero at
        // s[n].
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
        // The nested braces take the text first and its width second, the reverse of %*s, hence ""
        // before 6.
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
        // The number grows without a remainder here, so a second i++ in the other pass could
        // change the length: "#9" needs 2 characters, "#10" needs 3.
        int k = i++;
        int n = std::snprintf(nullptr, 0, "#%d", k);
        std::string s(static_cast<std::size_t>(n), '\0');
        std::snprintf(&s[0], static_cast<std::size_t>(n) + 1, "#%d", k);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_snprintf_twopass_short);

// The floating conversions, whose digits come from std::to_chars, against glibc's printf on
// the same values. The label says whether the two texts differ anywhere over the values.
const char* const floatline = "%.3f ms|%e|%g|%#.4a|%10.2Lf";
const double floatvalues[] = {0.0,           1.5,           3.14159265358979, 1e-7,
                              123456789.125, 6.02214076e23, -2.5e-300,        0.1};

std::string snprintftwopass(double v) {
    // The format has five conversions, so the value is passed five times. The last, %10.2Lf, reads
    // a long double, and a plain double there would be undefined behaviour.
    int n = std::snprintf(nullptr, 0, floatline, v, v, v, v, static_cast<long double>(v));
    std::string s(static_cast<std::size_t>(n), '\0');
    std::snprintf(&s[0], static_cast<std::size_t>(n) + 1, floatline, v, v, v, v,
                  static_cast<long double>(v));
    return s;
}

std::string stringformatfloats(double v) {
    return stringformat(floatline, v, v, v, v, static_cast<long double>(v));
}

// Runs ahead of the timed loop and only sets the label: a difference does not stop the case. After
// the first differing value the remaining ones are not formatted.
void labelfloatdifferences(benchmark::State& state) {
    bool same = true;
    for (double v : floatvalues)
        same = same && stringformatfloats(v) == snprintftwopass(v);
    state.SetLabel(same ? "same texts as snprintf" : "TEXTS DIFFER from snprintf");
}

void BM_stringformat_floats(benchmark::State& state) {
    labelfloatdifferences(state);
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through the eight values, index 8 wrapping to 0, so the time is an average over
        // easy and extreme numbers.
        std::string s = stringformatfloats(floatvalues[i++ % std::size(floatvalues)]);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_stringformat_floats);

void BM_snprintf_twopass_floats(benchmark::State& state) {
    labelfloatdifferences(state);
    std::size_t i = 0;
    for (auto _ : state) {
        std::string s = snprintftwopass(floatvalues[i++ % std::size(floatvalues)]);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_snprintf_twopass_floats);

// What a caller would write for a short text: one snprintf into a stack buffer, then the
// string.
void BM_snprintf_stack_short(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        char buffer[32];
        // 32 bytes hold any result: '#', at most 11 characters for a 32-bit int and the terminator
        // make 13. So n is the true length, never that of a cut text.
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
        // Text already buffered belongs to the real output and must leave before descriptor 1 is
        // redirected.
        std::fflush(stdout);
        // A second descriptor for the real output, which the destructor needs to put it back.
        saved = dup(1);
        FILE* null = std::fopen("/dev/null", "w");
        // Descriptor 1 now refers to /dev/null by itself, so the stream opened for it can be
        // closed at once.
        dup2(fileno(null), 1);
        std::fclose(null);
    }
    ~silencedstdout() {
        // The flush must come before the restore, or the last buffered lines of the loop would
        // appear in the real output.
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

void BM_debugprint_stdout(benchmark::State& state) {
    // Lives until the function returns, so standard output is back before anything is printed
    // after the case.
    silencedstdout quiet;
    std::uint32_t saved = debugflags;
    // Replaces all the flags, leaving standard output as the only one set; the old value is put
    // back after the loop, since the variable is global.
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
