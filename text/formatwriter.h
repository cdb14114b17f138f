// The formatter's output: a bounded buffer that counts every character, written or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename C> struct boundedout {
    C* out;
    std::uint64_t count;
    std::uint64_t pos;

    // How many of the next n characters still fit.
    std::size_t room(std::uint64_t n) const {
        if (pos >= count)
            return 0;
        return static_cast<std::size_t>(n < count - pos ? n : count - pos);
    }
    void put(C c) {
        if (pos < count)
            out[pos] = c;
        ++pos;
    }
    // Characters past the bound are counted, never produced: a width of INT_MAX costs nothing.
    void fill(C c, std::uint64_t n) {
        std::size_t k = room(n);
        for (std::size_t i = 0; i < k; ++i)
            out[pos + i] = c;
        pos += n;
    }
    // Copies n characters of source type S, each taken as its unsigned value.
    template <typename S> void copy(const S* s, std::size_t n) {
        std::size_t k = room(n);
        if constexpr (sizeof(S) == sizeof(C)) {
            if (k > 0)
                std::memcpy(out + pos, s, k * sizeof(C));
        } else if constexpr (sizeof(S) == 1) {
            for (std::size_t i = 0; i < k; ++i)
                out[pos + i] = static_cast<C>(static_cast<unsigned char>(s[i]));
        } else {
            for (std::size_t i = 0; i < k; ++i)
                out[pos + i] = static_cast<C>(s[i]);
        }
        pos += n;
    }
};
