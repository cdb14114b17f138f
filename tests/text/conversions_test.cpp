// Narrow and wide conversions, trimming, lower case, comparison without case, the GUID text.
#include "platform/platform.h"
#include "text/text.h"

#include <cctype>
#include <cstring>
#include <cwchar>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// What the three overload sets give for one input.
struct converted {
    // Label of the row, streamed after each failed check so that a failing row can be told from
    // its neighbours.
    std::string what;
    std::string narrow;
    std::wstring wide;
    std::string text;
};

// T is deduced from a reference, so a literal arrives as an array, a c_str() as a pointer and a
// string object as itself. Overload resolution then picks the overload to test, row by row.
template <typename T> converted convert(const char* what, const T& input) {
    return {what, tonarrow(input), towide(input), totext(input)};
}

// got is computed while the table is built, so all conversions have run before the first check is
// made.
struct conversioncase {
    converted got;
    std::string narrow;
    std::wstring wide;
    std::string text;
};

TEST(Conversions, EveryMemberOfTheThreeSets) {
    // Hex escapes are greedy, so a letter after one starts a new literal.
    const std::string nulstring("a\0b", 3);
    // The explicit length keeps the NUL and the b; built from the literal alone, the string would
    // end at the NUL.
    const std::wstring nulwstring(L"a\0b", 3);
    const std::wstring cutwstring(L"ab\x100"
                                  L"cd");
    // The backslash of \0 ends the hex escape, so this literal needs no split. The length 4 counts
    // a, E9, NUL and b.
    const std::string highstring("a\xE9\0b", 4);
    const std::wstring highwstring(L"a\xE9\0b", 4);
    // A string object converted to its own type comes back whole: tonarrow of "a\0b" keeps 3
    // bytes, while towide and totext of it stop at the NUL. Narrowing also stops at the first
    // character of 256 or more, which the wide result keeps.
    const conversioncase cases[] = {
        // const wchar_t*
        {convert("wide empty", L""), "", L"", ""},
        {convert("wide a e9 b", L"a\xE9"
                                L"b"),
         "a\xE9"
         "b",
         L"a\xE9"
         L"b",
         "a\xE9"
         "b"},
        {convert("wide cut at 0x100", cutwstring.c_str()), "ab", cutwstring, "ab"},
        {convert("wide 0xff kept", L"\xFF"), "\xFF", L"\xFF", "\xFF"},
        {convert("wide cut at 0xffff", L"x\xFFFF"
                                       L"y"),
         "x",
         L"x\xFFFF"
         L"y",
         "x"},
        {convert("wide pointer stops at nul", nulwstring.c_str()), "a", L"a", "a"},
        // const char*
        {convert("narrow empty", ""), "", L"", ""},
        {convert("narrow a e9", "a\xE9"), "a\xE9", L"a\x00E9", "a\xE9"},
        {convert("narrow pointer stops at nul", nulstring.c_str()), "a", L"a", "a"},
        // std::string
        {convert("string a nul b", nulstring), nulstring, L"a", "a"},
        {convert("string a e9 nul b", highstring), highstring, L"a\xE9", "a\xE9"},
        {convert("string empty", std::string()), "", L"", ""},
        // std::wstring
        {convert("wstring a nul b", nulwstring), "a", nulwstring, "a"},
        {convert("wstring a e9 nul b", highwstring), "a\xE9", highwstring, "a\xE9"},
        {convert("wstring cut at 0x100", cutwstring), "ab", cutwstring, "ab"},
        {convert("wstring empty", std::wstring()), "", L"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.narrow, c.narrow) << c.got.what;
        EXPECT_EQ(c.got.wide, c.wide) << c.got.what;
        EXPECT_EQ(c.got.text, c.text) << c.got.what;
    }
}

TEST(Conversions, EveryValueBelow256MapsToItself) {
    std::string bytes;
    std::wstring units;
    // Starts at 1 because both conversions below read a c_str(), where a 0 would end the text.
    for (int v = 1; v < 256; ++v) {
        bytes += static_cast<char>(v);
        units += static_cast<wchar_t>(v);
    }
    // Byte 0xE9 is -23 where char is signed. Widening that directly to a 32-bit wchar_t would give
    // 0xFFFFFFE9, so this equality needs the byte read as unsigned first.
    EXPECT_EQ(narrowtowide(bytes.c_str()), units);
    EXPECT_EQ(widetonarrow(units.c_str()), bytes);
    for (wchar_t c : narrowtowide(bytes.c_str()))
        EXPECT_LT(static_cast<unsigned>(c), 256u); // no sign extension of bytes from 128 up
}

TEST(Conversions, TheFirstCharacterOf256OrMoreEndsTheText) {
    // 0x1E9 has the low byte E9, so a conversion that merely dropped the high bits would yield a
    // plausible character instead of ending the text.
    std::wstring values[] = {std::wstring(1, wchar_t(0x100)), std::wstring(1, wchar_t(0x1E9)),
                             std::wstring(1, wchar_t(0xD800)), std::wstring(1, wchar_t(0xFFFF))};
    for (const std::wstring& v : values) {
        // The final E9 is convertible by itself; its absence from the result shows that the text
        // ends at v rather than skipping it.
        std::wstring text = L"ab" + v + L"\xE9";
        EXPECT_EQ(widetonarrow(text.c_str()), "ab") << static_cast<unsigned>(v[0]);
        EXPECT_EQ(widetonarrow(v.c_str()), "") << static_cast<unsigned>(v[0]);
    }
}

#if WCHAR_MAX > 0xFFFF
// With 32-bit characters, values past 16 bits and negative ones are 256 or more too; neither
// may be cut down to a byte.
TEST(Conversions, WideCharactersPast16BitsEndTheText) {
    // The low bytes are 00, 41, FF and 01, so cutting to a byte would add a character such as 'A'.
    // The last two are negative where wchar_t is signed, and a signed test for less than 256 would
    // let them pass.
    const wchar_t values[] = {static_cast<wchar_t>(0x10000), static_cast<wchar_t>(0x10041),
                              static_cast<wchar_t>(-1), static_cast<wchar_t>(-0xFF)};
    for (wchar_t v : values) {
        std::wstring text = L"ab";
        text += v;
        text += L"c";
        EXPECT_EQ(widetonarrow(text.c_str()), "ab") << static_cast<long>(v);
    }
}
#endif

// The expected rule spelled out in numbers, blank and 9 to 13 (tab, line feed, vertical tab, form
// feed, carriage return), so that it does not depend on the locale as isspace does.
bool iswhitespacebyte(int b) {
    return b == 32 || (b >= 9 && b <= 13);
}

TEST(TrimRight, RemovesEveryWhitespaceByteAndNoOther) {
    for (int b = 1; b < 256; ++b) {
        // The byte stands twice, so removing just one trailing byte is not enough, and the x marks
        // where trimming must stop.
        std::string s = std::string("x") + static_cast<char>(b) + static_cast<char>(b);
        // Room for x, the two bytes and the terminator, which the copy of 4 bytes brings along.
        char buffer[4];
        std::memcpy(buffer, s.c_str(), 4);
        trimright(s);
        trimright(buffer);
        std::string want = iswhitespacebyte(b) ? "x" : std::string("x") + char(b) + char(b);
        EXPECT_EQ(s, want) << b;
        EXPECT_EQ(std::string(buffer), want) << b;
    }
    // The two bytes that other character sets count as blanks.
    std::string nbsp = "a\xA0", nel = "a\x85";
    trimright(nbsp);
    trimright(nel);
    EXPECT_EQ(nbsp, "a\xA0");
    EXPECT_EQ(nel, "a\x85");
}

TEST(TrimRight, CTextOverwritesEveryTrailingByte) {
    char text[] = "ab \t\r\n";
    trimright(text);
    // Seven bytes are compared: the two letters, the four blanks now zero, and the old terminator.
    // A string comparison would stop at the first zero and miss the rest.
    EXPECT_EQ(std::memcmp(text, "ab\0\0\0\0", 7), 0);
    char blanks[] = "   ";
    trimright(blanks);
    EXPECT_EQ(std::memcmp(blanks, "\0\0\0", 4), 0);
    // An empty text has nothing to trim; the z behind its terminator shows whether anything past
    // the end was touched.
    char empty[] = "\0z";
    trimright(empty);
    EXPECT_EQ(std::memcmp(empty, "\0z", 3), 0);
    char inner[] = " a b ";
    trimright(inner);
    EXPECT_STREQ(inner, " a b");
}

TEST(TrimRight, StringStopsAtANul) {
    // A NUL is not whitespace, so in the first row the blank after it goes, the NUL stays, and the
    // blank before it is never reached.
    struct {
        std::string text, want;
    } cases[] = {
        {std::string("a \0 ", 4), std::string("a \0", 3)},
        {std::string("\0\t", 2), std::string("\0", 1)},
        {" \t\n\v\f\r ", ""},
        {"", ""},
        {" a", " a"},
    };
    // A reference that is not const, because trimright changes the row's text in place.
    for (auto& c : cases) {
        trimright(c.text);
        EXPECT_EQ(c.text, c.want);
    }
}

TEST(LowerCase, OnlyAsciiLettersChange) {
    EXPECT_EQ(lowercase("MiXeD_9"), "mixed_9");
    std::string all, want;
    // Starts at 0, unlike the tests on C text, because lowercase is handed the std::string with
    // its length.
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
        want += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    }
    EXPECT_EQ(lowercase(all), want); // NULs and bytes from 128 up come through unchanged
    EXPECT_EQ(lowercase(""), "");
}

