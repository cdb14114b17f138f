// The screen, the monitors and the machine, with the same expectations for the real USER32 and
// KERNEL32 (under Wine) and for the Linux layer: the virtual screen around the monitors, one
// primary monitor at the origin, the UTC clock, the computer name, the code pages and the true
// version, which ntdll's RtlGetVersion gives (found by name, as the tool finds it).
#include "platform/platform.h"
#include "support/monitors.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Compares what the system says of its monitors and of the machine with a second source or with
// fixed values. The monitor tests take their records from enumeratemonitors and hold them against
// GetSystemMetrics; the machine tests call the API directly. The tests share no data but the
// thread's last error, in which this value is planted before a call, so that a code left over from
// earlier cannot pass for the one expected.
constexpr DWORD untouched = 0xDEAD;

// RECT has no operator==, while a vector can be compared by EXPECT_EQ and is printed when it
// differs. The order left, top, right, bottom is the one the literal lists in the tests use.
std::vector<LONG> rectof(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Shared edges count as inside, so a monitor that fills the whole virtual screen passes.
bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(PlatformScreen, TheVirtualScreenHoldsEveryMonitorAndThePrimaryIsAtTheOrigin) {
    BOOL result = FALSE;
    std::vector<enumeratedmonitor> monitors = enumeratemonitors(nullptr, &result);
    EXPECT_TRUE(result);
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), static_cast<int>(monitors.size()));
    // The metrics give a width and a height, not edges, so right and bottom are added afterwards.
    // The origin can be negative: left -1920 and width 3840 give right 1920.
    RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    int primaries = 0;
    for (const enumeratedmonitor& m : monitors) {
        EXPECT_EQ(m.info.cbSize, sizeof(MONITORINFO));
        // Without a clip the enumerated rectangle is the whole monitor.
        EXPECT_EQ(rectof(m.rect), rectof(m.info.rcMonitor));
        EXPECT_TRUE(inside(m.info.rcMonitor, screen));
        EXPECT_TRUE(inside(m.info.rcWork, m.info.rcMonitor));
        if ((m.info.dwFlags & MONITORINFOF_PRIMARY) == 0)
            continue;
        // Counted rather than stopped at the first, so that both no primary monitor and a second
        // one fail after the loop.
        ++primaries;
        const RECT& r = m.info.rcMonitor;
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        // These two metrics are the size of the primary monitor alone, not of the virtual screen.
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), r.right - r.left);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), r.bottom - r.top);
    }
    EXPECT_EQ(primaries, 1);
}

TEST(PlatformScreen, AClipGivesThePartOfEachMonitorInsideIt) {
    // A 20 by 20 piece near the origin lies wholly on the primary monitor, so it comes back uncut.
    RECT clip{10, 20, 30, 40};
    BOOL result = FALSE;
    std::vector<enumeratedmonitor> monitors = enumeratemonitors(&clip, &result);
    EXPECT_TRUE(result);
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(rectof(monitors[0].rect), rectof(clip));
    EXPECT_NE(monitors[0].info.dwFlags & MONITORINFOF_PRIMARY, 0u);
    // Finding no monitor is no failure: the list is empty and the result still TRUE.
    RECT nowhere{-100000, -100000, -99990, -99990};
    EXPECT_TRUE(enumeratemonitors(&nowhere, &result).empty());
    EXPECT_TRUE(result);
}

