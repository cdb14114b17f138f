// Error reports, timestamps and the version queries.
#include "support/capture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

// The system's own text for a code, as the report must carry it.
std::string systemtext(DWORD code) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text itself and stores its
    // address here, which is why the address of this pointer is passed in place of a buffer. The
    // caller owns the block and has to release it with LocalFree.
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    // The text is copied before the block is released. A length of 0 means that the lookup failed,
    // and the result is then empty.
    std::string copy = n ? std::string(text, n) : std::string();
    if (text)
        LocalFree(text);
    return copy;
}

// A sink that changes the last-error value, as any sink may.
struct clobberingsink : recordingsink {
    void output(const char* text) override {
        recordingsink::output(text);
        // None of the tests sets this value itself, so finding it in GetLastError after a report
        // would show that the report had not restored the value after calling the sink.
        SetLastError(0x5A5A);
    }
};

TEST(DebugError, ReportsTheLastErrorWithTheSystemTextAndKeepsIt) {
    quietdiag quiet;
    clobberingsink sink;
    debugsetsink(&sink);
    // Fetched before SetLastError, because the lookup is a system call of its own and could change
    // the value under test.
    std::string known = systemtext(ERROR_INVALID_WINDOW_HANDLE);
    ASSERT_FALSE(known.empty());
    EXPECT_EQ(known.back(), '\n');
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    debugerror("EnumWindows");
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Set afresh so that the second report does not depend on the first having kept the value.
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // "%*s" with width 3 and an empty string gives three blanks, a way to indent the context by a
    // variable amount.
    debugerror("%*sEnumChildWindows(%08lx)\n", 3, "", 0x1234ul);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    ASSERT_EQ(sink.texts.size(), 2u);
    // The system text brings its own line end and the report adds another, so the line closes with
    // two. The line end inside the second context stays where it is, before the dash.
    EXPECT_EQ(sink.texts[0], "ERROR: EnumWindows - " + known + "\n");
    EXPECT_EQ(sink.texts[1], "ERROR:    EnumChildWindows(00001234)\n - " + known + "\n");
}

#ifndef _WIN32
// Our own layer keeps a last-error value per thread: a report on one thread neither sees nor
// changes that of another.
TEST(DebugError, ReportsTheLastErrorOfTheCallingThread) {
    quietdiag quiet;
    clobberingsink sink;
    debugsetsink(&sink);
    SetLastError(ERROR_INVALID_PARAMETER);
    DWORD after = 0;
    // The thread is joined before the main thread reports. That fixes the order of the two texts
    // and lets the sink and the variable after be used without a lock.
    std::thread([&] {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        debugerror("on the thread");
        after = GetLastError();
    }).join();
    debugerror("on the main thread");
    EXPECT_EQ(after, static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_EQ(sink.texts[0],
              "ERROR: on the thread - " + systemtext(ERROR_INVALID_WINDOW_HANDLE) + "\n");
    EXPECT_EQ(sink.texts[1],
              "ERROR: on the main thread - " + systemtext(ERROR_INVALID_PARAMETER) + "\n");
}
#endif

TEST(DebugError, CodesAreReportedWithTextOrInHex) {
    quietdiag quiet;
    clobberingsink sink;
    debugsetsink(&sink);
    SetLastError(77);
    // Here the code comes from the argument, not from the last-error value; 77 is there to show
    // that this form leaves that value alone as well. The system has no text for this code, so the
    // hex form is expected.
    debugerrorcode(0x2000ABCDu, "ctx %d", 5);
    EXPECT_EQ(GetLastError(), 77u);
    debugerrorcode(0, "success");
    EXPECT_EQ(GetLastError(), 77u);
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_EQ(sink.texts[0], "ERROR: ctx 5 - UNKNOWNERROR: 0x2000abcd\n");
    // Code 0 has a system text too, so success is reported with words and not in hex.
    std::string ok = systemtext(0);
    ASSERT_FALSE(ok.empty());
    EXPECT_EQ(sink.texts[1], "ERROR: success - " + ok + "\n");
}

TEST(DebugError, ContextTextIsNeverAFormat) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    // The placeholders arrive as an argument and must come out unchanged. If the finished context
    // were formatted a second time, %s and %n would use arguments that do not exist.
    debugerrorcode(0x2000ABCDu, "%s", "title %s %n %d");
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "ERROR: title %s %n %d - UNKNOWNERROR: 0x2000abcd\n");
}

