// The run of desksnap: one report, or a series of whole reports until its count or Ctrl+C.
#include "diag/diag.h"
#include "tool/options.h"

namespace {

// The wait between two reports is cut into slices, so that Ctrl+C ends it soon.
constexpr DWORD waitslice = 50;

// Waits `seconds` (any length: the count of milliseconds may pass 32 bits) or until Ctrl+C.
void waitfor(double seconds) {
    double left = seconds * 1000;
    DWORD last = GetTickCount();
    while (left > 0 && !interrupted()) {
        Sleep(left < waitslice ? static_cast<DWORD>(left) + 1 : waitslice);
        DWORD now = GetTickCount();
        left -= static_cast<double>(now - last);
        last = now;
    }
}

} // namespace

int runtool(const tooloptions& options, const char* version) {
    debugstdouton();
    if (options.every <= 0) {
        writereport(options.kind, version, false);
        return 0;
    }
    // A report is written whole: Ctrl+C is seen only between two of them.
    catchinterrupt();
    for (unsigned long written = 0;;) {
        DWORD started = GetTickCount();
        writereport(options.kind, version, true);
        fflush(stdout);
        if (++written == options.count || interrupted())
            return 0;
        double spent = (GetTickCount() - started) / 1000.0;
        if (spent < options.every)
            waitfor(options.every - spent);
        if (interrupted())
            return 0;
    }
}