// A clip that only touches the virtual screen from outside, along one of its edges, shares no
// pixel with any monitor: no monitor is offered.
TEST(PlatformScreen, AClipThatOnlyTouchesTheScreenGivesNoMonitor) {
    LONG left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    LONG right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    LONG bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Right and bottom are the first column and row outside a rectangle. On a screen from 0 to
    // 1920, a clip from 1920 to 1930 has no column in common with it.
    const RECT clips[] = {
        {right, top, right + 10, top + 10},       // beyond the right edge
        {left - 10, top, left, top + 10},         // before the left edge
        {left, top - 10, left + 10, top},         // above the top edge
        {left, bottom, left + 10, bottom + 10},   // below the bottom edge
        {right, bottom, right + 10, bottom + 10}, // at the bottom right corner
    };
    for (const RECT& clip : clips) {
        // Set back for each clip, so that TRUE must come from this call.
        BOOL result = FALSE;
        EXPECT_TRUE(enumeratemonitors(&clip, &result).empty())
            << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
        EXPECT_TRUE(result);
    }
    // One pixel further in, the monitor at that edge is offered that pixel.
    RECT inside{right - 1, top, right + 10, top + 10};
    // The clip is 11 pixels wide but just one column is on the screen: with right at 1920, 1919 to
    // 1930 is cut to 1919 to 1920. It counts on a monitor that reaches the top right corner of the
    // virtual screen.
    std::vector<enumeratedmonitor> monitors = enumeratemonitors(&inside);
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(rectof(monitors[0].rect), (std::vector<LONG>{right - 1, top, right, top + 10}));
}

// The LPARAM carries the address of the caller's counter, which must outlive the enumeration.
BOOL CALLBACK stopatfirst(HMONITOR, HDC, RECT*, LPARAM value) {
    ++*reinterpret_cast<int*>(value);
    return FALSE;
}

TEST(PlatformScreen, TheEnumerationEndsWhenTheCallbackSaysSo) {
    int calls = 0;
    // With a single monitor the count would be 1 in any case; there the FALSE result is what shows
    // the stop.
    EXPECT_FALSE(
        EnumDisplayMonitors(nullptr, nullptr, stopatfirst, reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(calls, 1);
}

TEST(PlatformScreen, MonitorInformationComesInTwoSizes) {
    std::vector<enumeratedmonitor> monitors = enumeratemonitors();
    ASSERT_FALSE(monitors.empty());
    HMONITOR monitor = monitors[0].handle;
    MONITORINFOEXW ex{};
    ex.cbSize = sizeof ex;
    // MONITORINFOEXW begins with the fields of MONITORINFO, so the pointer can be cast; cbSize
    // tells the call which of the two it was given.
    ASSERT_TRUE(GetMonitorInfoW(monitor, reinterpret_cast<LPMONITORINFO>(&ex)));
    EXPECT_EQ(rectof(ex.rcMonitor), rectof(monitors[0].info.rcMonitor));
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix.
    EXPECT_EQ(std::wstring(ex.szDevice).rfind(L"\\\\.\\DISPLAY", 0), 0u);
    // None of these is the size of either record. The larger record backs them all, so even four
    // bytes more than MONITORINFO stay inside it.
    for (DWORD size : {DWORD(0), DWORD(sizeof(MONITORINFO) - 1), DWORD(sizeof(MONITORINFO) + 4)}) {
        MONITORINFOEXW info{};
        info.cbSize = size;
        EXPECT_FALSE(GetMonitorInfoW(monitor, reinterpret_cast<LPMONITORINFO>(&info))) << size;
    }
}

TEST(PlatformScreen, ABadMonitorHandleHasNoInformation) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    SetLastError(untouched);
    EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(std::uintptr_t(0x7FFF0000)), &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MONITOR_HANDLE));
}

// Days from 1970-01-01 to a date of the Gregorian calendar.
long long daysfromcivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end: 2000-02-29 belongs to
    // 1999.
    y -= m <= 2;
    // Division rounds toward zero, so negative years are shifted first to round down: year -1
    // gives era -1, not 0.
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March = 0 to February = 11. The -3 wraps in unsigned arithmetic and the sum
    // comes out right: April gives 1, and (153 + 2) / 5 = 31 days before it.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01, era 4 and doe 135080 make 584388 +
    // 135080 = 719468, so the result is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

