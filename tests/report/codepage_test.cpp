// Decoding the report's bytes into UTF-8, and the printable form of a decoded text.
#include "report/report.h"

#include <gtest/gtest.h>

#include <string>

using namespace deskreport;

namespace {

const std::string replacement = "\xef\xbf\xbd";

} // namespace

TEST(CodePage, TheUpperHalfOf1252DecodesEvenWhenItIsTheOnlyNonAsciiByte) {
    // The euro sign is 0x80 in code page 1252: the first byte above ASCII.
    struct {
        std::string bytes, want;
    } cases[] = {
        {"\x80", "\xe2\x82\xac"},
        {"a\x80", "a\xe2\x82\xac"},
        {"\x80z", "\xe2\x82\xacz"},
        {"\xff", "\xc3\xbf"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toutf8(c.bytes, codepage::cp1252), c.want) << c.bytes;
}

TEST(CodePage, MalformedUtf8BecomesOneReplacementPerByte) {
    struct {
        std::string bytes, want;
    } cases[] = {
        // Overlong forms of "/" and of U+0000 in two and three bytes.
        {"\xc0\xaf", replacement + replacement},
        {"\xe0\x80\xaf", replacement + replacement + replacement},
        {"\xe0\x9f\xbf", replacement + replacement + replacement},
        // The smallest three-byte and two-byte forms are whole characters.
        {"\xe0\xa0\x80", "\xe0\xa0\x80"},
        {"\xc2\x80", "\xc2\x80"},
        // A cut sequence and a stray continuation byte.
        {"a\xe2\x82", "a" + replacement + replacement},
        {"\x80", replacement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toutf8(c.bytes, codepage::utf8), c.want);
}

TEST(CodePage, OnlyTheC1ControlsOfADecodedTextAreEscaped) {
    // 0x81 is unassigned in 1252 and keeps its C1 value, which is escaped; 0xa0 is the
    // no-break space, a printable character that stays as it is.
    EXPECT_EQ(printabletext("\x81", codepage::cp1252), "\\u0081");
    EXPECT_EQ(printabletext("\xa0", codepage::cp1252), "\xc2\xa0");
    EXPECT_EQ(printabletext("a\x9f\xa0", codepage::latin1), "a\\u009f\xc2\xa0");
}
