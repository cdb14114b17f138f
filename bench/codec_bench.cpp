// The byte buffer codec: a record "CvVS" packed and unpacked, per record and a million times
// (the figures that bench/compare_codec.py reads), and the same record written and read with a
// hand-written loop of the writers and readers. Both sides make the same result: the same
// bytes, or the same slots with a new string for 'S'; a case whose two sides differ fails.
#include "codec/codec.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

const std::string ab = "ab";
constexpr int million = 1000000;

void packrecord(bytevector& out) {
    out.clear();
    bufpack(out, "CvVS", 255u, 0x2345u, 0x11223344u, &ab);
}

void writerecord(bytevector& out) {
    out.clear();
    bufput8(out, 255);
    bufput16le(out, 0x2345);
    bufput32le(out, 0x11223344);
    bufput8(out, static_cast<std::uint8_t>(ab.size()));
    bufputstring(out, ab);
}

bufvalues readslots(const bytevector& packed) {
    bufvalues values;
    values.reserve(4);
    bytevector::const_iterator cursor = packed.begin();
    values.push_back(bufget8(cursor));
    values.push_back(bufget16le(cursor));
    values.push_back(bufget32le(cursor));
    std::size_t length = bufget8(cursor);
    values.push_back(reinterpret_cast<std::uintptr_t>(bufgetstring(cursor, length)));
    return values;
}

// The integer slots and the string's length, summed; the string is deleted.
std::uintptr_t consume(const bufvalues& values) {
    auto* text = reinterpret_cast<std::string*>(values[3]);
    std::uintptr_t sum = values[0] + values[1] + values[2] + text->size();
    delete text;
    return sum;
}

std::uintptr_t unpackrecord(const bytevector& packed) {
    return consume(bufunpack(packed, "CvVS"));
}

std::uintptr_t readrecord(const bytevector& packed) {
    return consume(readslots(packed));
}

bytevector packedrecord() {
    bytevector packed;
    packrecord(packed);
    return packed;
}

// Whether both sides make the same result; when not, the case says how they differ.
bool sameresults(benchmark::State& state) {
    bytevector packed, written;
    packrecord(packed);
    writerecord(written);
    if (packed != written) {
        state.SkipWithError("bufpack and the writers give different bytes");
        return false;
    }
    bufvalues a = bufunpack(packed, "CvVS"), b = readslots(packed);
    auto* x = reinterpret_cast<std::string*>(a[3]);
    auto* y = reinterpret_cast<std::string*>(b[3]);
    bool same = a.size() == b.size() && std::equal(a.begin(), a.begin() + 3, b.begin()) && *x == *y;
    delete x;
    delete y;
    if (!same)
        state.SkipWithError("bufunpack and the readers give different slots");
    return same;
}

void CodecPack(benchmark::State& state) {
    if (!sameresults(state))
        return;
    bytevector out;
    for (auto _ : state) {
        packrecord(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CodecPack);

void CodecWriters(benchmark::State& state) {
    if (!sameresults(state))
        return;
    bytevector out;
    for (auto _ : state) {
        writerecord(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CodecWriters);

void CodecUnpack(benchmark::State& state) {
    if (!sameresults(state))
        return;
    const bytevector packed = packedrecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(unpackrecord(packed));
}
BENCHMARK(CodecUnpack);

void CodecReaders(benchmark::State& state) {
    if (!sameresults(state))
        return;
    const bytevector packed = packedrecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(readrecord(packed));
}
BENCHMARK(CodecReaders);

// A million records per iteration, into one reused buffer.
void CodecMillionPack(benchmark::State& state) {
    if (!sameresults(state))
        return;
    bytevector out;
    for (auto _ : state) {
        for (int i = 0; i < million; ++i) {
            packrecord(out);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(CodecMillionPack)->Unit(benchmark::kMillisecond);

void CodecMillionWriters(benchmark::State& state) {
    if (!sameresults(state))
        return;
    bytevector out;
    for (auto _ : state) {
        for (int i = 0; i < million; ++i) {
            writerecord(out);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(CodecMillionWriters)->Unit(benchmark::kMillisecond);

void CodecMillionUnpack(benchmark::State& state) {
    if (!sameresults(state))
        return;
    const bytevector packed = packedrecord();
    for (auto _ : state) {
        for (int i = 0; i < million; ++i)
            benchmark::DoNotOptimize(unpackrecord(packed));
    }
}
BENCHMARK(CodecMillionUnpack)->Unit(benchmark::kMillisecond);

void CodecMillionReaders(benchmark::State& state) {
    if (!sameresults(state))
        return;
    const bytevector packed = packedrecord();
    for (auto _ : state) {
        for (int i = 0; i < million; ++i)
            benchmark::DoNotOptimize(readrecord(packed));
    }
}
BENCHMARK(CodecMillionReaders)->Unit(benchmark::kMillisecond);

} // namespace
