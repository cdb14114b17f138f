// Our own formatter and stringformat: the system's printf dialect on every target.
#include "platform/format.h"
#include "text/text.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Passes its arguments to vstringformat as a va_list, while the StringFormat tests below call
// stringformat directly. The result is held in a local so that va_end runs after the text is built
// and before the return.
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vstringformat(format, args);
    va_end(args);
    return text;
}

// The h and hh cases pass values too big for the type, which must be cut to it: 70000 - 65536
// gives 4464 for %hd, and 255 read as a signed char gives -1. A precision switches the 0 flag off,
// so "%08.3d" of 7 is five blanks and "007". A negative * width means left alignment, and a
// negative * precision counts as none given.
TEST(Formatter, IntegerConversionsFollowTheCStandard) {
    struct {
        std::string got, want;
    } cases[] = {
        {formatted("%d", 0), "0"},
        {formatted("%d", -42), "-42"},
        {formatted("%i", INT_MIN), "-2147483648"},
        {formatted("%u", 4294967295u), "4294967295"},
        {formatted("%x", 0xbeefu), "beef"},
        {formatted("%X", 0xbeefu), "BEEF"},
        {formatted("%o", 8u), "10"},
        {formatted("%#o", 8u), "010"},
        {formatted("%#o", 0u), "0"},
        {formatted("%#x", 255u), "0xff"},
        {formatted("%#x", 0u), "0"},
        {formatted("%02d", 7), "07"},
        {formatted("%02d", 100), "100"},
        {formatted("%04x", 0xc001u), "c001"},
        {formatted("%04x", 5u), "0005"},
        {formatted("%08x", 255u), "000000ff"},
        {formatted("%08lx", 255ul), "000000ff"},
        {formatted("%4d", 0), "   0"},
        {formatted("%4d", -3), "  -3"},
        {formatted("%4d", 123456), "123456"},
        {formatted("%-4d|", 5), "5   |"},
        {formatted("%+d %+d", 5, -5), "+5 -5"},
        {formatted("% d", 5), " 5"},
        {formatted("%05d", -12), "-0012"},
        {formatted("%.3d", 7), "007"},
        {formatted("%8.3d", -7), "    -007"},
        {formatted("%08.3d", 7), "     007"},
        {formatted("%.0d", 0), ""},
        {formatted("%5.0d|", 0), "     |"},
        {formatted("%*d", 5, 42), "   42"},
        {formatted("%*d", -5, 42), "42   "},
        {formatted("%.*d", 4, 42), "0042"},
        {formatted("%.*d", -1, 42), "42"},
        {formatted("%hd", 70000), "4464"},
        {formatted("%hhu", 257), "1"},
        {formatted("%hhd", 255), "-1"},
        {formatted("%ld", -1L), "-1"},
        {formatted("%lld", -9223372036854775807LL - 1), "-9223372036854775808"},
        {formatted("%llx", 0x123456789abcdefULL), "123456789abcdef"},
        {formatted("%zu", static_cast<std::size_t>(12345)), "12345"},
        {formatted("%%"), "%"},
        {formatted("100%%"), "100%"},
    };
    // The texts were all formatted when the table was initialized; a failed EXPECT_EQ does not end
    // the loop, so one run shows each case that differs.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// Wide text in a narrow result ends at the first character above 0xFF: cutwide gives "ab" and
// loses its "cd", yet the format goes on after it, as "[ab|rest]" shows. A null %s pointer prints
// as "(null)".
TEST(Formatter, TextConversionsFollowTheDialect) {
    const wchar_t cutwide[] = {L'a', L'b', static_cast<wchar_t>(0x100), L'c', L'd', 0};
    // 0xE9 still fits one byte and must come out as that byte. The expected literal is split after
    // \xE9 because a "b" right behind it would be read as another hex digit.
    const wchar_t latin[] = {L'a', static_cast<wchar_t>(0xE9), L'b', 0};
    struct {
        std::string got, want;
    } cases[] = {
        {formatted("%s", "plain"), "plain"},
        {formatted("%hs", "narrow"), "narrow"},
        {formatted("%ls", L"wide"), "wide"},
        {formatted("L'%ls'", cutwide), "L'ab'"},
        {formatted("[%ls|%s]", cutwide, "rest"), "[ab|rest]"},
        {formatted("%ls", latin), "a\xE9"
                                  "b"},
        {formatted("%*s", 6, ""), "      "},
        {formatted("%*s|", 0, ""), "|"},
        {formatted("%-6s|", "ab"), "ab    |"},
        {formatted("%6s", "ab"), "    ab"},
        {formatted("%.2s", "abcdef"), "ab"},
        {formatted("%.2ls", L"abcdef"), "ab"},
        {formatted("%5.1s|", "xyz"), "    x|"},
        {formatted("%s", static_cast<const char*>(nullptr)), "(null)"},
        {formatted("%c%c", 'o', 'k'), "ok"},
        {formatted("%3c", 'x'), "  x"},
        {formatted("%-3c|", 'x'), "x  |"},
        {formatted("'%s'", "\x80\xff"), "'\x80\xff'"},
        {formatted("%s", "%s%n%d"), "%s%n%d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// An argument taken for an unknown directive would shift those after it. In "%*y%d" even the *
// must take none, since the 9 has to reach %d.
TEST(Formatter, UnknownConversionsStandAsWrittenAndTakeNoArgument) {
    EXPECT_EQ(formatted("%n|%d", 7), "%n|7");
    EXPECT_EQ(formatted("%f %d", 3), "%f 3");
    EXPECT_EQ(formatted("%-5.2q%s", "x"), "%-5.2qx");
    EXPECT_EQ(formatted("%*y%d", 9), "%*y9");
    EXPECT_EQ(formatted("%I64d", 1), "%I64d");
    EXPECT_EQ(formatted("end%"), "end%");
    EXPECT_EQ(formatted("end%08l"), "end%08l");
}

TEST(Formatter, PointersPrintAsLowerCaseHexOfPointerWidth) {
    std::string text = formatted("%p", reinterpret_cast<void*>(0xabcU));
    EXPECT_EQ(text.size(), sizeof(void*) * 2);
    // Only the last four digits are compared, so the check holds for 8 and 16 digit pointers
    // alike.
    EXPECT_EQ(text.substr(text.size() - 4), "0abc");
}

// The return value is the length of the whole text, whatever the count let through.
TEST(Formatter, CountingModeWritesNothingAndBoundedModeStopsAtItsCount) {
    EXPECT_EQ(textformat(nullptr, 0, "%s-%d", "abc", 12), 6u);
    char buffer[8];
    // The X fill shows which characters a call left untouched.
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(textformat(buffer, 4, "%s", "abcdef"), 6u);
    EXPECT_EQ(std::string(buffer, 5), "abcdX"); // the count filled: no terminator
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(textformat(buffer, 4, "abc"), 3u);
    EXPECT_EQ(std::string(buffer, 4), std::string("abc\0", 4));
    std::memset(buffer, 'X', sizeof buffer);
    // The count can also run out inside the padding: the text is four blanks and "1", of which
    // three blanks are written and 5 is returned.
    EXPECT_EQ(textformat(buffer, 3, "%5d", 1), 5u);
    EXPECT_EQ(std::string(buffer, 4), "   X");
}

// The character 0x100 that cuts a narrow result is kept here, and a plain %s takes narrow text
// although the format is wide.
TEST(Formatter, WideTwinKeepsWideTextAndTakesNarrowText) {
    wchar_t buffer[32];
    const wchar_t high[] = {L'a', static_cast<wchar_t>(0x100), L'b', 0};
    EXPECT_EQ(textformatw(buffer, 32, L"%ls", high), 3u);
    EXPECT_EQ(std::wstring(buffer), std::wstring(high));
    EXPECT_EQ(textformatw(buffer, 32, L"%hs|%s|%04x", "n\xe9", "m", 0xabu), 9u);
    // The narrow byte 0xE9 must widen to 0x00E9, without sign extension.
    const wchar_t want[] = {
        L'n', static_cast<wchar_t>(0xE9), L'|', L'm', L'|', L'0', L'0', L'a', L'b', 0};
    EXPECT_EQ(std::wstring(buffer), std::wstring(want));
    EXPECT_EQ(textformatw(nullptr, 0, L"%*s", 6, ""), 6u);
}

TEST(StringFormat, ResultHasExactlyTheFormattedLength) {
    EXPECT_EQ(stringformat(""), "");
    EXPECT_EQ(stringformat("%s", ""), "");
    // A NUL from %c counts as text, so the length cannot be found by looking for a terminator.
    std::string nul = stringformat("%c", 0);
    EXPECT_EQ(nul.size(), 1u);
    EXPECT_EQ(nul[0], '\0');
    EXPECT_EQ(stringformat("a%cb", 0), std::string("a\0b", 3));
    EXPECT_EQ(stringformat("%08lx", 255ul), "000000ff");
    EXPECT_EQ(stringformat("%02x", 255u), "ff");
}

TEST(StringFormat, LongTextsComeBackWhole) {
    std::string big(20000, 'q');
    // The single Z makes a shifted or repeated stretch visible, which a run of equal letters would
    // hide.
    big[12345] = 'Z';
    EXPECT_EQ(stringformat("%s", big.c_str()), big);
    std::string around = stringformat("<%s>", big.c_str());
    EXPECT_EQ(around.size(), 20002u);
    EXPECT_EQ(around.substr(1, 20000), big);
}

} // namespace
