// UTF-8 sequences, UTF-16 units, the quoted wide form and the hex-digit reader.
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// U+FFFD in UTF-8, the expected output wherever a decoder meets a byte or unit that it cannot
// read. Its bits 1111 111111 111101 fill a three-byte sequence: ef, bf, bd.
const std::string fffd = "\xef\xbf\xbd";

// One input with the result wanted from utf8sequence. `bytes` may run on past the sequence: the
// row "\xc3\xa9zz" wants length 2, not 4.
struct sequencecase {
    const char* name;
    std::string bytes;
    std::size_t length; // 0: no valid sequence
    // Compared only when `length` is not 0; the zero in the rejecting rows is a filler.
    std::uint32_t code;
};

// The accepted rows sit on both sides of each change of length, and the overlong rows just beyond
// them. For example e0 a0 80 is 0x800, the least value that needs three bytes, while e0 9f bf
// would give 0x7ff, which fits in two and so must be refused.
TEST(Unicode, Utf8SequenceTakesShortestFormsAndRejectsEveryMalformedClass) {
    const sequencecase cases[] = {
        {"ascii", "A", 1, 0x41},
        {"two bytes, least", "\xc2\x80", 2, 0x80},
        {"two bytes, most", "\xdf\xbf", 2, 0x7ff},
        {"three bytes, least", "\xe0\xa0\x80", 3, 0x800},
        {"below the surrogates", "\xed\x9f\xbf", 3, 0xd7ff},
        {"above the surrogates", "\xee\x80\x80", 3, 0xe000},
        {"three bytes, most", "\xef\xbf\xbf", 3, 0xffff},
        {"four bytes, least", "\xf0\x90\x80\x80", 4, 0x10000},
        {"four bytes, most", "\xf4\x8f\xbf\xbf", 4, 0x10ffff},
        {"bytes after the sequence", "\xc3\xa9zz", 2, 0xe9},
        {"overlong two bytes, C0", "\xc0\x80", 0, 0},
        {"overlong two bytes, C1", "\xc1\xbf", 0, 0},
        {"overlong three bytes, least", "\xe0\x80\x80", 0, 0},
        {"overlong three bytes, most", "\xe0\x9f\xbf", 0, 0},
        {"overlong four bytes, least", "\xf0\x80\x80\x80", 0, 0},
        {"overlong four bytes, most", "\xf0\x8f\xbf\xbf", 0, 0},
        {"high surrogate, first", "\xed\xa0\x80", 0, 0},
        {"high surrogate, last", "\xed\xaf\xbf", 0, 0},
        {"low surrogate, first", "\xed\xb0\x80", 0, 0},
        {"low surrogate, last", "\xed\xbf\xbf", 0, 0},
        {"above U+10FFFF from F4", "\xf4\x90\x80\x80", 0, 0},
        {"above U+10FFFF from F5", "\xf5\x80\x80\x80", 0, 0},
        {"above U+10FFFF from F7", "\xf7\xbf\xbf\xbf", 0, 0},
        {"two bytes cut after one", "\xc2", 0, 0},
        {"three bytes cut after one", "\xe0", 0, 0},
        {"three bytes cut after two", "\xe0\xa0", 0, 0},
        {"four bytes cut after one", "\xf0", 0, 0},
        {"four bytes cut after two", "\xf0\x90", 0, 0},
        {"four bytes cut after three", "\xf0\x90\x80", 0, 0},
        {"no continuation in second place", "\xc2\x41", 0, 0},
        {"no continuation in third place", "\xe0\xa0\x41", 0, 0},
        {"a lead in fourth place", "\xf0\x90\x80\xc2\x80", 0, 0},
        {"stray continuation, least", "\x80", 0, 0},
        {"stray continuation, most", "\xbf\x80", 0, 0},
    };
    for (const sequencecase& c : cases) {
        std::uint32_t code = 0;
        EXPECT_EQ(utf8sequence(c.bytes, code), c.length) << c.name;
        if (c.length != 0) {
            EXPECT_EQ(code, c.code) << c.name;
        }
    }
    // Lead bytes of no sequence at all, before continuations that would complete any length.
    for (unsigned lead : {0xc0u, 0xc1u, 0xf5u, 0xf6u, 0xf7u, 0xf8u, 0xfbu, 0xfcu, 0xfeu, 0xffu}) {
        std::uint32_t code = 0;
        // Six bytes in all, so that a refusal comes from the lead byte and not from a text that
        // ends too soon.
        std::string bytes = std::string(1, static_cast<char>(lead)) + "\x81\x81\x81\x81\x81";
        EXPECT_EQ(utf8sequence(bytes, code), 0u) << std::hex << lead;
    }
}

