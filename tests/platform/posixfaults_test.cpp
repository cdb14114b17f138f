// The answer of each call of the Linux layer that a test makes fail: the call's own failure
// value and the last error that the test gave, while the same call on its own target succeeds
// before and after.
#ifndef _WIN32

#include "platform/posix/testhooks.h"
#include "support/desktop.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

constexpr DWORD untouched = 0xDEAD;
constexpr DWORD injected = 0x1234;

const void* numbertarget(std::uintptr_t value) {
    return reinterpret_cast<const void*>(value);
}

BOOL CALLBACK countwindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK countmonitor(HMONITOR, HDC, RECT*, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int CALLBACK countproperty(HWND, LPSTR, HANDLE, ULONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

class PosixFaults : public desktoptest {};

TEST_F(PosixFaults, EachCallAnswersItsFailureWithTheLastErrorGiven) {
    ATOM classatom = registerclass("posixfaults.class");
    HWND window = makewindow("posixfaults.class", "title");
    SetPropA(window, "posixfaults.property", reinterpret_cast<HANDLE>(1));
    ATOM local = AddAtomA("posixfaults.local");
    ATOM global = GlobalAddAtomA("posixfaults.global");
    UINT format = RegisterClipboardFormatA("posixfaults.format");
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    HANDLE self = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    const void* pid = numbertarget(GetCurrentProcessId());

    char text[64];
    wchar_t wide[260];
    struct {
        const char* call;
        const void* target;
        std::function<bool()> failed; // the call gave its failure value
    } const cases[] = {
        {"GetAtomNameA", numbertarget(local),
         [&] { return GetAtomNameA(local, text, sizeof text) == 0; }},
        {"GlobalGetAtomNameA", numbertarget(global),
         [&] { return GlobalGetAtomNameA(global, text, sizeof text) == 0; }},
        {"GetClassInfoExA", MAKEINTATOM(classatom),
         [&] {
             WNDCLASSEXA record{};
             record.cbSize = sizeof record;
             return !GetClassInfoExA(nullptr, MAKEINTATOM(classatom), &record);
         }},
        {"EnumWindows", nullptr,
         [&] {
             int count = 0;
             return !EnumWindows(countwindow, reinterpret_cast<LPARAM>(&count)) && count == 0;
         }},
        {"EnumChildWindows", stage,
         [&] {
             int count = 0;
             return !EnumChildWindows(stage, countwindow, reinterpret_cast<LPARAM>(&count)) &&
                    count == 0;
         }},
        {"GetWindowThreadProcessId", window,
         [&] {
             DWORD process = untouched;
             return GetWindowThreadProcessId(window, &process) == 0;
         }},
        {"GetWindowTextA", window,
         [&] {
             text[0] = 'x';
             return GetWindowTextA(window, text, sizeof text) == 0 && text[0] == 0;
         }},
        {"GetWindowModuleFileNameA", window,
         [&] { return GetWindowModuleFileNameA(window, text, sizeof text) == 0; }},
        {"GetWindowInfo", window,
         [&] {
             WINDOWINFO info{};
             info.cbSize = sizeof info;
             return !GetWindowInfo(window, &info);
         }},
        {"EnumPropsExA", window,
         [&] {
             int count = 0;
             return EnumPropsExA(window, countproperty, reinterpret_cast<LPARAM>(&count)) == -1 &&
                    count == 0;
         }},
        {"GetComputerNameA", nullptr,
         [&] {
             DWORD size = sizeof text;
             return !GetComputerNameA(text, &size);
         }},
        {"GetComputerNameW", nullptr,
         [&] {
             DWORD size = 64;
             return !GetComputerNameW(wide, &size);
         }},
        {"CreateMutexA", nullptr,
         [&] {
             HANDLE made = CreateMutexA(nullptr, FALSE, nullptr);
             if (made != nullptr)
                 CloseHandle(made);
             return made == nullptr;
         }},
        {"WaitForSingleObject", mutex,
         [&] {
             DWORD answer = WaitForSingleObject(mutex, 0);
             if (answer == WAIT_OBJECT_0)
                 ReleaseMutex(mutex);
             return answer == WAIT_FAILED;
         }},
        {"GetVersionExA", nullptr,
         [&] {
             OSVERSIONINFOA info{};
             info.dwOSVersionInfoSize = sizeof info;
             return !GetVersionExA(&info);
         }},
        {"CreateToolhelp32Snapshot", nullptr,
         [&] {
             HANDLE made = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
             if (made != INVALID_HANDLE_VALUE)
                 CloseHandle(made);
             return made == INVALID_HANDLE_VALUE;
         }},
        {"Process32FirstW", snapshot,
         [&] {
             PROCESSENTRY32W entry{};
             entry.dwSize = sizeof entry;
             return !Process32FirstW(snapshot, &entry);
         }},
        {"Process32NextW", snapshot,
         [&] {
             PROCESSENTRY32W entry{};
             entry.dwSize = sizeof entry;
             Process32FirstW(snapshot, &entry);
             return !Process32NextW(snapshot, &entry);
         }},
        {"OpenProcess", pid,
         [&] {
             HANDLE made =
                 OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId());
             if (made != nullptr)
                 CloseHandle(made);
             return made == nullptr;
         }},
        {"ProcessIdToSessionId", pid,
         [&] {
             DWORD session = untouched;
             return !ProcessIdToSessionId(GetCurrentProcessId(), &session);
         }},
        {"IsWow64Process", self,
         [&] {
             BOOL wow64 = FALSE;
             return !IsWow64Process(self, &wow64);
         }},
        {"QueryFullProcessImageNameW", self,
         [&] {
             DWORD size = 260;
             return !QueryFullProcessImageNameW(self, 0, wide, &size);
         }},
        {"GetSystemMetrics", numbertarget(SM_CXSCREEN),
         [&] { return GetSystemMetrics(SM_CXSCREEN) == 0; }},
        {"EnumDisplayMonitors", nullptr,
         [&] {
             int count = 0;
             return !EnumDisplayMonitors(nullptr, nullptr, countmonitor,
                                         reinterpret_cast<LPARAM>(&count)) &&
                    count == 0;
         }},
        {"FormatMessageA", nullptr,
         [&] {
             return FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, ERROR_ACCESS_DENIED, 0, text, sizeof text,
                                   nullptr) == 0;
         }},
        {"RegisterWindowMessageA", nullptr,
         [&] { return RegisterWindowMessageA("posixfaults.message") == 0; }},
        {"RegisterClipboardFormatA", nullptr,
         [&] { return RegisterClipboardFormatA("posixfaults.format") == 0; }},
        {"GetClipboardFormatNameA", numbertarget(format),
         [&] { return GetClipboardFormatNameA(format, text, sizeof text) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_FALSE(c.failed()) << "without a fault";
        posixfailcall(c.call, injected, c.target);
        SetLastError(untouched);
        EXPECT_TRUE(c.failed());
        EXPECT_EQ(GetLastError(), injected);
        posixclearfaults();
        EXPECT_FALSE(c.failed()) << "after the fault";
    }
    CloseHandle(snapshot);
    CloseHandle(self);
    CloseHandle(mutex);
}

} // namespace
#endif
