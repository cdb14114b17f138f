// Guarded value rendering, on ordinary memory and on bytes that end at an unreadable page.
#include "inspector/inspector.h"
#include "support/guardedmemory.h"
#include "text/text.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

std::string hexof(const void* address) {
    return stringformat("%08lx",
                        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address)));
}

HANDLE handleof(const void* address) {
    return const_cast<void*>(address);
}

HANDLE numberhandle(std::uintptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

TEST(RenderValue, NoReadableAddressShowsTheValue) {
    EXPECT_EQ(rendervalue(numberhandle(5)), "00000005");
    EXPECT_EQ(rendervalue(nullptr), "00000000");
    EXPECT_EQ(rendervalue(numberhandle(0xFFFF)), "0000ffff");
    EXPECT_EQ(rendername(reinterpret_cast<const char*>(0xC001)), "0000c001");
    EXPECT_EQ(rendername(nullptr), "00000000");
}

TEST(RenderValue, TextFormsByTheFirstTestThatHolds) {
    struct {
        std::string bytes;
        const char* want;
    } cases[] = {
        {std::string("ab\0\0", 4), "'ab'"},
        {std::string("a\0\0\0", 4), "L'a'"},
        {std::string("a\0b\0\0\0", 6), "L'ab'"},
        {std::string("\0\0\0\0", 4), "L''"},
        {std::string("\0b\0\0", 4), "''"},
        // A wide text with a character above 0xFF, or one not printable, is its first letter.
        {std::string("a\0\x01\x01\0\0", 6), "'a'"},
        {std::string("a\0\t\0\0\0", 6), "'a'"},
        // Outside text goes in as an argument and never as a format.
        {std::string("%s%n%d 100%\0", 12), "'%s%n%d 100%'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rendervalue(handleof(c.bytes.data())), c.want)
            << hexstring(bytevector(c.bytes.begin(), c.bytes.end()));
}

TEST(RenderValue, OtherMemoryShowsItsFirstSixteenBytesEscaped) {
    struct {
        std::string bytes;
        const char* want;
    } cases[] = {
        {std::string("a\tb\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 18),
         "\"a\\tb\",00,00,00,00,00,00,00,00,00,00,00,00,00"},
        {std::string("it's \"x\"\r\n\x80\xff\x01zzzzzz", 19),
         "\"it\\x27s \\\"x\\\"\\r\\n\",80,ff,01,\"zzz\""},
        {std::string("%n%s\x80%n%s%d%n%s%d%n%s%d", 23), "\"%n%s\",80,\"%n%s%d%n%s%\""},
    };
    for (const auto& c : cases) {
        const void* p = c.bytes.data();
        EXPECT_EQ(rendervalue(handleof(p)), hexof(p) + ": " + c.want);
    }
}

TEST(RenderValue, ProbesStopAtTheUnreadablePage) {
    guardedmemory memory;
    struct {
        std::string bytes;
        const char* want; // after the address, or "" for the address alone
    } cases[] = {
        // Fewer than 4 readable bytes: no text test at all.
        {std::string("ab\0", 3), ""},
        {std::string("\0\0\0", 3), ""},
        // The fallback is cut at the edge.
        {"\x01\x02\x03\x04\x05\x06", ": 01,02,03,04,05,06"},
        {"\x01\x02\x03\x04", ": 01,02,03,04"},
        // A narrow text that is not terminated before the edge.
        {"abcdefgh", ": \"abcdefgh\""},
        {"abcdefghijklmnopqrstuvwxyz", ": \"abcdefghijklmnop\""},
        // A wide text that runs into the edge, also inside a unit, is its first letter.
        {std::string("a\0b\0", 4), "'a'"},
        {std::string("a\0b\0c", 5), "'a'"},
        // Terminated texts just before the edge.
        {std::string("abc\0", 4), "'abc'"},
        {std::string("ab\0\0", 4), "'ab'"},
        {std::string("a\0\0\0", 4), "L'a'"},
        {std::string("x\0y\0\0\0", 6), "L'xy'"},
    };
    for (const auto& c : cases) {
        const unsigned char* p = memory.atedge(c.bytes);
        std::string want = std::string(c.want);
        if (want.empty())
            want = hexof(p);
        else if (want[0] == ':')
            want = hexof(p) + want;
        EXPECT_EQ(rendervalue(handleof(p)), want) << c.bytes;
    }
}

TEST(RenderValue, TextsAcrossPagesAreWalkedWhole) {
    guardedmemory memory(3);
    std::size_t page = memory.pagesize();
    // A narrow text that starts in the first page and ends in the third, and a wide one.
    std::string narrow(2 * page - 100, 'n');
    unsigned char* p = memory.edge() - 2 * page - 5;
    std::memcpy(p, narrow.data(), narrow.size());
    p[narrow.size()] = 0;
    EXPECT_EQ(rendervalue(handleof(p)), "'" + narrow + "'");
    EXPECT_TRUE(isnarrowtext(p));
    EXPECT_FALSE(iswidetext(p));

    unsigned char* w = memory.edge() - 2 * page - 3; // units straddle the page boundaries
    std::size_t units = page - 10;
    for (std::size_t i = 0; i < units; ++i) {
        w[2 * i] = 'w';
        w[2 * i + 1] = 0;
    }
    w[2 * units] = 0;
    w[2 * units + 1] = 0;
    EXPECT_EQ(rendervalue(handleof(w)), "L'" + std::string(units, 'w') + "'");
    // The same text without its terminator runs into the unreadable page.
    unsigned char* open = memory.edge() - 2 * units;
    for (std::size_t i = 0; i < units; ++i) {
        open[2 * i] = 'w';
        open[2 * i + 1] = 0;
    }
    EXPECT_FALSE(iswidetext(open));
    EXPECT_EQ(rendervalue(handleof(open)), "'w'");
}

TEST(TextProbes, EdgesOfTheNarrowAndWideTests) {
    guardedmemory memory;
    EXPECT_TRUE(isnarrowtext(memory.atedge(std::string("\0", 1))));
    EXPECT_FALSE(isnarrowtext(memory.atedge("abc")));
    EXPECT_FALSE(isnarrowtext(memory.edge()));
    EXPECT_FALSE(isnarrowtext(memory.atedge(std::string("a\x7f\0", 3))));
    EXPECT_FALSE(isnarrowtext(memory.atedge(std::string("a\x80\0", 3))));
    EXPECT_TRUE(isnarrowtext(memory.atedge(std::string(" ~\0", 3))));
    EXPECT_TRUE(iswidetext(memory.atedge(std::string("\0\0", 2))));
    EXPECT_FALSE(iswidetext(memory.atedge(std::string("\0", 1))));
    EXPECT_FALSE(iswidetext(memory.atedge(std::string("\0\x01", 2))));
    EXPECT_FALSE(iswidetext(memory.atedge(std::string("\x80\0\0\0", 4))));
    EXPECT_FALSE(isnarrowtext(nullptr));
    EXPECT_FALSE(iswidetext(reinterpret_cast<const void*>(0x1234)));
}

TEST(TextProbes, ReadableCountStopsAtTheFirstUnreadableByte) {
    guardedmemory memory;
    const unsigned char* p = memory.edge() - 3;
    EXPECT_EQ(readablecount(p, 16), 3u);
    EXPECT_EQ(readablecount(p, 3), 3u);
    EXPECT_EQ(readablecount(p, 2), 2u);
    EXPECT_EQ(readablecount(p, 0), 0u);
    EXPECT_EQ(readablecount(memory.edge(), 16), 0u);
    EXPECT_EQ(readablecount(memory.edge() - memory.pagesize(), 16), 16u);
    EXPECT_EQ(readablecount(nullptr, 16), 0u);
}

// A long text costs about one probe per page of memory, however long: the probes that a walk
// makes as it goes cover more and more bytes, up to a page.
TEST(TextProbes, AMegabyteIsWalkedWithAboutOneProbePerPage) {
    const std::size_t size = 1 << 20;
    std::string narrow(size, 'n');
    std::string wide(2 * size + 2, 0);
    for (std::size_t i = 0; i < size; ++i)
        wide[2 * i] = 'w';
    struct {
        const char* what;
        std::function<bool()> walk;
        std::size_t bytes;
    } walks[] = {
        {"narrow test", [&] { return isnarrowtext(narrow.c_str()); }, size},
        {"wide test", [&] { return iswidetext(wide.data()); }, 2 * size},
        {"narrow value",
         [&] { return rendervalue(handleof(narrow.c_str())) == "'" + narrow + "'"; }, size},
        {"wide value",
         [&] { return rendervalue(handleof(wide.data())) == "L'" + std::string(size, 'w') + "'"; },
         2 * size},
        {"name", [&] { return rendername(narrow.c_str()) == "'" + narrow + "'"; }, size},
    };
    for (const auto& w : walks) {
#ifndef _WIN32
        std::uint64_t before = posixprobecount();
#endif
        EXPECT_TRUE(w.walk()) << w.what;
#ifndef _WIN32
        std::uint64_t probes = posixprobecount() - before;
        EXPECT_LE(probes, w.bytes / 4096 + 40) << w.what;
#endif
    }
}

TEST(RenderName, ReadableNamesAsTextAsFarAsTheyAreReadable) {
    EXPECT_EQ(rendername("name"), "'name'");
    EXPECT_EQ(rendername(""), "''");
    // No printability test for names, and no format in them.
    EXPECT_EQ(rendername("%s%n\t\x80\xff"), "'%s%n\t\x80\xff'");
    guardedmemory memory;
    // Readable for 4 bytes, but not terminated before the unreadable page: shown as far as
    // the probes found it readable.
    const char* open = reinterpret_cast<const char*>(memory.atedge("abcd"));
    EXPECT_EQ(rendername(open), "'abcd'");
    open = reinterpret_cast<const char*>(memory.atedge("abcdefghij"));
    EXPECT_EQ(rendername(open), "'abcdefghij'");
    // Fewer than 4 readable bytes: the address, even for a terminated name.
    const char* shortname = reinterpret_cast<const char*>(memory.atedge(std::string("ab\0", 3)));
    EXPECT_EQ(rendername(shortname), hexof(shortname));
}

} // namespace
