// Our own formatter and stringformat: the system's printf dialect on every target.
#include "support/capture.h"
#include "support/formatted.h"
#include "text/format.h"
#include "text/text.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Length modifiers cut the value before it prints: 70000 under %hd is 70000 - 65536 = 4464, 40000
// under %hi is -25536, and 257 under %hhu is 1.
TEST(Formatter, IntegerConversionsFollowTheCStandard) {
    // A precision switches the zero flag off, so %08.3d of 7 pads "007" with blanks. A negative
    // star width means left alignment, and a negative star precision counts as none given.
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
        {formatted("%hd|%hi", -1, 40000), "-1|-25536"},
        {formatted("%hhu", 257), "1"},
        {formatted("%hx|%hu|%ho", 0x12345, 0x10001, 0x10008), "2345|1|10"},
        {formatted("%hhd", 255), "-1"},
        {formatted("%ld", -1L), "-1"},
        {formatted("%lld", -9223372036854775807LL - 1), "-9223372036854775808"},
        {formatted("%llx", 0x123456789abcdefULL), "123456789abcdef"},
        {formatted("%zu", static_cast<std::size_t>(12345)), "12345"},
        {formatted("%%"), "%"},
        {formatted("100%%"), "100%"},
    };
    // The rows carry no label, so a failure shows just the two texts; keep expected texts distinct
    // enough to find the row.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Formatter, ZeroPrecisionsAndTheAlternateFormMeetAsTheCStandardSays) {
    // A zero precision prints no digit of a zero, but the alternate octal form keeps its one
    // leading zero, which a precision already gives or not.
    struct {
        // For %#.2o of 8 the digits "10" already fill the precision, so a zero is put in front:
        // "010". With %#.3o the precision has supplied that zero and no second one is added. A
        // zero value gets no 0x, while a sign asked for with + stays even when no digit is
        // printed.
        std::string got, want;
    } cases[] = {
        {formatted("[%.0u|%.0x|%.0o|%.0i]", 0u, 0u, 0u, 0), "[|||]"},
        {formatted("[%#.0o]", 0u), "[0]"},
        {formatted("[%#.0x|%#.0X]", 0u, 0u), "[|]"},
        {formatted("[%#.3o]", 8u), "[010]"},
        {formatted("[%#.2o]", 8u), "[010]"},
        {formatted("[%#.4o]", 8u), "[0010]"},
        {formatted("[%#5.2o]", 1u), "[   01]"},
        {formatted("[%#-6.3x]", 10u), "[0x00a ]"},
        {formatted("[%#08.3x]", 10u), "[   0x00a]"},
        {formatted("[%#06x]", 10u), "[0x000a]"},
        {formatted("[%+.0d|% .0d]", 0, 0), "[+| ]"},
        {formatted("[%3.0d]", 0), "[   ]"},
        {formatted("[%-3.0u]", 0u), "[   ]"},
        {formatted("[%.0f|%#.0f|%#.0e]", 2.5, 2.5, 2.5), "[2|2.|2.e+00]"},
        {formatted("[%#.0g|%#g]", 0.0, 1.0), "[0.|1.00000]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
#ifdef DESKSNAP_LIBC_REFERENCE
    // The value 8 needs two octal digits, so these precisions fall below, at and above its length.
    // The C library's text is the reference here instead of a written one.
    for (const char* format : {"[%#.0o]", "[%#.3o]", "[%#.2o]", "[%#5.2o]", "[%#.0x]"})
        EXPECT_EQ(formatted(format, 8u), libcformatted(format, 8u)) << format;
    // Zero is run separately because it is the value for which digits and prefix can vanish.
    for (const char* format : {"[%#.0o]", "[%#.0x]", "[%.0u]", "[%#08.3x]", "[%#06x]"})
        EXPECT_EQ(formatted(format, 0u), libcformatted(format, 0u)) << format;
#endif
}

TEST(Formatter, TextConversionsFollowTheDialect) {
    // Narrow output ends this text before the 0x100, giving "ab". The rows that use it go on with
    // further format text, which must still appear.
    const wchar_t cutwide[] = {L'a', L'b', static_cast<wchar_t>(0x100), L'c', L'd', 0};
    const wchar_t latin[] = {L'a', static_cast<wchar_t>(0xE9), L'b', 0};
    // Precision cuts before width pads, so %5.1s of "xyz" is four blanks and an x. The last row
    // passes conversions as an argument: they are copied as text and not read as a format.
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

// Each conversion takes its arguments, so that the next conversion meets its own argument.
TEST(Formatter, EveryConversionTakesItsArgument) {
    // Both counters start at values that no %n below would store, so a write through the pointer
    // shows in the checks after the table.
    int counted = 12345;
    short countedshort = 7;
    const wchar_t high[] = {L'a', static_cast<wchar_t>(0x100), L'b', 0};
    // Windows' counted texts: a length in bytes, the room, and the characters.
    struct countedtext {
        // The formatter receives just a pointer to this struct, so the order and the 16-bit width
        // of these members are part of what is tested.
        std::uint16_t length, maximum;
        const void* buffer;
    };
    // 16-bit units on each target, even where wchar_t has 32 bits.
    const std::uint16_t units[] = {'w', 'i', 0x100, 'x'};
    // Length 5 covers "ab\0cd" and leaves XYZ out, so the NUL inside prints and the end comes from
    // the length. The wide text has 8 bytes, which is 4 units, and printing stops at the third,
    // 0x100.
    const countedtext narrowcounted{5, 8, "ab\0cdXYZ"}, widecounted{8, 8, units};
    // The length is not zero, so it is the null buffer that must lead to "(null)".
    const countedtext nobuffer{4, 4, nullptr};
    // Most rows end in a plain conversion with a known value: had the one before taken too few or
    // too many arguments, that value would come out wrong. For 0x141, %hC keeps the low byte 0x41,
    // 'A', while %C prints nothing because the value is 256 or more.
    struct {
        std::string got, want;
    } cases[] = {
        {formatted("[%f|%s]", 1.1, "text"), "[1.100000|text]"},
        {formatted("%'d|%'.2f|%d", 1234567, 1234.5, 1), "1234567|1234.50|1"},
        {formatted("[%Z|%d]", &narrowcounted, 1), std::string("[ab\0cd|1]", 9)},
        {formatted("[%.2Z|%wZ|%lZ|%d]", &narrowcounted, &widecounted, &widecounted, 2),
         "[ab|wi|wi|2]"},
        {formatted("[%Z|%wZ|%d]", static_cast<const void*>(nullptr), &nobuffer, 3),
         "[(null)|(null)|3]"},
        {formatted("[%.2f]", 3.14159), "[3.14]"},
        {formatted("%Le|%d", 2.5L, 7), "2.500000e+00|7"},
        {formatted("%I64u|%s", 18446744073709551615ULL, "after"), "18446744073709551615|after"},
        {formatted("%I64d|%d", -5LL, 6), "-5|6"},
        {formatted("%I64x|%d", 0x1234567890ULL, 6), "1234567890|6"},
        {formatted("%I32d|%I32x|%d", -1, 255, 6), "-1|ff|6"},
        {formatted("%Iu|%Id|%d", static_cast<std::size_t>(9), static_cast<std::ptrdiff_t>(-9), 6),
         "9|-9|6"},
        {formatted("%Ix|%d", static_cast<std::size_t>(-1), 6),
         sizeof(std::size_t) == 8 ? "ffffffffffffffff|6" : "ffffffff|6"},
        {formatted("%qd|%Ld|%d", -3LL, 4LL, 5), "-3|4|5"},
        {formatted("%Zu|%d", static_cast<std::size_t>(8), 9), "8|9"},
        {formatted("%jd|%td|%zd", std::intmax_t(-1), std::ptrdiff_t(-2),
                   static_cast<std::size_t>(3)),
         "-1|-2|3"},
        {formatted("%b|%#b|%#B|%08b|%#b", 5u, 5u, 5u, 5u, 0u), "101|0b101|0B101|00000101|0"},
        {formatted("%D|%O|%U|%d", -5L, 8L, 9L, 1), "-5|10|9|1"},
        {formatted("%n|%d", &counted, 7), "|7"},
        {formatted("%hhn%hn%ln%lln%jn%zn%tn%5n|%d", &counted, &countedshort, &counted, &counted,
                   &counted, &counted, &counted, &counted, 8),
         "|8"},
        {formatted("[%S|%s]", L"wide", "narrow"), "[wide|narrow]"},
        {formatted("[%ws|%hS|%.2S]", L"wide", "narrow", L"wide"), "[wide|narrow|wi]"},
        {formatted("[%S|%d]", high, 1), "[a|1]"},
        {formatted("[%C%C|%wc|%lc|%d]", L'o', L'k', L'w', 0x100, 2), "[ok|w||2]"},
        {formatted("[%3C|%-3lc|%3lc]", L'x', L'y', 0x100), "[  x|y  |   ]"},
        {formatted("[%C|%hC|%d]", 0x141, 0x141, 3), "[|A|3]"},
        {formatted("%Zn|%d", &counted, 5), "|5"},
        {formatted("%jf|%zf|%tf|%hf", 1.0, 2.0, 3.0, 4.0), "1.000000|2.000000|3.000000|4.000000"},
        {formatted("%*.*f|%d", -8, 1, 2.25, 3), "2.2     |3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(counted, 12345) << "%n must write nothing through its pointer";
    EXPECT_EQ(countedshort, 7);
}

// Only a conversion character that no C library gives an argument to stands as written.
TEST(Formatter, UnknownConversionsStandAsWrittenAndTakeNoArgument) {
    // In "%*y%d" the star takes no argument either, so the 9 is left for %d. Whether a conversion
    // is known must therefore be settled before its width is fetched. A format that ends inside a
    // conversion also comes out as written.
    struct {
        std::string got, want;
    } cases[] = {
        {formatted("%y|%d", 7), "%y|7"},   {formatted("%-5.2k%s", "x"), "%-5.2kx"},
        {formatted("%*y%d", 9), "%*y9"},   {formatted("%ly%d", 9), "%ly9"},
        {formatted("%I3d", 1), "%I3d"},    {formatted("%m%d", 4), "%m4"},
        {formatted("end%"), "end%"},       {formatted("end%08l"), "end%08l"},
        {formatted("end%I64"), "end%I64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Formatter, PointersPrintAsLowerCaseHexOfPointerWidth) {
    std::string text = formatted("%p", reinterpret_cast<void*>(0xabcU));
    // Two digits for each byte: 8 on a 32-bit target and 16 on a 64-bit one, filled with zeros and
    // without 0x.
    EXPECT_EQ(text.size(), sizeof(void*) * 2);
    // Just the last four digits are compared, which keeps the expected text the same for both
    // widths.
    EXPECT_EQ(text.substr(text.size() - 4), "0abc");
}

TEST(Formatter, CountingModeWritesNothingAndBoundedModeStopsAtItsCount) {
    // "abc-12" has 6 characters; the returned length leaves the terminator out.
    EXPECT_EQ(textformat(nullptr, 0, "%s-%d", "abc", 12), 6u);
    char buffer[8];
    // The X fill shows afterwards which places were written and which were left alone.
    std::memset(buffer, 'X', sizeof buffer);
    // The result is the full length 6 although 4 characters fit, so a caller can detect a cut text
    // by comparing it with the count.
    EXPECT_EQ(textformat(buffer, 4, "%s", "abcdef"), 6u);
    EXPECT_EQ(std::string(buffer, 5), "abcdX"); // the count filled: no terminator
    std::memset(buffer, 'X', sizeof buffer);
    // Three characters leave one place free, and this time the terminator is written into it.
    EXPECT_EQ(textformat(buffer, 4, "abc"), 3u);
    EXPECT_EQ(std::string(buffer, 4), std::string("abc\0", 4));
    std::memset(buffer, 'X', sizeof buffer);
    // The bound falls inside the padding: three of the four blanks are stored, the digit is just
    // counted, and the fourth place keeps its X.
    EXPECT_EQ(textformat(buffer, 3, "%5d", 1), 5u);
    EXPECT_EQ(std::string(buffer, 4), "   X");
}

TEST(Formatter, WideTwinKeepsWideTextAndTakesNarrowText) {
    wchar_t buffer[32];
    const wchar_t high[] = {L'a', static_cast<wchar_t>(0x100), L'b', 0};
    // Wide output has no need to end at 0x100, so all three characters arrive where the narrow
    // formatter would stop after the a.
    EXPECT_EQ(textformatw(buffer, 32, L"%ls", high), 3u);
    EXPECT_EQ(std::wstring(buffer), std::wstring(high));
    EXPECT_EQ(textformatw(buffer, 32, L"%S", high), 3u);
    EXPECT_EQ(std::wstring(buffer), std::wstring(high));
    // The count 5 is the 0x100, the bar and "2.2"; 2.25 is an exact tie and goes to the even
    // digit.
    EXPECT_EQ(textformatw(buffer, 32, L"%C|%.1f", 0x100, 2.25), 5u);
    const wchar_t widechar[] = {static_cast<wchar_t>(0x100), L'|', L'2', L'.', L'2', 0};
    EXPECT_EQ(std::wstring(buffer), std::wstring(widechar));
    // In a wide format %s still takes narrow text. Byte E9 must widen to 0x00E9 without its sign,
    // and the count is 2 + 1 + 1 + 1 + 4 = 9.
    EXPECT_EQ(textformatw(buffer, 32, L"%hs|%s|%04x", "n\xe9", "m", 0xabu), 9u);
    const wchar_t want[] = {
        L'n', static_cast<wchar_t>(0xE9), L'|', L'm', L'|', L'0', L'0', L'a', L'b', 0};
    EXPECT_EQ(std::wstring(buffer), std::wstring(want));
    EXPECT_EQ(textformatw(nullptr, 0, L"%*s", 6, ""), 6u);
    // 10 characters, the bar and 7 more make 18.
    EXPECT_EQ(textformatw(buffer, 32, L"%+.3e|%#a", 1500.0, 1.0), 18u);
    EXPECT_EQ(std::wstring(buffer), L"+1.500e+03|0x1.p+0");
}

// Two widths of INT_MAX make a text beyond 2^32 characters: counted in 64 bits on both
// targets, bounded texts get their first characters, and the padding past the bound is
// counted rather than written.
const std::uint64_t beyond32 = 2ull * INT_MAX + 2;

TEST(Formatter, CountsTextsBeyond32BitsOnEveryTarget) {
    // 2 * 2147483647 + 2 is 4294967296, exactly 2^32, which a 32-bit counter would wrap to 0.
    EXPECT_EQ(textformat(nullptr, 0, "%*s%*sab", INT_MAX, "", INT_MAX, ""), beyond32);
    EXPECT_EQ(textformatw(nullptr, 0, L"%*s%*sab", INT_MAX, "", INT_MAX, ""), beyond32);
    // Numbers take the same path: each is shorter than its width, so the total stays equal while
    // the padding stands before the first and after the second.
    EXPECT_EQ(textformat(nullptr, 0, "%*d%-*fab", INT_MAX, 1, INT_MAX, 1.0), beyond32);
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(textformat(buffer, 4, "%*s%*sab", INT_MAX, "", INT_MAX, ""), beyond32);
    // Four blanks are stored, and the fifth place still holds its X although billions of
    // characters were counted.
    EXPECT_EQ(std::string(buffer, 5), "    X");
}

TEST(Formatter, BoundedMessagesOfTextsBeyond32BitsHoldTheirFirstCharacters) {
    const std::string blanks(debugtextlimit, ' ');
    EXPECT_EQ(debugformatted("%*s%*sab", INT_MAX, "", INT_MAX, ""), blanks);
    // Without the "ab" the length is 4294967294, just below 2^32, which would read as -2 in a
    // signed 32-bit integer.
    EXPECT_EQ(debugformatted("%*s%*s", INT_MAX, "", INT_MAX, ""), blanks);
    EXPECT_EQ(debugformattedw(L"%*s%*sab", INT_MAX, "", INT_MAX, ""),
              std::wstring(debugtextlimit, L' '));
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    debugprint("%*s%*sab", INT_MAX, "", INT_MAX, "");
    // The sink is a local object, so its pointer is taken back before it goes out of scope, and
    // before the assertion below, which may leave the test early.
    debugsetsink(nullptr);
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], blanks);
}

TEST(StringFormat, TextTooLargeForMemoryFailsAsTheStringDoes) {
    // Where size_t has 32 bits, the length 2^32 does not fit: cut down, it would be 0 and give an
    // empty string without any error.
    if (sizeof(std::size_t) > 4)
        GTEST_SKIP() << "a text of 4 GiB fits in memory on a 64-bit target";
    bool failed = false;
    try {
        stringformat("%*s%*sab", INT_MAX, "", INT_MAX, "");
    } catch (const std::length_error&) {
        // Either exception will do: a length above the string's maximum gives this one, a failed
        // allocation the other.
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
}

TEST(StringFormat, ResultHasExactlyTheFormattedLength) {
    EXPECT_EQ(stringformat(""), "");
    EXPECT_EQ(stringformat("%s", ""), "");
    // %c of 0 puts a NUL into the text, so the string's length must come from the formatter's
    // count; a search for the terminator would give 0.
    std::string nul = stringformat("%c", 0);
    EXPECT_EQ(nul.size(), 1u);
    EXPECT_EQ(nul[0], '\0');
    EXPECT_EQ(stringformat("a%cb", 0), std::string("a\0b", 3));
    EXPECT_EQ(stringformat("%08lx", 255ul), "000000ff");
    EXPECT_EQ(stringformat("%02x", 255u), "ff");
}

TEST(StringFormat, LongTextsComeBackWhole) {
    std::string big(20000, 'q');
    // One different character far inside makes a lost, repeated or shifted piece visible, which
    // equal characters alone could hide.
    big[12345] = 'Z';
    EXPECT_EQ(stringformat("%s", big.c_str()), big);
    std::string around = stringformat("<%s>", big.c_str());
    EXPECT_EQ(around.size(), 20002u);
    EXPECT_EQ(around.substr(1, 20000), big);
}

} // namespace
