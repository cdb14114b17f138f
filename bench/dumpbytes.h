// The bytes that the dump-to-file benchmarks render: 64 MiB, the same on every run.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

constexpr std::size_t dumpbytesize = std::size_t(64) << 20;

inline std::vector<unsigned char> dumpbytes() {
    std::vector<unsigned char> data(dumpbytesize);
    std::mt19937 random(1);
    for (std::size_t i = 0; i < dumpbytesize; i += 4) {
        std::uint32_t word = random();
        std::memcpy(&data[i], &word, 4);
    }
    return data;
}
