// Timestamp lines: local date and time, tick count, ticks since the previous line, thread id.
#include "diag/diag.h"

#include <atomic>

namespace {

std::atomic<DWORD> lasttimestamptick{0};

} // namespace

void debugtimestamp(const char* format, ...) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    DWORD tick = GetTickCount();
    va_list args;
    va_start(args, format);
    std::string text = debugvformat(format, args);
    va_end(args);
    DWORD thread = GetCurrentThreadId();
    // The previous tick is taken and replaced in one step, so each line's delta is against
    // the value stored last by any thread.
    DWORD previous = lasttimestamptick.exchange(tick);
    debugprint("TIMESTAMP: %04d-%02d-%02d %02d:%02d:%02d @%08x(+%4d) %08lx %hs", now.wYear,
               now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
               static_cast<unsigned>(tick), static_cast<int>(tick - previous),
               static_cast<unsigned long>(thread), text.c_str());
}
