// UTF-16 input of any chunking to UTF-8, with the same replacement on every target.
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string replacement = "\xef\xbf\xbd";

std::string units(const std::vector<unsigned>& values, bool bigendian) {
    std::string bytes;
    for (unsigned value : values) {
        char high = static_cast<char>(value >> 8), low = static_cast<char>(value & 0xff);
        bytes += bigendian ? high : low;
        bytes += bigendian ? low : high;
    }
    return bytes;
}

} // namespace

TEST(Utf16Input, LoneSurrogatesAndCutUnitsInChunksOfAnySize) {
    struct {
        const char* name;
        std::vector<unsigned> values;
        std::string tail; // bytes after the units
        std::string want;
    } const cases[] = {
        {"plain", {'a', 0xe9, 0x20ac}, "", "a\xc3\xa9\xe2\x82\xac"},
        {"a pair",
         {'a', 0xd83d, 0xde00, 'b'},
         "",
         "a\xf0\x9f\x98\x80"
         "b"},
        {"a high half alone", {'a', 0xd800, 'b'}, "", "a" + replacement + "b"},
        {"a low half alone", {'a', 0xdc00, 'b'}, "", "a" + replacement + "b"},
        {"the halves swapped", {0xdc00, 0xd800, 'x'}, "", replacement + replacement + "x"},
        {"two high halves", {0xd800, 0xd83d, 0xde00}, "", replacement + "\xf0\x9f\x98\x80"},
        {"a high half at the end", {'a', 0xd800}, "", "a" + replacement},
        {"half a unit at the end", {'a'}, "b", "a" + replacement},
    };
    for (bool bigendian : {false, true})
        for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}})
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (bigendian ? ", big-endian" : "") +
                             ", chunks of " + std::to_string(size));
                std::string bytes = units(c.values, bigendian) + c.tail;
                utf16decoder decoder(bigendian);
                std::string got;
                for (std::size_t at = 0; at < bytes.size(); at += size)
                    got += decoder.feed(std::string_view(bytes).substr(at, size));
                got += decoder.finish();
                EXPECT_EQ(got, c.want);
            }
}
