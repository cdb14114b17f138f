// What only the Linux layer has: the test controls of its screen, processes, computer name and
// clock, the faults that tests inject into its calls, the user table of its own beside the global
// one, and real processes of /proc.
#ifndef _WIN32

#include "platform/posix/testhooks.h"
#include "support/desktop.h"
#include "support/monitors.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Stored as the last error before a call, so that a different value afterwards can only have been
// set by that call. It also seeds an output variable, to show that the call wrote to it.
constexpr DWORD untouched = 0xDEAD;

// A vector compares with == and prints its elements when an expectation fails, neither of which
// RECT offers. The order is left, top, right, bottom.
std::vector<LONG> rectof(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

class PosixLayer : public desktoptest {
  protected:
    // A failed ASSERT leaves the test body early, so the controls are put back here and not at the
    // end of each test. The process list that a test sets is a local vector, already destroyed
    // when this runs.
    void TearDown() override {
        posixsetmonitors({});
        posixsetprocesses(nullptr);
        posixsetcomputername("");
        posixsetclock(nullptr, 0);
        desktoptest::TearDown();
    }
};

TEST_F(PosixLayer, TheScreenIsTheMonitorsThatATestSets) {
    // Each entry is the monitor's rectangle, its work area and whether it is the primary one. The
    // primary monitor has its corner at 0,0, so the one to its left has negative coordinates.
    posixsetmonitors({
        {{-1024, 0, 0, 768}, {-1024, 0, 0, 768}, false},
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
    });
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1024);
    EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), 0);
    // The virtual screen spans from the leftmost edge to the rightmost: 1920 - (-1024) = 2944. Its
    // height runs from the top at 0 to the lower of the two bottoms, 1080 and not 768.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2944);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    std::vector<enumeratedmonitor> monitors = enumeratemonitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(rectof(monitors[0].info.rcMonitor), (std::vector<LONG>{-1024, 0, 0, 768}));
    EXPECT_EQ(monitors[0].info.dwFlags, 0u);
    EXPECT_EQ(rectof(monitors[1].info.rcWork), (std::vector<LONG>{0, 0, 1920, 1040}));
    EXPECT_EQ(monitors[1].info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
    EXPECT_NE(monitors[0].handle, monitors[1].handle);

    // A captioned window with a maximize box fills the work area, a plain popup the monitor.
    HWND captioned = maketoplevel("desktoptest.stage", "captioned");
    // ShowWindow returns whether the window was visible before, so FALSE here means that it was
    // hidden, not that the call failed.
    ASSERT_TRUE(ShowWindow(captioned, SW_MAXIMIZE) == FALSE);
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetWindowInfo(captioned, &info));
    // The frame of a maximized captioned window hangs 4 pixels over each side of the work area: 0
    // - 4 = -4, 1920 + 4 = 1924 and 1040 + 4 = 1044.
    EXPECT_EQ(rectof(info.rcWindow), (std::vector<LONG>{-4, -4, 1924, 1044}));
    HWND popup = CreateWindowExA(0, "desktoptest.stage", "", WS_POPUP, 5, 5, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    toplevels.push_back(popup);
    ShowWindow(popup, SW_MAXIMIZE);
    ASSERT_TRUE(GetWindowInfo(popup, &info));
    EXPECT_EQ(rectof(info.rcWindow), (std::vector<LONG>{0, 0, 1920, 1080}));

    // An empty list brings back the default screen of 1280 by 1024, which is what TearDown relies
    // on.
    posixsetmonitors({});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1024);
}

TEST_F(PosixLayer, TheProcessesAreThoseThatATestSets) {
    // The fields are the process id, its parent's id, the thread count, the session, whether it
    // runs under WOW64, the file name and the full path.
    std::vector<posixprocess> processes = {
        {4, 0, 90, 0, FALSE, L"System", L""},
        {0x2a4, 4, 3, 1, TRUE, L"notepad.exe", L"C:\\windows\\syswow64\\notepad.exe"},
    };
    posixsetprocesses(&processes);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    ASSERT_TRUE(Process32FirstW(snapshot, &entry));
    EXPECT_EQ(entry.th32ProcessID, 4u);
    EXPECT_EQ(entry.cntThreads, 90u);
    EXPECT_EQ(std::wstring(entry.szExeFile), L"System");
    ASSERT_TRUE(Process32NextW(snapshot, &entry));
    EXPECT_EQ(entry.th32ProcessID, 0x2a4u);
    EXPECT_EQ(entry.th32ParentProcessID, 4u);
    EXPECT_EQ(std::wstring(entry.szExeFile), L"notepad.exe");
    // The list ends after the two entries: this test's own process is not added to those that were
    // set.
    EXPECT_FALSE(Process32NextW(snapshot, &entry));
    EXPECT_TRUE(CloseHandle(snapshot));

    DWORD session = untouched;
    ASSERT_TRUE(ProcessIdToSessionId(0x2a4, &session));
    EXPECT_EQ(session, 1u);
    SetLastError(untouched);
    // A process can be listed in the snapshot and still refuse to be opened.
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 4), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HANDLE notepad = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0x2a4);
    ASSERT_NE(notepad, nullptr);
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(notepad, &wow64));
    EXPECT_TRUE(wow64);
    wchar_t path[MAX_PATH];
    // Goes in as the capacity in characters and comes back as the length of the path, so it must
    // be set again before the second query.
    DWORD size = MAX_PATH;
    ASSERT_TRUE(QueryFullProcessImageNameW(notepad, 0, path, &size));
    EXPECT_EQ(std::wstring(path), L"C:\\windows\\syswow64\\notepad.exe");
    EXPECT_TRUE(CloseHandle(notepad));
    // The own process stays itself through its pseudo handle.
    size = MAX_PATH;
    EXPECT_TRUE(QueryFullProcessImageNameW(GetCurrentProcess(), 0, path, &size));
}