#ifndef _WIN32
TEST(DebugError, FailedLookupGivesTheHexForm) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    // The lookup is made to fail with a different error than the one being reported. The line must
    // still show 0x578, which is ERROR_INVALID_WINDOW_HANDLE, and the last-error value must be
    // that one too, not the lookup's.
    posixfailcall("FormatMessageA", ERROR_NOT_ENOUGH_MEMORY);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    debugerror("GetWindowInfo(wnd%08lx)", 0x20000ul);
    posixclearfaults();
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "ERROR: GetWindowInfo(wnd00020000) - UNKNOWNERROR: 0x00000578\n");
}
#endif

struct timestampline {
    int year, month, day, hour, minute, second;
    unsigned tick;
    int delta;
    unsigned long thread;
    std::string text;
};

bool parse(const std::string& line, timestampline& t) {
    // One place more than the 255 characters that the scan may store, for the terminating zero. It
    // starts as zeros so that it is a valid string even if the scan stops early.
    char text[256] = {0};
    int n = std::sscanf(line.c_str(), "TIMESTAMP: %4d-%2d-%2d %2d:%2d:%2d @%8x(+%d) %8lx %255[^\n]",
                        &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second, &t.tick, &t.delta,
                        &t.thread, text);
    t.text = text;
    // Ten conversions make a complete line. The number formats skip blanks, so a padded delta such
    // as "(+   5)" is read as well, while a line with no text after the thread id is refused.
    return n == 10;
}

TEST(DebugTimestamp, LineCarriesDateTimeTickDeltaAndThread) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    SYSTEMTIME before;
    GetLocalTime(&before);
    debugtimestamp("first %s\n", "call");
    debugtimestamp("second");
    debugtimestamp("third");
    ASSERT_EQ(sink.texts.size(), 3u);
    timestampline first, second, third;
    ASSERT_TRUE(parse(sink.texts[0], first)) << sink.texts[0];
    ASSERT_TRUE(parse(sink.texts[1], second)) << sink.texts[1];
    ASSERT_TRUE(parse(sink.texts[2], third)) << sink.texts[2];
    EXPECT_EQ(first.year, before.wYear);
    EXPECT_EQ(first.thread, static_cast<unsigned long>(GetCurrentThreadId()));
    EXPECT_EQ(first.text, "first call");
    EXPECT_EQ(sink.texts[0].back(), '\n');
    // The first line of the process measures from zero.
    EXPECT_EQ(static_cast<unsigned>(first.delta), first.tick);
    // Compared as unsigned values, so the difference also holds when the tick counter wraps
    // between two lines.
    EXPECT_EQ(static_cast<unsigned>(second.delta), second.tick - first.tick);
    EXPECT_EQ(static_cast<unsigned>(third.delta), third.tick - second.tick);
    EXPECT_EQ(sink.texts[1].back(), 'd'); // no line end of its own
    // Fixed layout: "TIMESTAMP: " 19 characters of date and time, " @", 8 hex digits, "(+".
    const std::string& line = sink.texts[2];
    EXPECT_EQ(line.substr(0, 11), "TIMESTAMP: ");
    EXPECT_EQ(line[15], '-');
    EXPECT_EQ(line[30], ' ');
    EXPECT_EQ(line.substr(31, 1), "@");
    EXPECT_EQ(line.substr(40, 2), "(+");
    // The delta is padded to four places, so three blanks are right only for a single digit; a
    // slower run gives a longer number and skips the check.
    if (third.delta >= 0 && third.delta < 10) {
        EXPECT_EQ(line.substr(42, 5), "   " + std::to_string(third.delta) + ")");
    }
}

