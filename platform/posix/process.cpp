// Process services of the Linux layer: debugger channel, message box, clocks, thread id, versions.
#include "platform/posix/testhooks.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

using namespace ownlayer;

namespace {

std::mutex observerlock;
std::function<void(const char*)> debuggerobserver;
std::function<void(const char*, const char*)> messageboxobserver;
// A version set by a test; both 0: the kernel release's numbers.
DWORD chosenmajor = 0, chosenminor = 0;
// A time and tick count set by a test, while `clockset` holds.
std::atomic<bool> clockset{false};
SYSTEMTIME chosentime{};
DWORD chosentick = 0;

// The kernel release's numbers, or the version that a test set.
void kernelversion(DWORD& major, DWORD& minor, DWORD& build) {
    utsname name{};
    unsigned a = 0, b = 0, c = 0;
    if (uname(&name) == 0)
        std::sscanf(name.release, "%u.%u.%u", &a, &b, &c);
    major = a;
    minor = b;
    build = c;
    if (chosenmajor != 0 || chosenminor != 0) {
        major = chosenmajor;
        minor = chosenminor;
    }
}

void splittime(const tm& parts, long nanoseconds, LPSYSTEMTIME time) {
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    time->wSecond = static_cast<WORD>(parts.tm_sec);
    time->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

void writeall(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace

void ownlayer::posixsetdebuggerobserver(std::function<void(const char*)> observer) {
    std::lock_guard<std::mutex> hold(observerlock);
    debuggerobserver = std::move(observer);
}

void ownlayer::posixsetmessageboxobserver(std::function<void(const char*, const char*)> observer) {
    std::lock_guard<std::mutex> hold(observerlock);
    messageboxobserver = std::move(observer);
}

void ownlayer::posixsetversion(DWORD major, DWORD minor) {
    chosenmajor = major;
    chosenminor = minor;
}

void ownlayer::posixsetclock(const SYSTEMTIME* time, DWORD tick) {
    clockset = false;
    if (time == nullptr)
        return;
    chosentime = *time;
    chosentick = tick;
    clockset = true;
}

void OutputDebugStringA(LPCSTR text) {
    if (text == nullptr)
        return;
    {
        std::lock_guard<std::mutex> hold(observerlock);
        if (debuggerobserver) {
            debuggerobserver(text);
            return;
        }
    }
    std::fputs(text, stderr);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    (void)owner;
    (void)type;
    {
        std::lock_guard<std::mutex> hold(observerlock);
        if (messageboxobserver) {
            messageboxobserver(text ? text : "", caption ? caption : "");
            return IDOK;
        }
    }
    // The terminal stands in for the box; with no terminal the box is dismissed at once.
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return IDOK;
    writeall(tty, "[");
    writeall(tty, caption ? caption : "");
    writeall(tty, "]\n");
    writeall(tty, text ? text : "");
    writeall(tty, "\n[press Enter]");
    char c = 0;
    while (read(tty, &c, 1) == 1 && c != '\n') {
    }
    close(tty);
    return IDOK;
}

void GetLocalTime(LPSYSTEMTIME time) {
    if (clockset) {
        *time = chosentime;
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    splittime(local, now.tv_nsec, time);
}

// A time set by a test is the time of both clocks, as in a zone without offset.
void GetSystemTime(LPSYSTEMTIME time) {
    if (clockset) {
        *time = chosentime;
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    splittime(utc, now.tv_nsec, time);
}

DWORD GetTickCount() {
    if (clockset)
        return chosentick;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull +
                            static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
    return static_cast<DWORD>(ms);
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(syscall(SYS_gettid));
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (posixinjected("GetVersionExA", nullptr))
        return FALSE;
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    kernelversion(info->dwMajorVersion, info->dwMinorVersion, info->dwBuildNumber);
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

// The true version, where GetVersionExA may report an older one on Windows. As ntdll's, it
// checks no size but fills the fields of the extended record when the size is that record's.
NTSTATUS RtlGetVersion(PRTL_OSVERSIONINFOW info) {
    if (posixinjected("RtlGetVersion", nullptr))
        return static_cast<NTSTATUS>(0xC0000001); // STATUS_UNSUCCESSFUL
    kernelversion(info->dwMajorVersion, info->dwMinorVersion, info->dwBuildNumber);
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = 0;
    if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
        auto ex = reinterpret_cast<PRTL_OSVERSIONINFOEXW>(info);
        ex->wServicePackMajor = 0;
        ex->wServicePackMinor = 0;
        ex->wSuiteMask = 0;
        ex->wProductType = 1; // a workstation
        ex->wReserved = 0;
    }
    return STATUS_SUCCESS;
}

void Sleep(DWORD milliseconds) {
    usleep(static_cast<useconds_t>(milliseconds) * 1000u);
}
