// The monitors of the screen, for the tests of both targets.
#pragma once

#include "platform/platform.h"

#include <vector>

struct enumeratedmonitor {
    HMONITOR handle;
    RECT rect; // as the enumeration gives it
    MONITORINFO info;
};

// Every monitor in the order of EnumDisplayMonitors, with its information (zeroed where
// GetMonitorInfoW fails), and the enumeration's result.
std::vector<enumeratedmonitor> enumeratemonitors(const RECT* clip = nullptr,
                                                 BOOL* result = nullptr);
// The information of the primary monitor (zeroed when there is none).
MONITORINFO primarymonitorinfo();
