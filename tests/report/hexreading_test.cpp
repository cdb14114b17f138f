// The reader of a line's hex numbers against the definition, digit by digit: eight digits are
// read as one word, and each byte of it must be told a lower-case digit or not, wherever it
// stands and however near the ends of the ranges it is.
#include "report/lineforms.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace deskreport;

namespace {

// What readhex gives, one digit at a time: the value and the bytes read, or false.
bool bydigit(std::string_view text, std::size_t digits, bool atleast, std::uint32_t& value,
             std::size_t& read) {
    std::size_t most = atleast ? 8 : digits;
    value = 0;
    read = 0;
    while (read < text.size() && read < most) {
        char c = text[read];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            break;
        value = value << 4 | static_cast<std::uint32_t>(digit);
        ++read;
    }
    return read >= digits;
}

} // namespace

TEST(HexReading, ReadsEightDigitsAsTheDefinitionDoes) {
    // Bytes at and beside the ends of the digits' and letters' ranges, upper case, a blank, and
    // bytes beyond ASCII, each at every place of eight digits; then shorter texts and texts
    // with more behind.
    const std::string bytes = std::string("/0159:`afg@AF ") + '\x80' + '\xb0' + '\xe1' + '\xff';
    const std::string base = "0123abcd";
    std::vector<std::string> texts = {base,       "ffffffff", "00000000",        "9a9a9a9a",
                                      base + "e", base + "x", base.substr(0, 7), ""};
    for (char c : bytes) {
        for (std::size_t at = 0; at < base.size(); ++at) {
            std::string text = base;
            text[at] = c;
            texts.push_back(text);
            texts.push_back(text + "12");
        }
    }
    for (const std::string& text : texts) {
        for (auto [digits, atleast] :
             {std::pair{std::size_t{8}, false}, {std::size_t{4}, false}, {std::size_t{4}, true}}) {
            std::uint32_t want = 0, got = 0;
            std::size_t read = 0;
            bool expected = bydigit(text, digits, atleast, want, read);
            std::string_view rest = text;
            SCOPED_TRACE(testing::PrintToString(text) + " digits " + std::to_string(digits) +
                         (atleast ? " or more" : ""));
            ASSERT_EQ(readhex(rest, digits, got, atleast), expected);
            if (expected) {
                EXPECT_EQ(got, want);
                EXPECT_EQ(rest.size(), text.size() - read);
            }
        }
    }
}
