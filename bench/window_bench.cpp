// The window report of our own desktop, and escapebytes in MB/s. Linux only: the desktop is the
// Linux layer's.
#ifndef _WIN32

#include "diag/diag.h"
#include "inspector/inspector.h"
#include "platform/posix/testhooks.h"
#include "text/text.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

// Counts every allocation of the program, so that a case can report its allocations.
namespace {
std::atomic<std::size_t> allocations{0};
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// The default array and nothrow forms of new end up here too, so vectors and strings are counted;
// new for over-aligned types does not.
void* operator new(std::size_t size) {
    // Relaxed order is enough: the count is a plain total, and no other data is published through
    // it.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form that compilers may call instead of the plain one; both must use free, since the
// memory came from malloc.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Receives the report and keeps only its size.
class countingsink : public debugsink {
  public:
    // Adds up over all iterations, so a reader divides by their number.
    void output(const char* text) override { bytes += std::char_traits<char>::length(text); }
    std::size_t bytes = 0;
};

// Property values that exercise each form: a number, a narrow text, a wide text, other bytes.
const char narrowvalue[] = "a narrow property text";
// 16-bit units, low byte first, with a zero unit at the end; spelled as bytes because wchar_t is
// 32 bits on Linux.
const unsigned char widevalue[] = {'w', 0, 'i', 0, 'd', 0, 'e', 0, 0, 0};
const unsigned char othervalue[16] = {1,   2, 3, 'x', 'y', '\n', 0x80, 0xff,
                                      'z', 0, 0, 0,   0,   0,    0,    0};

// 10 top-level windows with 9 children each, and 10 children below each of those: 1000
// windows, 3 properties each.
int builddesktop() {
    posixresetdesktop();
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.lpfnWndProc = DefWindowProcA;
    record.cbWndExtra = 8;
    record.cbClsExtra = 4;
    record.style = CS_GLOBALCLASS;
    record.lpszClassName = "benchclass";
    RegisterClassExA(&record);
    ATOM numberatom = GlobalAddAtomA("bench.number");
    const void* values[] = {narrowvalue, widevalue, othervalue};
    int made = 0;
    // The number property holds i, and the two others take neighbouring values in rotation: i = 4
    // gives widevalue to bench.text and othervalue to bench.other. The properties hold bare
    // pointers, which stay valid because the arrays are static.
    auto decorate = [&](HWND w, int i) {
        SetPropA(w, MAKEINTATOM(numberatom),
                 reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(i)));
        SetPropA(w, "bench.text", const_cast<void*>(values[i % 3]));
        SetPropA(w, "bench.other", const_cast<void*>(values[(i + 1) % 3]));
        ++made;
    };
    // Each top window brings 1 + 9 * (1 + 10) = 100 windows, so ten of them make 1000.
    for (int t = 0; t < 10; ++t) {
        HWND top = CreateWindowExA(0, "benchclass", "top window", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                   100, nullptr, nullptr, nullptr, nullptr);
        decorate(top, made);
        for (int c = 0; c < 9; ++c) {
            HWND child = CreateWindowExA(0, "benchclass", "child window", WS_CHILD, 0, 0, 50, 50,
                                         top, nullptr, nullptr, nullptr);
            decorate(child, made);
            for (int g = 0; g < 10; ++g) {
                HWND grand = CreateWindowExA(0, "benchclass", "", WS_CHILD, 0, 0, 10, 10, child,
                                             nullptr, nullptr, nullptr);
                decorate(grand, made);
            }
        }
    }
    return made;
}

void BM_WindowReport1000Windows(benchmark::State& state) {
    int windows = builddesktop();
    std::uint32_t savedflags = debugflags;
    countingsink sink;
    // Cleared before the sink is set, so that no output choice from earlier stays on during the
    // timing.
    debugflags = 0;
    debugsetsink(&sink);
    // Read after the desktop is built, so that its allocations stay out of the result.
    std::size_t before = allocations.load();
    for (auto _ : state)
        listwindows();
    std::size_t allocated = allocations.load() - before;
    // The sink is a local object and must be detached before this function returns; the saved
    // flags go back after that, so they have the last word.
    debugsetsink(nullptr);
    debugflags = savedflags;
    posixresetdesktop();
    double runs = static_cast<double>(state.iterations());
    state.counters["windows"] = windows;
    // Per iteration and per window: 50000 allocations in 5 iterations over 1000 windows give 10.
    state.counters["allocs/window"] = static_cast<double>(allocated) / runs / windows;
    state.counters["report_bytes"] = static_cast<double>(sink.bytes) / runs;
    // Seconds per window of the desktop (relisted descendants included in its cost).
    state.counters["time/window"] = benchmark::Counter(
        windows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WindowReport1000Windows)->Unit(benchmark::kMillisecond);

bytevector samplebytes(bool printable) {
    // The fixed seed gives the same bytes in every run, so results can be compared.
    std::mt19937 random(42);
    bytevector bytes(1 << 20);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(printable ? 32 + random() % 95 : random() % 256);
    return bytes;
}

// The first argument picks printable (32 to 126) or arbitrary bytes, the second is handed to
// escapebytes as its last parameter.
void BM_EscapeBytes(benchmark::State& state) {
    bytevector bytes = samplebytes(state.range(0) != 0);
    const std::string escapes = "\r\n\t\"'";
    for (auto _ : state) {
        std::string text = escapebytes(bytes, escapes, state.range(1) != 0);
        benchmark::DoNotOptimize(text.data());
    }
    // The rate counts input bytes, 1 MiB per iteration, not the longer escaped text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.SetLabel(std::string(state.range(0) ? "printable" : "random") +
                   (state.range(1) ? ", split" : ""));
}
BENCHMARK(BM_EscapeBytes)->Args({1, 0})->Args({0, 0})->Args({0, 1});

} // namespace

#endif
