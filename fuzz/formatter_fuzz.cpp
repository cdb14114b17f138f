// Our formatter on random formats. Every argument is the same pointer to a text that ends in
// zeros, narrow and wide, so that any conversion may take any of them; the formats hold at
// most as many conversions as there are arguments to take.
#include "platform/format.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

alignas(8) const char argtext[64] = "argument-text-16";

#define A argtext
#define ARGS16 A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A
#define ARGS48 ARGS16, ARGS16, ARGS16

template <typename C> void check(const std::basic_string<C>& format) {
    auto run = [&](C* out, std::size_t count) {
        if constexpr (sizeof(C) == 1)
            return textformat(out, count, format.c_str(), ARGS48);
        else
            return textformatw(out, count, format.c_str(), ARGS48);
    };
    std::size_t counted = run(nullptr, 0);
    std::vector<C> small(17, C('#'));
    std::size_t bounded = run(small.data(), 16);
    if (bounded != counted || small[16] != C('#'))
        std::abort();
    if (counted < 4096) {
        std::vector<C> whole(counted + 1);
        if (run(whole.data(), whole.size()) != counted || whole[counted] != 0)
            std::abort();
        std::size_t shown = counted < 16 ? counted : 16;
        if (std::memcmp(whole.data(), small.data(), shown * sizeof(C)) != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string format(reinterpret_cast<const char*>(data), size);
    format = format.substr(0, format.find('\0'));
    std::size_t conversions = 0;
    for (char c : format)
        conversions += c == '%';
    // A conversion takes at most three arguments: a width, a precision and its value.
    if (conversions * 3 > 48)
        return 0;
    check(format);
    std::wstring wide(format.begin(), format.end());
    check(wide);
    return 0;
}
