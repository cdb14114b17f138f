// The byte buffer codec: a record "CvVS" packed and unpacked, per record and a million times
// (the figures that bench/compare_codec.py reads), and the same record written and read with a
// hand-written loop of the writers and readers.
#include "codec/codec.h"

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

std::uintptr_t unpackrecord(const bytevector& packed) {
    bufvalues values = bufunpack(packed, "CvVS");
    std::uintptr_t sum = values[0] + values[1] + values[2];
    delete reinterpret_cast<std::string*>(values[3]);
    return sum;
}

std::uintptr_t readrecord(const bytevector& packed) {
    bytevector::const_iterator cursor = packed.begin();
    std::uintptr_t sum = bufget8(cursor);
    sum += bufget16le(cursor);
    sum += bufget32le(cursor);
    std::string* text = bufgetstring(cursor, bufget8(cursor));
    delete text;
    return sum;
}

bytevector packedrecord() {
    bytevector packed;
    packrecord(packed);
    return packed;
}

void CodecPack(benchmark::State& state) {
    bytevector out;
    for (auto _ : state) {
        packrecord(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CodecPack);

void CodecWriters(benchmark::State& state) {
    bytevector out;
    for (auto _ : state) {
        writerecord(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CodecWriters);

void CodecUnpack(benchmark::State& state) {
    const bytevector packed = packedrecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(unpackrecord(packed));
}
BENCHMARK(CodecUnpack);

void CodecReaders(benchmark::State& state) {
    const bytevector packed = packedrecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(readrecord(packed));
}
BENCHMARK(CodecReaders);

// A million records per iteration, into one reused buffer.
void CodecMillionPack(benchmark::State& state) {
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
    const bytevector packed = packedrecord();
    for (auto _ : state) {
        for (int i = 0; i < million; ++i)
            benchmark::DoNotOptimize(unpackrecord(packed));
    }
}
BENCHMARK(CodecMillionUnpack)->Unit(benchmark::kMillisecond);

void CodecMillionReaders(benchmark::State& state) {
    const bytevector packed = packedrecord();
    for (auto _ : state) {
        for (int i = 0; i < million; ++i)
            benchmark::DoNotOptimize(readrecord(packed));
    }
}
BENCHMARK(CodecMillionReaders)->Unit(benchmark::kMillisecond);

} // namespace
