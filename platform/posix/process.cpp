// Process services of the Linux layer: debugger channel, message box, clock, thread id, version.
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
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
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
    utsname name{};
    unsigned major = 0, minor = 0, build = 0;
    if (uname(&name) == 0)
        std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
    if (chosenmajor != 0 || chosenminor != 0) {
        major = chosenmajor;
        minor = chosenminor;
    }
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    usleep(static_cast<useconds_t>(milliseconds) * 1000u);
}
