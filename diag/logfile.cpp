// The log-file sink and its setup: the path under logdirprefix and the mutex that serialises
// the writes of this process's threads.
//
// The log can be switched off or to another name while other threads write, and no thread then
// waits for long or writes to a path half set:
// - A writer takes the mutex, the path and their generation together under a short lock. Once
//   it owns the mutex it writes only when its generation is still the current one, so the
//   waiters of a state that was switched away skip their text.
// - A switch publishes the new state with its new mutex owned, waits until the one text that
//   may be under way ends, and then releases the new mutex to its writers. So one text at most
//   is written at any time, whatever the switches.
// - No mutex is closed while a thread may still wait on it: every thread that took its handle
//   counts as a holder, the published state too, and the last holder closes it.
#include "diag/state.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

char logpath[MAX_PATH + 1] = {0};
HANDLE logmutex = nullptr;

namespace {

struct mutexholders {
    HANDLE mutex;
    unsigned count;
};

// Guards logpath, logmutex and the fields below; held only for a few stores, never while a
// thread waits for a mutex or writes the file.
std::mutex statelock;
std::uint64_t loggeneration = 0;
std::vector<mutexholders> holders;
bool textunderway = false;
std::condition_variable textended;

// One more holder of `mutex` (statelock held).
void holdmutex(HANDLE mutex) {
    for (mutexholders& entry : holders) {
        if (entry.mutex == mutex) {
            ++entry.count;
            return;
        }
    }
    holders.push_back({mutex, 1});
}

// One holder fewer; true when it was the last, and the mutex is to be closed (statelock held).
bool droppedlastholder(HANDLE mutex) {
    for (auto it = holders.begin(); it != holders.end(); ++it) {
        if (it->mutex != mutex)
            continue;
        if (--it->count > 0)
            return false;
        holders.erase(it);
        return true;
    }
    return false;
}

// Gives up one hold on `mutex`; the last holder closes it.
void letgo(HANDLE mutex) {
    bool last;
    {
        std::lock_guard<std::mutex> hold(statelock);
        last = droppedlastholder(mutex);
    }
    if (last)
        CloseHandle(mutex);
}

// True, and the text marked as under way, when `generation` is still the current state.
bool startstext(std::uint64_t generation) {
    std::lock_guard<std::mutex> hold(statelock);
    if (generation != loggeneration)
        return false;
    textunderway = true;
    return true;
}

void endtext() {
    std::lock_guard<std::mutex> hold(statelock);
    textunderway = false;
    textended.notify_all();
}

// Makes `mutex` and `path` the log state, waits until a text under the old state has ended,
// and returns the mutex that the state held, whose hold passes to the caller. Switched off,
// the flag is cleared before the state changes; switched on, it is set once the path is whole.
HANDLE switchstate(HANDLE mutex, const char* path, bool on) {
    if (!on)
        debugflags &= ~debugtologfile;
    HANDLE old;
    {
        std::unique_lock<std::mutex> hold(statelock);
        old = logmutex;
        if (mutex != nullptr)
            holdmutex(mutex);
        logmutex = mutex;
        std::memcpy(logpath, path, sizeof logpath);
        ++loggeneration;
        textended.wait(hold, [] { return !textunderway; });
    }
    if (on)
        debugflags |= debugtologfile;
    return old;
}

} // namespace

void tologfile(const char* text) {
    HANDLE mutex;
    std::uint64_t generation;
    char path[sizeof logpath];
    {
        std::lock_guard<std::mutex> hold(statelock);
        mutex = logmutex;
        if (mutex == nullptr)
            return;
        holdmutex(mutex);
        generation = loggeneration;
        std::memcpy(path, logpath, sizeof path);
    }
    DWORD result = WaitForSingleObject(mutex, INFINITE);
    // An abandoned mutex is owned all the same: it is released, and the text skipped, since
    // the file may hold a text that its writer left unfinished.
    if (result == WAIT_OBJECT_0 && startstext(generation)) {
        if (FILE* file = std::fopen(path, "a+")) {
            std::fputs(text, file);
            std::fclose(file);
        }
        endtext();
    }
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    letgo(mutex);
}

void debugsetlogfile(const char* name) {
    char path[sizeof logpath] = {0};
    HANDLE mutex = nullptr;
    if (name != nullptr) {
        // Owned from the start, so that no writer of the new state begins before the text
        // under the old one has ended.
        mutex = CreateMutexA(nullptr, TRUE, nullptr);
        const char* prefix = logdirprefix();
        textformat(path, MAX_PATH, "%hs%hs", prefix ? prefix : "", name);
        path[MAX_PATH] = 0;
    }
    HANDLE old = switchstate(mutex, path, name != nullptr);
    if (mutex != nullptr)
        ReleaseMutex(mutex);
    if (old != nullptr)
        letgo(old);
}