TEST(PlatformMachine, TheSystemTimeIsUtc) {
    // The bounds come from the precise clock: std::time may read a coarse one that lags behind
    // it into the next second.
    auto secondsnow = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    long long before = secondsnow();
    SYSTEMTIME now{};
    GetSystemTime(&now);
    long long after = secondsnow();
    long long days = daysfromcivil(now.wYear, now.wMonth, now.wDay);
    long long seconds = days * 86400 + now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    // The call lies between two readings, so a second that ticks over meanwhile does no harm,
    // while a local time an hour off would miss by 3600.
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    // Sunday is 0, so day 0 gives 11 % 7 = 4. Adding 11 instead of 4 keeps the sum positive for
    // days before 1970 too.
    EXPECT_EQ(now.wDayOfWeek, static_cast<WORD>((days % 7 + 11) % 7)); // 1970-01-01: Thursday
    EXPECT_LT(now.wMilliseconds, 1000);
}

TEST(PlatformMachine, TheComputerNameIsTheSameInBothWidthsAndTellsTheRoomItNeeds) {
    char narrow[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD narrowsize = sizeof narrow;
    ASSERT_TRUE(GetComputerNameA(narrow, &narrowsize));
    // The size goes in as the room with the terminator and comes back as the length without it.
    EXPECT_EQ(narrowsize, std::strlen(narrow));
    EXPECT_GT(narrowsize, 0u);
    wchar_t wide[MAX_COMPUTERNAME_LENGTH + 1];
    // Counted in characters; sizeof would give bytes and promise too much room.
    DWORD widesize = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(wide, &widesize));
    EXPECT_EQ(widesize, narrowsize);
    EXPECT_EQ(std::wstring(wide), std::wstring(narrow, narrow + narrowsize));

    // Room for the characters but not for the terminator: a name of 3 fails with size 3 and is
    // told 4.
    DWORD small = narrowsize;
    SetLastError(untouched);
    EXPECT_FALSE(GetComputerNameW(wide, &small));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(small, narrowsize + 1);
    // The failed call has overwritten the size, so it is set again.
    small = narrowsize;
    EXPECT_FALSE(GetComputerNameA(narrow, &small));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(small, narrowsize + 1);
}

TEST(PlatformMachine, TheCodePagesAreThoseOfTheWesternSystem) {
    // Fixed values, so a system set to other code pages fails here.
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
}

typedef NTSTATUS(WINAPI* getversion)(PRTL_OSVERSIONINFOW);

TEST(PlatformMachine, TheTrueVersionIsNoOlderThanTheReportedOne) {
    FARPROC address = GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion");
    ASSERT_NE(address, nullptr);
    // The step through void (*)() keeps GCC's -Wcast-function-type quiet about the change of
    // signature.
    auto rtlgetversion = reinterpret_cast<getversion>(reinterpret_cast<void (*)()>(address));
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_EQ(rtlgetversion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&ex)), STATUS_SUCCESS);
    EXPECT_EQ(ex.dwOSVersionInfoSize, sizeof ex);
    EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(ex.wProductType, 1); // a workstation
    OSVERSIONINFOW plain{};
    plain.dwOSVersionInfoSize = sizeof plain;
    ASSERT_EQ(rtlgetversion(&plain), STATUS_SUCCESS);
    EXPECT_EQ(plain.dwMajorVersion, ex.dwMajorVersion);
    EXPECT_EQ(plain.dwMinorVersion, ex.dwMinorVersion);
    EXPECT_EQ(plain.dwBuildNumber, ex.dwBuildNumber);

    OSVERSIONINFOA reported{};
    reported.dwOSVersionInfoSize = sizeof reported;
    ASSERT_TRUE(GetVersionExA(&reported));
    // Major and minor are packed into one number, so that 10.0 (10000) ranks above 6.2 (6002).
    EXPECT_GE(plain.dwMajorVersion * 1000 + plain.dwMinorVersion,
              reported.dwMajorVersion * 1000 + reported.dwMinorVersion);
    EXPECT_GT(plain.dwMajorVersion, 0u);
}

} // namespace
