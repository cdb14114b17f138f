// The run of desksnap: one report, or a series of whole reports until its count or Ctrl+C.
#include "diag/diag.h"
#include "tool/options.h"

namespace {

// The wait between two reports is cut into slices, so that Ctrl+C ends it soon.
constexpr DWORD waitslice = 50;

void waitfor(double seconds) {
    DWORD total = static_cast<DWORD>(seconds * 1000 + 0.5);
    DWORD started = GetTickCount();
    while (!interrupted()) {
        DWORD spent = GetTickCount() - started;
        if (spent >= total)
            return;
        DWORD left = total - spent;
        Sleep(left < waitslice ? left : waitslice);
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
