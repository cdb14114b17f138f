// The screen of the Linux layer: one primary monitor of 1280 by 1024 whose work area is the
// whole monitor, unless a test sets other monitors. The virtual screen is the rectangle around
// every monitor; the primary monitor is the screen of SM_CXSCREEN and SM_CYSCREEN.
#include "platform/posix/screen.h"
#include "platform/posix/testhooks.h"
#include "platform/posix/widetext.h"

#include <algorithm>
#include <mutex>
#include <vector>

using namespace ownlayer;

namespace {

const std::vector<posixmonitor> defaultmonitors = {
    {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, true},
};

std::mutex monitorlock;
std::vector<posixmonitor> monitors = defaultmonitors;

// A monitor's handle is an odd value made from its place in the list.
HMONITOR monitorhandle(std::size_t index) {
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x10001 + 2 * index));
}

bool monitorindex(HMONITOR monitor, std::size_t& index) {
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(monitor);
    if (value < 0x10001 || (value - 0x10001) % 2 != 0)
        return false;
    index = (value - 0x10001) / 2;
    return index < monitors.size();
}

posixmonitor primary() {
    std::lock_guard<std::mutex> hold(monitorlock);
    for (const posixmonitor& m : monitors)
        if (m.primary)
            return m;
    return monitors.front();
}

RECT virtualscreen() {
    std::lock_guard<std::mutex> hold(monitorlock);
    RECT all = monitors.front().rect;
    for (const posixmonitor& m : monitors) {
        all.left = std::min(all.left, m.rect.left);
        all.top = std::min(all.top, m.rect.top);
        all.right = std::max(all.right, m.rect.right);
        all.bottom = std::max(all.bottom, m.rect.bottom);
    }
    return all;
}

LONG width(const RECT& r) {
    return r.right - r.left;
}

LONG height(const RECT& r) {
    return r.bottom - r.top;
}

bool intersect(const RECT& a, const RECT& b, RECT& both) {
    both.left = std::max(a.left, b.left);
    both.top = std::max(a.top, b.top);
    both.right = std::min(a.right, b.right);
    both.bottom = std::min(a.bottom, b.bottom);
    return both.left < both.right && both.top < both.bottom;
}

} // namespace

void ownlayer::posixsetmonitors(const std::vector<posixmonitor>& chosen) {
    std::lock_guard<std::mutex> hold(monitorlock);
    monitors = chosen.empty() ? defaultmonitors : chosen;
}

RECT ownlayer::primarymonitor() {
    return primary().rect;
}

RECT ownlayer::primaryworkarea() {
    return primary().work;
}

int GetSystemMetrics(int index) {
    if (posixinjected("GetSystemMetrics",
                      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(index))))
        return 0;
    switch (index) {
    case SM_CXSCREEN:
        return width(primarymonitor());
    case SM_CYSCREEN:
        return height(primarymonitor());
    case SM_XVIRTUALSCREEN:
        return virtualscreen().left;
    case SM_YVIRTUALSCREEN:
        return virtualscreen().top;
    case SM_CXVIRTUALSCREEN:
        return width(virtualscreen());
    case SM_CYVIRTUALSCREEN:
        return height(virtualscreen());
    case SM_CMONITORS: {
        std::lock_guard<std::mutex> hold(monitorlock);
        return static_cast<int>(monitors.size());
    }
    default:
        // An index that the layer does not know, as one that Win32 does not: 0.
        return 0;
    }
}

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM value) {
    if (posixinjected("EnumDisplayMonitors", nullptr))
        return FALSE;
    // The layer has no device contexts.
    if (dc != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::vector<posixmonitor> list;
    {
        std::lock_guard<std::mutex> hold(monitorlock);
        list = monitors;
    }
    // The callback runs without the lock; a monitor is offered with its part inside the clip.
    for (std::size_t i = 0; i < list.size(); ++i) {
        RECT area = list[i].rect;
        if (clip != nullptr && !intersect(area, *clip, area))
            continue;
        if (!proc(monitorhandle(i), nullptr, &area, value))
            return FALSE;
    }
    return TRUE;
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
    if (posixinjected("GetMonitorInfoW", monitor))
        return FALSE;
    if (info == nullptr ||
        (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW)))
        return FALSE;
    std::lock_guard<std::mutex> hold(monitorlock);
    std::size_t index = 0;
    if (!monitorindex(monitor, index)) {
        SetLastError(ERROR_INVALID_MONITOR_HANDLE);
        return FALSE;
    }
    const posixmonitor& m = monitors[index];
    info->rcMonitor = m.rect;
    info->rcWork = m.work;
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXW)) {
        std::wstring device = L"\\\\.\\DISPLAY" + std::to_wstring(index + 1);
        copycut(device, reinterpret_cast<LPMONITORINFOEXW>(info)->szDevice, CCHDEVICENAME);
    }
    return TRUE;
}