TEST(CompareNoCase, Cases) {
    // Folding goes to lower case: "A" counts as 97 and sorts after "_" at 95, though its own value
    // is 65. The rows with a NUL show that comparison ends there, so "ab\0x" equals "AB\0y".
    struct {
        std::string a, b;
        int want;
    } cases[] = {
        {"Atom", "aTOM", 0},
        {"_", "A", -1},
        {"abc", "ab", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"", "a", -1},
        {"a", "z", -1}, // -1, not the difference of the bytes
        {"Z", "a", 1},
        {"@", "a", -1},
        {"{", "Z", 1},
        {std::string("ab\0x", 4), std::string("AB\0y", 4), 0},
        {std::string("ab\0", 3), "ab", 0},
        {"\xE9", "a", 1},     // bytes are unsigned
        {"\xC9", "\xE9", -1}, // and only ASCII letters fold
    };
    for (const auto& c : cases)
        EXPECT_EQ(comparenocase(c.a, c.b), c.want) << "[" << c.a << "] [" << c.b << "]";
}

TEST(CompareNoCase, TheSixCharactersBetweenZAndASortBeforeEveryLetter) {
    // These have the values 91 to 96, above 'Z' at 90 and below 'a' at 97, so folding to upper
    // case would reverse each result.
    for (char between : std::string("[\\]^_`")) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            for (char l : {letter, static_cast<char>(letter + 32)}) {
                EXPECT_EQ(comparenocase(std::string(1, between), std::string(1, l)), -1)
                    << between << " " << l;
                EXPECT_EQ(comparenocase(std::string(1, l), std::string(1, between)), 1)
                    << l << " " << between;
                // The first characters differ in case alone and compare equal, so the second pair
                // must decide.
                EXPECT_EQ(comparenocase(std::string("x") + l, std::string("X") + between), 1);
            }
        }
    }
}