#ifndef _WIN32
SYSTEMTIME clocktime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    // The braces set the fields not assigned below, such as the milliseconds, to zero.
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// With a chosen clock every field of the line is known: the date and time in their places and
// widths, the tick in hex, and the delta against the tick that the line before it stored.
TEST(DebugTimestamp, EveryFieldFromAChosenClock) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    SYSTEMTIME time = clocktime(2026, 3, 4, 5, 6, 7);
    char thread[16];
    std::snprintf(thread, sizeof thread, "%08lx", static_cast<unsigned long>(GetCurrentThreadId()));
    // Each delta is measured from the row before: 0x104d7 - 0x10005 is 1234. Longer numbers
    // outgrow the four places, as 12345 does, and a tick that goes back gives a negative delta
    // behind the plus sign. From 0xfffffff0 to 0x10 the counter wraps, and the delta is 32.
    struct {
        DWORD tick;
        const char* want; // up to the thread id
    } cases[] = {
        {0x00010000, "@00010000(+   0)"}, {0x00010005, "@00010005(+   5)"},
        {0x000104d7, "@000104d7(+1234)"}, {0x00013510, "@00013510(+12345)"},
        {0x0001350b, "@0001350b(+  -5)"}, {0xfffffff0, "@fffffff0(+-79131)"},
        {0x00000010, "@00000010(+  32)"},
    };
    // The first line only stores its tick: its delta is against whatever came before.
    posixsetclock(&time, 0x00010000);
    debugtimestamp("start");
    // Drops the start line, so that the entries in the sink line up with the cases by index.
    sink.texts.clear();
    for (const auto& c : cases) {
        posixsetclock(&time, c.tick);
        debugtimestamp("at %s\n", c.want);
    }
    posixsetclock(nullptr, 0);
    ASSERT_EQ(sink.texts.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sink.texts[i], std::string("TIMESTAMP: 2026-03-04 05:06:07 ") + cases[i].want +
                                     " " + thread + " at " + cases[i].want + "\n");

    // Two-digit fields take their places without padding.
    time = clocktime(1999, 12, 31, 23, 59, 58);
    // The same tick as in the last case, hence a delta of 0. No line is written in between, so the
    // stored tick is still that one.
    posixsetclock(&time, 0x00000010);
    debugtimestamp("end");
    posixsetclock(nullptr, 0);
    ASSERT_EQ(sink.texts.size(), std::size(cases) + 1);
    EXPECT_EQ(sink.texts.back(),
              std::string("TIMESTAMP: 1999-12-31 23:59:58 @00000010(+   0) ") + thread + " end");
}
#endif

TEST(DebugTimestamp, ShowsTheCallingThreadNotTheProcess) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    // On the main thread the two ids can be equal; a second thread has an id of its own.
    DWORD thread = 0;
    std::thread([&] {
        thread = GetCurrentThreadId();
        debugtimestamp("from %s\n", "a thread");
    }).join();
    // If the two ids were equal, the check of the thread field could not tell which of them was
    // printed.
    ASSERT_NE(thread, GetCurrentProcessId());
    ASSERT_EQ(sink.texts.size(), 1u);
    timestampline line;
    ASSERT_TRUE(parse(sink.texts[0], line)) << sink.texts[0];
    EXPECT_EQ(line.thread, static_cast<unsigned long>(thread));
    EXPECT_EQ(line.text, "from a thread");
}

TEST(OsVersion, PacksMajorAndMinor) {
    quietdiag quiet;
    OSVERSIONINFOA info{};
    // GetVersionExA reads the size to learn which form of the structure it was given, so it must
    // be set before the call.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    const DWORD version = osversion();
    EXPECT_EQ(version >> 16, info.dwMajorVersion);
    EXPECT_EQ(version & 0xFFFF, info.dwMinorVersion);
    EXPECT_STREQ(logdirprefix(), logfolder);
}

#ifndef _WIN32
TEST(OsVersion, MajorAboveMinorAndTheMinorWhole) {
    quietdiag quiet;
    struct {
        DWORD major, minor, want;
    } cases[] = {
        {5, 1, 0x50001},
        {10, 0, 0xA0000},
        {0, 3, 0x3},
        {6, 0xFFFF, 0x6FFFF},
        // The minor number is or-ed in whole, bits above 16 included.
        {6, 0x12345, 0x72345},
    };
    // The major number is shifted up by 16 bits and the minor one or-ed in: 5 and 1 give 0x50001.
    // In the last case bit 16 of the minor number runs into the major half, so 0x60000 | 0x12345
    // is 0x72345.
    for (const auto& c : cases) {
        posixsetversion(c.major, c.minor);
        EXPECT_EQ(osversion(), c.want) << c.major << "." << c.minor;
    }
    posixsetversion(0, 0);
}
#endif

#ifndef _WIN32
TEST(OsVersion, FailureIsReportedOnceAndGivesZeroOrNull) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    posixfailcall("GetVersionExA", ERROR_INVALID_PARAMETER);
    // A value unlike the injected error, so the later check proves that the failed call's code is
    // what remains.
    SetLastError(3);
    EXPECT_EQ(osversion(), 0u);
    EXPECT_EQ(logdirprefix(), nullptr);
    posixclearfaults();
    // Read before systemtext is called below, since that lookup could change the value.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Two calls, osversion and logdirprefix, fail once each and leave one report apiece, with the
    // same text.
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_EQ(sink.texts[0], "ERROR: GetVersionEx - " + systemtext(ERROR_INVALID_PARAMETER) + "\n");
    EXPECT_EQ(sink.texts[1], sink.texts[0]);
}
#endif

} // namespace
