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
        {"\x80", "\xe2\x82\xac"}, {"a\x80", "a\xe2\x82\xac"}, {"\x80z", "\xe2\x82\xacz"},
        {"\xff", "\xc3\xbf"},     {"plain", "plain"},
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

// The same bytes on every target: iconv natively, MultiByteToWideChar under Windows, with one
// rule for what either of them does not map.
TEST(CodePage, UnmappedBytesReadAlikeOnEveryTarget) {
    struct {
        unsigned page;
        std::string bytes, want;
    } const cases[] = {
        // A lead byte of 932 before a byte that is no trail, and a lead byte at the end: one
        // replacement for the lead, and the byte after it read on its own.
        {932, "\x81 B", replacement + " B"},
        {932, "a\x85", "a" + replacement},
        {932, "\x85\x85", replacement + replacement},
        {932, "\x82\xa0", "\xe3\x81\x82"}, // あ
        {932, "\xb1", "\xef\xbd\xb1"},     // half-width ｱ
        // Single bytes that Windows maps to U+0080 or to the private use area, iconv not.
        {932, "\x80", replacement},
        {932, "\xa0", replacement},
        {932, "\xfd", replacement},
        // The user-defined range of 932: the private use area as well.
        {932, "\xf0\x40", replacement + "@"},
        {936, "\x80", "\xe2\x82\xac"}, // €
        {936, "\xa1\xa1", "\xe3\x80\x80"},
        {936, "\xaa\xa1", replacement + replacement},
        {936, "\xff", replacement},
        {949, "\x80", replacement},
        {949, "\xb0\xa1", "\xea\xb0\x80"}, // 가
        {950, "\x80", replacement},
        {950, "\xa4\x40", "\xe4\xb8\x80"}, // 一
        {950, "\x81\x40", replacement + "@"},
        // Single-byte pages: an unassigned byte keeps its C1 value below 0xa0, else U+FFFD.
        {874, "\x80", "\xe2\x82\xac"},
        {874, "\xdb", replacement},
        {1253, "\x81", "\xc2\x81"},
        {1253, "\xaa", replacement},
        {1255, "\xca", "\xd6\xba"}, // holam haser for vav, which iconv does not know
        {1255, "\xd9", replacement},
        {1257, "\xa1", replacement},
        // A letter and the combining mark after it stay two characters, as Windows reads them.
        {1258, "a\xec", "a\xcc\x81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toutf8(c.bytes, static_cast<codepage>(c.page)), c.want)
            << c.page << " " << c.bytes;
}

// Every byte, and every pair of a double-byte page before an ASCII letter, decoded and hashed:
// the figures are the same on both targets, so that no table or rule differs between them.
TEST(CodePage, EveryByteAndPairDecodesToTheSameTextOnEveryTarget) {
    struct {
        unsigned page;
        std::uint64_t hash;
    } const pages[] = {
        {874, 6937424998335451831ull},   {932, 8738148702083492447ull},
        {936, 15028167763370146334ull},  {949, 6543979679619165764ull},
        {950, 1650144914960037060ull},   {1250, 12396282593984059273ull},
        {1251, 16393388874488298519ull}, {1252, 18420796523009430600ull},
        {1253, 11222748716498144728ull}, {1254, 17787447289571845896ull},
        {1255, 16252511028718708923ull}, {1256, 9840369903610951183ull},
        {1257, 4262308532080806882ull},  {1258, 3647085316471631163ull},
    };
    for (const auto& p : pages) {
        bool pairs = p.page == 932 || p.page == 936 || p.page == 949 || p.page == 950;
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a
        auto add = [&hash](const std::string& text) {
            for (char c : text)
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            hash = (hash ^ 0xff) * 1099511628211ull; // no two texts run together
        };
        auto page = static_cast<codepage>(p.page);
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            add(toutf8(std::string(1, static_cast<char>(lead)), page));
            for (unsigned trail = 0x20; pairs && trail < 0x100; ++trail)
                add(toutf8(std::string{static_cast<char>(lead), static_cast<char>(trail), 'B'},
                           page));
        }
        EXPECT_EQ(hash, p.hash) << p.page;
    }
}

TEST(CodePage, NamesInAnyCaseAndTheUsualAliases) {
    struct {
        const char* name;
        unsigned want; // 0: refused
    } const cases[] = {
        {"CP1252", 1252},       {"windows-1252", 1252}, {"Windows-1252", 1252},
        {"WINDOWS-1250", 1250}, {"cp932", 932},         {"Shift_JIS", 932},
        {"GBK", 936},           {"gb2312", 936},        {"ks_c_5601-1987", 949},
        {"Big5", 950},          {"UTF-8", 65001},       {"utf8", 65001},
        {"Utf-8", 65001},       {"ISO-8859-1", 28591},  {"iso8859-1", 28591},
        {"latin1", 28591},      {"Latin-1", 28591},     {"LATIN1", 28591},
        {"cp 1252", 0},         {"windows-", 0},        {"utf-16", 0},
        {"iso-8859-2", 0},      {"CP437", 0},           {"12520", 0},
    };
    for (const auto& c : cases) {
        codepage page = codepage::cp1252;
        bool known = codepagebyname(c.name, page);
        EXPECT_EQ(known, c.want != 0) << c.name;
        if (known) {
            EXPECT_EQ(static_cast<unsigned>(page), c.want) << c.name;
        }
    }
}