TEST_F(PosixLayer, AChildProcessIsInTheSnapshotWithThisProcessAsItsParent) {
    // The child blocks in pause() so that it is still alive when the snapshot is taken. It must
    // never return into the test runner, and _exit ends it without running exit handlers or
    // flushing the buffers copied from the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    std::wstring ownname, childname;
    // The loop runs to the end of the snapshot, because this process and its child may come in
    // either order and both names are needed.
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId())
            ownname = entry.szExeFile;
        if (entry.th32ProcessID != static_cast<DWORD>(child))
            continue;
        found = true;
        EXPECT_EQ(entry.th32ParentProcessID, GetCurrentProcessId());
        // fork() copies only the calling thread, so the child has one thread however many the
        // parent has.
        EXPECT_EQ(entry.cntThreads, 1u);
        childname = entry.szExeFile;
    }
    CloseHandle(snapshot);
    EXPECT_TRUE(found);
    // Under valgrind the image of a forked process is valgrind's tool, not the tests.
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload == nullptr || std::strstr(preload, "vgpreload") == nullptr) {
        EXPECT_EQ(childname, L"desksnap_tests");
        EXPECT_EQ(ownname, L"desksnap_tests");
    }
    // The two start out different, so that the comparison cannot pass if neither call writes its
    // result.
    DWORD childsession = 0, ownsession = 1;
    EXPECT_TRUE(ProcessIdToSessionId(static_cast<DWORD>(child), &childsession));
    EXPECT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &ownsession));
    EXPECT_EQ(childsession, ownsession);
    // SIGKILL ends the paused child, and waitpid then reaps it, or it would stay in /proc as a
    // zombie. The checks since the fork of a live child are all EXPECTs, which do not return
    // early, so this is reached even when they fail.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(PosixLayer, TheComputerNameAndTheClockAreThoseThatATestSets) {
    posixsetcomputername("WORKSTATION7");
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    EXPECT_EQ(std::wstring(name), L"WORKSTATION7");
    // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month, so
    // 1 is Monday and 21 the day. The time is 17:00:05.250.
    SYSTEMTIME chosen{2026, 12, 1, 21, 17, 0, 5, 250};
    posixsetclock(&chosen, 1234);
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wYear, 2026);
    EXPECT_EQ(utc.wHour, 17);
    EXPECT_EQ(utc.wSecond, 5);
    EXPECT_EQ(utc.wMilliseconds, 250);
}

