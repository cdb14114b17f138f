// The monitor records of the Linux layer, field by field: each monitor's rectangle, work area,
// flags and device name in both record sizes, the enumeration's rectangles with a clip, and the
// answers to a record of another size, a handle of no monitor and a device context.
#ifndef _WIN32

#include "platform/posix/testhooks.h"
#include "support/desktop.h"
#include "support/monitors.h"

#include <string>
#include <vector>

namespace {

std::vector<LONG> rectof(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

class PosixMonitors : public desktoptest {
  protected:
    void TearDown() override {
        posixsetmonitors({});
        desktoptest::TearDown();
    }
};

TEST_F(PosixMonitors, EveryFieldOfEachRecord) {
    const struct {
        posixmonitor set;
        const wchar_t* device;
    } monitors[] = {
        {{{-1024, -8, 0, 760}, {-1000, -8, 0, 720}, false}, L"\\\\.\\DISPLAY1"},
        {{{0, 0, 1920, 1080}, {0, 30, 1900, 1040}, true}, L"\\\\.\\DISPLAY2"},
        {{{1920, 100, 3200, 1124}, {1920, 100, 3200, 1124}, false}, L"\\\\.\\DISPLAY3"},
    };
    std::vector<posixmonitor> set;
    for (const auto& m : monitors)
        set.push_back(m.set);
    posixsetmonitors(set);
    std::vector<enumeratedmonitor> found = enumeratemonitors();
    ASSERT_EQ(found.size(), std::size(monitors));
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        const posixmonitor& m = monitors[i].set;
        EXPECT_EQ(rectof(found[i].rect), rectof(m.rect));
        MONITORINFOEXW ex{};
        ex.cbSize = sizeof ex;
        ASSERT_TRUE(GetMonitorInfoW(found[i].handle, reinterpret_cast<LPMONITORINFO>(&ex)));
        EXPECT_EQ(rectof(ex.rcMonitor), rectof(m.rect));
        EXPECT_EQ(rectof(ex.rcWork), rectof(m.work));
        EXPECT_EQ(ex.dwFlags, m.primary ? static_cast<DWORD>(MONITORINFOF_PRIMARY) : 0u);
        EXPECT_EQ(std::wstring(ex.szDevice), monitors[i].device);
        MONITORINFO plain{};
        plain.cbSize = sizeof plain;
        ASSERT_TRUE(GetMonitorInfoW(found[i].handle, &plain));
        EXPECT_EQ(rectof(plain.rcMonitor), rectof(m.rect));
        EXPECT_EQ(rectof(plain.rcWork), rectof(m.work));
        EXPECT_EQ(plain.dwFlags, ex.dwFlags);
    }
    // With a clip each monitor is offered with its part inside it; one outside it is not.
    RECT clip = {-100, 50, 2000, 200};
    std::vector<enumeratedmonitor> clipped = enumeratemonitors(&clip);
    ASSERT_EQ(clipped.size(), 3u);
    EXPECT_EQ(rectof(clipped[0].rect), (std::vector<LONG>{-100, 50, 0, 200}));
    EXPECT_EQ(rectof(clipped[1].rect), (std::vector<LONG>{0, 50, 1920, 200}));
    EXPECT_EQ(rectof(clipped[2].rect), (std::vector<LONG>{1920, 100, 2000, 200}));
    RECT right = {3000, 0, 4000, 50};
    EXPECT_TRUE(enumeratemonitors(&right).empty());
}

TEST_F(PosixMonitors, RecordsOfAnotherSizeAndHandlesOfNoMonitorFail) {
    posixsetmonitors({{{0, 0, 800, 600}, {0, 0, 800, 560}, true}});
    std::vector<enumeratedmonitor> found = enumeratemonitors();
    ASSERT_EQ(found.size(), 1u);
    MONITORINFO info{};
    info.cbSize = sizeof info - 1;
    EXPECT_FALSE(GetMonitorInfoW(found[0].handle, &info));
    info.cbSize = sizeof info;
    SetLastError(0);
    HMONITOR other =
        reinterpret_cast<HMONITOR>(reinterpret_cast<std::uintptr_t>(found[0].handle) + 1);
    EXPECT_FALSE(GetMonitorInfoW(other, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MONITOR_HANDLE));
    EXPECT_FALSE(GetMonitorInfoW(found[0].handle, nullptr));
    // The layer has no device contexts: a call with one fails.
    SetLastError(0);
    EXPECT_FALSE(EnumDisplayMonitors(
        reinterpret_cast<HDC>(1), nullptr,
        [](HMONITOR, HDC, RECT*, LPARAM) -> BOOL { return TRUE; }, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The default screen: one primary monitor of 1280 by 1024, all of it work area.
    posixsetmonitors({});
    std::vector<enumeratedmonitor> defaults = enumeratemonitors();
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(rectof(defaults[0].info.rcMonitor), (std::vector<LONG>{0, 0, 1280, 1024}));
    EXPECT_EQ(rectof(defaults[0].info.rcWork), (std::vector<LONG>{0, 0, 1280, 1024}));
    EXPECT_EQ(defaults[0].info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
}

} // namespace
#endif
