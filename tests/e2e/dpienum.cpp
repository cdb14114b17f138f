// Lists the top-level windows and the monitors as the system gives them to a program that is
// DPI aware (or, with "unaware", to one that is not), by the system's own calls: the
// independent side of the check of desksnap.exe on a scaled display.
//
//   dpienum.exe [unaware]
//
// Output lines, in the report's forms:
//   dpi <the screen's logical pixels per inch>
//   window <handle> <left>,<top>,<right>,<bottom>      (GetWindowRect, in EnumWindows' order)
//   screen <left>,<top>,<right>,<bottom>               (the virtual screen)
//   monitor NN <rect> work=<rect> primary=<0|1>        (in EnumDisplayMonitors' order)
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

BOOL CALLBACK onwindow(HWND window, LPARAM) {
    RECT r;
    if (GetWindowRect(window, &r))
        std::printf("window %08lx %ld,%ld,%ld,%ld\n",
                    static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)), r.left, r.top,
                    r.right, r.bottom);
    return TRUE;
}

BOOL CALLBACK onmonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    int& index = *reinterpret_cast<int*>(data);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& m = info.rcMonitor;
        const RECT& w = info.rcWork;
        std::printf("monitor %02d %ld,%ld,%ld,%ld work=%ld,%ld,%ld,%ld primary=%d\n", index, m.left,
                    m.top, m.right, m.bottom, w.left, w.top, w.right, w.bottom,
                    (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0);
    }
    ++index;
    return TRUE;
}

// Per-monitor aware (version 2) where the system has it, else system aware.
void becomeaware() {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    using context = BOOL(WINAPI*)(HANDLE);
    using plain = BOOL(WINAPI*)();
    if (auto set = reinterpret_cast<context>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext"))))
        if (set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))))
            return;
    if (auto set = reinterpret_cast<plain>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware"))))
        set();
}

} // namespace

int main(int argc, char** argv) {
    if (!(argc > 1 && std::strcmp(argv[1], "unaware") == 0))
        becomeaware();
    HDC screen = GetDC(nullptr);
    std::printf("dpi %d\n", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    EnumWindows(onwindow, 0);
    std::printf("screen %d,%d,%d,%d\n", GetSystemMetrics(SM_XVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    int index = 0;
    EnumDisplayMonitors(nullptr, nullptr, onmonitor, reinterpret_cast<LPARAM>(&index));
    return 0;
}