TEST_F(PosixLayer, TheSystemTimeIgnoresTheTimeZone) {
    const char* zone = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned. Afterwards the pointer
    // only tells whether TZ was set at all.
    std::string saved = zone ? zone : "";
    setenv("TZ", "XST-5:30", 1); // five and a half hours east of UTC, without tzdata
    tzset();
    SYSTEMTIME local{}, utc{};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    // A variable that was not set is removed again, since an empty TZ is not the same to the C
    // library as a missing one.
    if (zone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Only times of day are subtracted, so the result is a day short once local time has passed
    // midnight: at 20:00 UTC it is 01:30 locally, and 90 - 1200 = -1110, which is 330 - 1440.
    int minutes = (local.wHour * 60 + local.wMinute) - (utc.wHour * 60 + utc.wMinute);
    EXPECT_TRUE(minutes == 330 || minutes == 330 - 24 * 60 || minutes == 331 ||
                minutes == 331 - 24 * 60)
        << minutes;
}

TEST_F(PosixLayer, InjectedFaultsHitTheNewCallsOfTheirTarget) {
    HWND window = makewindow("desktoptest.stage", "w");
    HWND other = makewindow("desktoptest.stage", "other");
    wchar_t wide[16];
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // Each function tells whether its call returned its failure value. IsIconic returns FALSE for
    // any window that is not minimized, so in that row it is the last error that proves the fault.
    struct {
        const char* call;
        std::function<bool(HWND)> failed;
    } cases[] = {
        {"GetWindow", [](HWND w) { return GetWindow(w, GW_HWNDFIRST) == nullptr; }},
        {"IsWindowVisible", [](HWND w) { return !IsWindowVisible(w); }},
        {"IsIconic", [](HWND w) { return !IsIconic(w); }},
        {"IsWindowEnabled", [](HWND w) { return !IsWindowEnabled(w); }},
        {"GetWindowPlacement", [&](HWND w) { return !GetWindowPlacement(w, &placement); }},
        {"GetWindowTextW", [&](HWND w) { return GetWindowTextW(w, wide, 16) == 0; }},
        {"GetClassNameW", [&](HWND w) { return GetClassNameW(w, wide, 16) == 0; }},
    };
    // IsWindowVisible is true only if the window and its ancestors are all shown, so without these
    // calls its row would pass with no fault injected.
    ShowWindow(window, SW_SHOWNA);
    ShowWindow(stage, SW_SHOWNA);
    for (const auto& c : cases) {
        // A fault is given by the call's name, the error to set and the handle it applies to. It
        // is cleared in each round, so that a row can only fail through its own fault.
        posixfailcall(c.call, ERROR_ACCESS_DENIED, window);
        SetLastError(untouched);
        EXPECT_TRUE(c.failed(window)) << c.call;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.call;
        posixclearfaults();
    }
    // Only the target fails.
    posixfailcall("GetWindowTextW", ERROR_ACCESS_DENIED, window);
    EXPECT_EQ(GetWindowTextW(other, wide, 16), 5);

    // Here the name of the wanted function is part of the fault's name, so looking up
    // IsWow64Process still succeeds below.
    posixfailcall("GetProcAddress QueryFullProcessImageNameW", ERROR_PROC_NOT_FOUND);
    SetLastError(untouched);
    EXPECT_EQ(GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryFullProcessImageNameW"),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_NE(GetProcAddress(GetModuleHandleA("KERNEL32"), "IsWow64Process"), nullptr);

    // For OpenProcess the target is the process id, widened to a pointer because targets are
    // passed as pointers.
    posixfailcall("OpenProcess", ERROR_ACCESS_DENIED,
                  reinterpret_cast<const void*>(std::uintptr_t(GetCurrentProcessId())));
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId()),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    posixfailcall("CreateToolhelp32Snapshot", ERROR_NOT_ENOUGH_MEMORY);
    // A failed snapshot is INVALID_HANDLE_VALUE, whereas a failed OpenProcess is null.
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), INVALID_HANDLE_VALUE);
    posixfailcall("GetClipboardFormatNameA", ERROR_INVALID_HANDLE);
    char name[8];
    EXPECT_EQ(GetClipboardFormatNameA(RegisterWindowMessageA("posix.fault"), name, 8), 0);
    posixfailcall("GetMonitorInfoW", ERROR_INVALID_MONITOR_HANDLE);
    EXPECT_EQ(primarymonitorinfo().cbSize, 0u);
    posixclearfaults();
}

TEST_F(PosixLayer, TheUserTableIsOfItsOwnAndSharesItsAtomsWithTheGlobalOne) {
    // A name has one atom in both tables.
    ATOM global = GlobalAddAtomA("posix.shared");
    // Atom names are compared without regard to case, so the upper-case spelling finds the same
    // atom.
    EXPECT_EQ(RegisterWindowMessageA("POSIX.SHARED"), global);
    // A registered message is no global atom, as on Windows since Vista.
    UINT message = RegisterWindowMessageA("posix.message only");
    char name[64];
    SetLastError(untouched);
    EXPECT_EQ(GlobalGetAtomNameA(static_cast<ATOM>(message), name, sizeof name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A global atom of another name never takes the message's atom, nor the other way round.
    ATOM next = GlobalAddAtomA("posix.global only");
    EXPECT_NE(next, message);
    // Clipboard format names are read from the user table, where a name that was only added
    // globally does not exist.
    EXPECT_EQ(GetClipboardFormatNameA(next, name, sizeof name), 0);
    // The message outlives the global atom of its name.
    UINT kept = RegisterWindowMessageA("posix.kept");
    ATOM same = GlobalAddAtomA("posix.kept");
    EXPECT_EQ(same, kept);
    // Drops the global reference only. The user table still holds the name, so its 10 characters
    // can be read back.
    GlobalDeleteAtom(same);
    EXPECT_EQ(GetClipboardFormatNameA(kept, name, sizeof name), 10);
    EXPECT_STREQ(name, "posix.kept");
    // System classes have user atoms too.
    ATOM button = 0;
    makecontrol("Button", "", button);
    EXPECT_EQ(GetClipboardFormatNameA(button, name, sizeof name), 6);
    EXPECT_STREQ(name, "Button");
}

} // namespace

#endif // _WIN32