TEST(Unicode, AppendUtf8ReadsBackAtEveryLengthBoundary) {
    // The zero row is built by count, because a "\0" literal would convert to an empty string. A
    // traced row: 0x1f600 splits into the bit groups 000, 011111, 011000 and 000000, which gives
    // f0 9f 98 80.
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7f, "\x7f"},
        {0x80, "\xc2\x80"},
        {0x7ff, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0xfffd, fffd},
        {0xffff, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x1f600, "\xf0\x9f\x98\x80"},
        {0x10ffff, "\xf4\x8f\xbf\xbf"},
    };
    for (const auto& [code, bytes] : cases) {
        // The leading "x" shows that appendutf8 adds to the string and does not replace it.
        std::string out = "x";
        appendutf8(out, code);
        EXPECT_EQ(out, "x" + bytes) << std::hex << code;
        std::uint32_t back = 0;
        EXPECT_EQ(utf8sequence(bytes, back), bytes.size()) << std::hex << code;
        EXPECT_EQ(back, code);
    }
}

TEST(Unicode, RepairAndLatin1GiveValidUtf8) {
    // The literals are split after \xa9 and \x80 because a hex escape takes in all hex digits that
    // follow, and the 'b' would become part of it.
    const std::pair<std::string, std::string> repaired[] = {
        {"plain", "plain"},
        {"a\xc3\xa9"
         "b",
         "a\xc3\xa9"
         "b"},
        {"a\x80"
         "b",
         "a" + fffd + "b"},
        // One replacement per byte that starts no sequence: the cut lead and its continuation.
        {"\xe2\x82", fffd + fffd},
        {"\xc0\xaf", fffd + fffd},
        {"\xed\xa0\x80", fffd + fffd + fffd},
        {"\xf0\x9f\x98\x80\xff", "\xf0\x9f\x98\x80" + fffd},
    };
    for (const auto& [bytes, utf8] : repaired)
        EXPECT_EQ(repairutf8(bytes), utf8) << bytes;
    // A Latin-1 byte is the code point of the same number: 0x7f stays one byte, and 0xe9 splits
    // into 11 and 101001, giving c3 a9.
    EXPECT_EQ(latin1toutf8("a\x7f\x80\xe9\xff"), "a\x7f\xc2\x80\xc3\xa9\xc3\xbf");
}

// The result is the number of bytes that can go out now. The longest sequence has four bytes, so a
// cut character leaves at most three at the end: "a\xe2\x82" gives 1, and with \xac added the
// whole 4.
TEST(Unicode, WholePrefixStopsBeforeACharacterCutAtTheEnd) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\xc3", 1},
        {"a\xc3\xa9", 3},
        {"a\xe2", 1},
        {"a\xe2\x82", 1},
        {"a\xe2\x82\xac", 4},
        {"a\xf0\x9f\x98", 1},
        {"\xf0\x9f\x98\x80", 4},
        {"a\xf0", 1},
        // Continuations with no lead among the last three bytes go out as they are.
        {"ab\x80\x80\x80", 5},
    };
    for (const auto& [text, whole] : cases)
        EXPECT_EQ(utf8wholeprefix(text), whole) << text;
}

// Takes numbers because a surrogate may not be written as a universal character name in a literal.
std::u16string units(std::initializer_list<char16_t> values) {
    return std::u16string(values);
}

