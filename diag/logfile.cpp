// The log-file sink: its path under logdirprefix and the mutex that serialises its writes.
#include "diag/state.h"

namespace {

// Waits for the mutex and closes it; a mutex that cannot be waited for is kept.
void closelogmutex() {
    if (logmutex != nullptr && WaitForSingleObject(logmutex, INFINITE) == WAIT_OBJECT_0) {
        CloseHandle(logmutex);
        logmutex = nullptr;
    }
}

} // namespace

void debugsetlogfile(const char* name) {
    if (name == nullptr) {
        debugflags &= ~debugtologfile;
        closelogmutex();
        logpath[0] = 0;
        return;
    }
    // A second name replaces the first: the old mutex is finished with before the new one.
    closelogmutex();
    logmutex = CreateMutexA(nullptr, FALSE, nullptr);
    const char* prefix = logdirprefix();
    textformat(logpath, MAX_PATH, "%hs%hs", prefix ? prefix : "", name);
    logpath[MAX_PATH] = 0;
    debugflags |= debugtologfile;
}
