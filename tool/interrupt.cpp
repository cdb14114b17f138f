// Ctrl+C during a series of reports: it asks the run to end after the report it is writing.
#include "tool/options.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

std::atomic<bool> stop{false};

#ifdef _WIN32
// Runs on a thread of its own; TRUE keeps the process from ending there.
BOOL WINAPI consolehandler(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    stop = true;
    return TRUE;
}
#else
extern "C" void interrupthandler(int) {
    stop = true;
}
#endif

} // namespace

void catchinterrupt() {
#ifdef _WIN32
    SetConsoleCtrlHandler(consolehandler, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = interrupthandler;
    // A write to standard output that the signal meets goes on instead of failing.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
#endif
}

bool interrupted() {
    return stop;
}