// Byte by byte, as the rule reads: the terminated forms, letters folded to lower case.
int modelcompare(const std::string& a, const std::string& b) {
    const char* p = a.c_str();
    const char* q = b.c_str();
    // The loop needs no bound: both texts end in a 0. The pointers move on just when both bytes
    // are equal and not 0, so neither runs past its terminator.
    for (;; ++p, ++q) {
        int x = static_cast<unsigned char>(*p), y = static_cast<unsigned char>(*q);
        x += x >= 'A' && x <= 'Z' ? 32 : 0;
        y += y >= 'A' && y <= 'Z' ? 32 : 0;
        // Tested before the end check, so the shorter text loses here: its 0 is less than any byte
        // left in the other.
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

TEST(CompareNoCase, LongTextsMatchTheByteRule) {
    // Texts of up to 70 bytes, the second a copy of the first with letters changed in case and
    // now and then one byte changed, cut short or lengthened: a difference or a NUL can fall at
    // any place of a block that is compared whole.
    const char bytes[] = {'a', 'A', 'z', 'Z', '_', '[', '`', '{', '@', '\0', '\xE9', '\xC9', 'q'};
    // The fixed seed gives the same sequence on each run, so the i in a failure message leads back
    // to the same pair.
    std::mt19937 random(7u);
    for (int i = 0; i < 5000; ++i) {
        std::string a;
        // Lengths run from 0 to 70. One draw in 13 is taken from indexes 9 to 12 alone, which
        // makes the NUL and the high bytes a little more frequent.
        for (std::size_t n = random() % 71; n > 0; --n)
            a += bytes[random() % 13 == 0 ? 9 + random() % 4 : random() % 13];
        std::string b = a;
        // Flipping bit 0x20 turns 'a' (0x61) into 'A' (0x41) and back. The cast to unsigned char
        // is needed because isalpha is undefined for negative values other than EOF.
        for (char& c : b)
            if (std::isalpha(static_cast<unsigned char>(c)) && random() % 2)
                c = static_cast<char>(c ^ 0x20);
        // 0 replaces a byte, 1 cuts the text short, 2 appends a byte, and 3 leaves a pair that
        // differs in letter case at most. An empty text is left as it is for 0 and 1, which avoids
        // a remainder by zero.
        unsigned change = random() % 4;
        if (change == 0 && !b.empty())
            b[random() % b.size()] = bytes[random() % 13];
        else if (change == 1 && !b.empty())
            b.resize(random() % b.size());
        else if (change == 2)
            b += bytes[random() % 13];
        // Both orders are checked, since a swap must also swap the sign.
        ASSERT_EQ(comparenocase(a, b), modelcompare(a, b)) << i;
        ASSERT_EQ(comparenocase(b, a), modelcompare(b, a)) << i;
    }
}

TEST(GuidToString, LowerCaseHexInTheFixedShape) {
    // The first three members print as numbers, and the eight bytes follow in array order with a
    // dash after the second.
    GUID g = {0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    EXPECT_EQ(guidtostring(g), "{00112233-4455-6677-8899-aabbccddeeff}");
    GUID high = {0xFFFFFFFF, 0xFFFF, 0x8000, {0x80, 0, 1, 2, 3, 4, 5, 0x0A}};
    EXPECT_EQ(guidtostring(high), "{ffffffff-ffff-8000-8000-01020304050a}");
    GUID zero = {};
    EXPECT_EQ(guidtostring(zero), "{00000000-0000-0000-0000-000000000000}");
    // 32 digits, 4 dashes and 2 braces; a terminator counted into the string would make it 39.
    EXPECT_EQ(guidtostring(high).size(), 38u);
}

} // namespace
