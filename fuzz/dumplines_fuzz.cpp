// The dump's text-line renderers over random bytes: each line consumes at least one byte and
// no more than it is given, the lines cover the array, and no read leaves it.
#include "diag/diag.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A heap block of exactly the input's size, so that any read beyond it is caught.
    const std::vector<unsigned char> bytes(data, data + size);
    const unsigned char* p = bytes.data();
    for (std::size_t at = 0; at < size;) {
        std::size_t consumed = 0;
        std::string line = dumpstringline(p + at, size - at, consumed);
        check(consumed >= 1 && consumed <= size - at);
        check(line.size() <= consumed && std::memcmp(line.data(), p + at, line.size()) == 0);
        check(line.find('\0') == std::string::npos);
        for (std::size_t i = at + line.size(); i < at + consumed; ++i)
            check(p[i] == 0);
        at += consumed;
    }
    for (std::size_t at = 0; at < size;) {
        std::size_t consumed = 0;
        std::string line = dumpescapedline(p + at, size - at, consumed);
        check(consumed >= 1 && consumed <= size - at);
        // Only printable characters: quoted runs, escapes, commas and hex digits.
        for (char c : line)
            check(c >= 0x20 && c <= 0x7e);
        at += consumed;
    }
    std::size_t consumed = 99;
    dumpstringline(p, 0, consumed);
    check(consumed == 0);
    dumpescapedline(p, 0, consumed);
    check(consumed == 0);
    return 0;
}