// The pair d83d de00 is 0x10000 + (0x3d << 10) + 0x200 = 0x1f600. Where a high surrogate is
// followed by another one, the first is replaced and the second may still pair, so d83d d83d de00
// gives U+FFFD and then the character.
TEST(Unicode, Utf16LoneSurrogatesAtStartMiddleAndEnd) {
    const std::string smile = "\xf0\x9f\x98\x80";
    const std::pair<std::u16string, std::string> cases[] = {
        {units({'a', 0xd83d, 0xde00, 'b'}), "a" + smile + "b"},
        {units({0xd83d, 'a'}), fffd + "a"},
        {units({'a', 0xd83d, 'b'}), "a" + fffd + "b"},
        {units({'a', 0xd83d}), "a" + fffd},
        {units({0xde00, 'a'}), fffd + "a"},
        {units({'a', 0xde00, 'b'}), "a" + fffd + "b"},
        {units({'a', 0xde00}), "a" + fffd},
        {units({0xde00, 0xd83d}), fffd + fffd},
        {units({0xd83d, 0xd83d, 0xde00}), fffd + smile},
        {units({0xd83d, 0xde00, 0xde00}), smile + fffd},
        {units({0xe9, 0xffff}), "\xc3\xa9\xef\xbf\xbf"},
    };
    for (const auto& [input, utf8] : cases) {
        EXPECT_EQ(utf16toutf8(input), utf8) << utf8;
        // Little-endian bytes fed one at a time give the same.
        utf16decoder decoder(false);
        std::string fed;
        for (char16_t unit : input) {
            // Each unit is split between two calls and each pair between four, so the decoder has
            // to carry a half unit and a high surrogate from call to call.
            fed += decoder.feed(std::string(1, static_cast<char>(unit & 0xff)));
            fed += decoder.feed(std::string(1, static_cast<char>(unit >> 8)));
        }
        // A high surrogate at the very end cannot be judged until the input is known to be over;
        // without this call the row {'a', 0xd83d} would lack its U+FFFD.
        fed += decoder.finish();
        EXPECT_EQ(fed, utf8);
    }
}

// Where wchar_t has 16 bits the cast cuts larger values, 0x1f600 to 0xf600, so callers pass those
// only under a check of its size.
std::wstring wide(std::initializer_list<unsigned> values) {
    std::wstring text;
    for (unsigned v : values)
        text += static_cast<wchar_t>(v);
    return text;
}

TEST(Unicode, QuotedWideFormWritesEachEscape) {
    const std::pair<std::wstring, std::string> cases[] = {
        {L"", "\"\""},
        {L"plain ~ text", "\"plain ~ text\""},
        {L"\"", "\"\\\"\""},
        {L"\\", "\"\\\\\""},
        {wide({0x1f}), "\"\\u001f\""},
        {wide({0x7f}), "\"\\u007f\""},
        {wide({0x0a, 0x00}), "\"\\u000a\\u0000\""},
        {wide({0xe9}), "\"\\u00e9\""},
        {wide({0xabcd}), "\"\\uabcd\""},
        {wide({0xd83d}), "\"\\ud83d\""},
        {wide({0xd83d, 0xde00}), "\"\\ud83d\\ude00\""},
    };
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(quotewide(text.data(), text.size()), quoted) << quoted;
    if constexpr (sizeof(wchar_t) == 4) {
        // A 32-bit wide character: its surrogate pair, or U+FFFD beyond any UTF-16 unit.
        std::wstring beyond = wide({0x1f600, 0x110000});
        // 0x1f600 less 0x10000 is 0xf600: its upper ten bits, 0x3d, give d83d and its lower ten,
        // 0x200, give de00.
        EXPECT_EQ(quotewide(beyond.data(), beyond.size()), "\"\\ud83d\\ude00\\ufffd\"");
    }
}

// The reader is lenient: it returns text for malformed input too. A single quote mark cannot both
// open and close a text, so it comes back unchanged.
TEST(Unicode, QuotedWideFormReadsEachEscape) {
    const std::string smile = "\xf0\x9f\x98\x80";
    const std::pair<std::string, std::string> cases[] = {
        {"\"a\\\"b\"", "a\"b"},
        {"\"\\\\\"", "\\"},
        {"\"\\u00e9\"", "\xc3\xa9"},
        {"\"\\u0041\\u0000\"", std::string("A\0", 2)},
        {"\"\\ud83d\\ude00\"", smile},
        {"\"\\ud83dx\"", fffd + "x"},
        {"\"x\\ud83d\"", "x" + fffd},
        {"\"\\ude00\"", fffd},
        {"\"\\ude00\\ud83d\"", fffd + fffd},
        {"\"\\ud83d\\ud83d\\ude00\"", fffd + smile},
        // Upper-case or short hex is no unit escape: the backslash escapes the 'u'.
        {"\"\\u00E9\"", "u00E9"},
        {"\"\\u00e\"", "u00e"},
        // Bytes outside the escapes are kept, and a text without quotes is read as it is.
        {"\"\xc3\xa9\"", "\xc3\xa9"},
        {"no quotes", "no quotes"},
        {"\"", "\""},
    };
    for (const auto& [quoted, utf8] : cases)
        EXPECT_EQ(unquotewide(quoted), utf8) << quoted;
}

