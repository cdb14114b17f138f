/*
 * Collects the monitors through the system's enumeration callback, which receives the address of
 * the result list as its LPARAM, and picks the primary one from that list.
 */
#include "support/monitors.h"

namespace {

BOOL CALLBACK collectmonitor(HMONITOR monitor, HDC, RECT* rect, LPARAM value) {
    enumeratedmonitor m{monitor, *rect, {}};
    // GetMonitorInfoW needs the size set before the call.
    m.info.cbSize = sizeof m.info;
    if (!GetMonitorInfoW(monitor, &m.info))
        m.info = MONITORINFO{};
    reinterpret_cast<std::vector<enumeratedmonitor>*>(value)->push_back(m);
    // TRUE keeps the enumeration going, even after a failed information query.
    return TRUE;
}

} // namespace

std::vector<enumeratedmonitor> enumeratemonitors(const RECT* clip, BOOL* result) {
    std::vector<enumeratedmonitor> list;
    BOOL done = EnumDisplayMonitors(nullptr, clip, collectmonitor, reinterpret_cast<LPARAM>(&list));
    if (result != nullptr)
        *result = done;
    return list;
}

MONITORINFO primarymonitorinfo() {
    for (const enumeratedmonitor& m : enumeratemonitors())
        if (m.info.dwFlags & MONITORINFOF_PRIMARY)
            return m.info;
    return MONITORINFO{};
}