TEST(Unicode, QuotedWideLengthEndsAtTheClosingQuoteOfAValidText) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"\"abc\" rest", 5},
        {"\"\"", 2},
        {"\"a\\\"b\"", 6},
        {"\"\\\\\"", 4},
        {"\"\\u00e9\"", 8},
        {"\"\\ud83d\\ude00\"", 14},
        {"\"\xc3\xa9\"", 4},
        {"\"\xf0\x9f\x98\x80\"", 6},
        {"\"\\u00E9\"", 0},
        {"\"\\u00e\"", 0},
        {"\"\\x\"", 0},
        {"\"\xc0\xaf\"", 0},
        {"\"\xed\xa0\x80\"", 0},
        {"\"\xe2\x82\"", 0},
        {"\"a\x01\"", 0},
        {"\"a\x7f\"", 0},
        {"\"abc", 0},
        {"\"ab\\\"", 0},
        {"\"ab\\", 0},
        {"abc\"", 0},
        {"", 0},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(quotedwidelength(text), length) << text;
}

TEST(Unicode, QuotedWideFormRoundTripsEveryUnit) {
    std::wstring all;
    std::u16string all16;
    // The counter must be wider than 16 bits, or it would wrap to 0 after 0xffff and the loop
    // would not end. In this order dbff is directly followed by dc00, so these two form a pair
    // while the other surrogates stand alone.
    for (unsigned unit = 1; unit <= 0xffff; ++unit) {
        all += static_cast<wchar_t>(unit);
        all16 += static_cast<char16_t>(unit);
    }
    // A whole pair too, whose halves must not read as two lone surrogates.
    for (unsigned unit : {0xdbffu, 0xdfffu, 0xd800u, 0xdc00u}) {
        all += static_cast<wchar_t>(unit);
        all16 += static_cast<char16_t>(unit);
    }
    std::string quoted = quotewide(all.data(), all.size());
    EXPECT_EQ(quotedwidelength(quoted + " after"), quoted.size());
    // Holds for signed and unsigned char alike: a byte from 0x80 up is either negative or above
    // 0x7f, and fails one of the two bounds.
    for (char c : quoted)
        ASSERT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);
    // Compared with the UTF-8 of the same units and not with the units themselves, because lone
    // surrogates come back as U+FFFD.
    EXPECT_EQ(unquotewide(quoted), utf16toutf8(all16));
}

// `room` is the greatest size of the result in bytes, closing quote included. With 13 the first
// escape would fit alone, 1 + 6 + 1 = 8, but it is dropped because it would split a pair; 14 holds
// both halves.
TEST(Unicode, CutQuotedWideKeepsOnlyRealSurrogatePairsTogether) {
    struct {
        std::string quoted;
        std::size_t room;
        std::string cut;
    } cases[] = {
        {"\"\\ud83d\\ude00\"", 13, "\"\""},
        {"\"\\ud83d\\ude00\"", 14, "\"\\ud83d\\ude00\""},
        // A lone high surrogate before an escaped backslash and digits stands on its own.
        {"\"\\ud83d\\\\dc00\"", 8, "\"\\ud83d\""},
        {"\"\\ud83d\\\"dc00\"", 10, "\"\\ud83d\\\"\""},
        {"\"ab\\\\\"", 4, "\"ab\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutquotedwide(c.quoted, c.room), c.cut) << c.quoted << " " << c.room;
}

// The refused characters are the neighbours of the digit and letter ranges, where a bound off by
// one would show. '\xe1' is 'a' with the top bit set, which must not be masked away. The failure
// value is -1 because 0 is a digit's value.
TEST(Unicode, HexValueReadsLowerCaseAndUpperCaseOnlyWhenAsked) {
    const struct {
        char c;
        int lower;
        int anycase;
    } cases[] = {
        {'0', 0, 0},   {'9', 9, 9},   {'a', 10, 10},  {'f', 15, 15},    {'A', -1, 10},
        {'F', -1, 15}, {'g', -1, -1}, {'G', -1, -1},  {'/', -1, -1},    {':', -1, -1},
        {'`', -1, -1}, {'@', -1, -1}, {'\0', -1, -1}, {'\xe1', -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexvalue(c.c), c.lower) << c.c;
        EXPECT_EQ(hexvalue(c.c, true), c.anycase) << c.c;
    }
}

} // namespace
