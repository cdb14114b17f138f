// The log-file sink and its setup: the path under logdirprefix and the mutex that serialises
// the writes of this process's threads.
//
// The log can be switched off or to another name while other threads write, and a writer that
// ends at any point (waiting for the mutex, owning it, inside its text) holds up no switch and
// no other writer:
// - A writer takes the mutex, the path and their generation together under a short lock. Once
//   it owns the mutex it writes only when its generation is still the current one, so the
//   waiters of a state that was switched away skip their text.
// - A switch publishes the new state with its new mutex owned, then waits for the mutex of the
//   state it replaced, and only then releases the new mutex to its writers. Owning the old
//   mutex means that no text under the old state is under way, and every later owner of it
//   skips its text. So one text at most is written at any time, whatever the switches.
// - The mutex is the only thing that a writer holds while it waits or writes, and a thread
//   that ends while it owns the mutex abandons it to the next waiter, who owns it then: no
//   mark of a text under way can be left behind by a writer that never comes back.
// - No mutex is closed while a thread may still wait on it: every thread that took its handle
//   counts as a holder, the published state too, and the last holder closes it. A writer that
//   is ended without unwinding never lets go, and its mutex then stays open.
#include "diag/state.h"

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

// One hold on a mutex, given up when it goes out of scope, also when its thread is unwound;
// the last holder closes the mutex.
class mutexhold {
  public:
    explicit mutexhold(HANDLE mutex) : mutex(mutex) {}
    mutexhold(const mutexhold&) = delete;
    mutexhold& operator=(const mutexhold&) = delete;
    ~mutexhold() {
        if (mutex == nullptr)
            return;
        bool last;
        {
            std::lock_guard<std::mutex> hold(statelock);
            last = droppedlastholder(mutex);
        }
        if (last)
            CloseHandle(mutex);
    }

  private:
    HANDLE mutex;
};

bool iscurrent(std::uint64_t generation) {
    std::lock_guard<std::mutex> hold(statelock);
    return generation == loggeneration;
}

// Waits for the mutex of a state that was switched away, so that its text under way ends
// first, and gives it up again at once.
void drain(HANDLE old) {
    if (old == nullptr)
        return;
    mutexhold hold(old);
    DWORD result = WaitForSingleObject(old, INFINITE);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
        ReleaseMutex(old);
}

// The file's own sink. The text is appended with the file opened and closed around it.
class logsink final : public ownsink {
  public:
    void write(const char* text, std::size_t) override {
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
        mutexhold hold(mutex);
        DWORD result = WaitForSingleObject(mutex, INFINITE);
        // An abandoned mutex is owned all the same: it is released, and the text skipped, since
        // the file may end in a text that its writer left unfinished.
        if (result == WAIT_OBJECT_0 && iscurrent(generation))
            append(path, text);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
            ReleaseMutex(mutex);
    }

  private:
    struct closer {
        FILE* file;
        ~closer() { std::fclose(file); }
    };

    static void append(const char* path, const char* text) {
        if (FILE* file = std::fopen(path, "a+")) {
            closer close{file};
            std::fputs(text, file);
        }
    }
};

logsink logfile;

// Makes `mutex` and `path` the log state and returns the mutex of the state it replaced,
// whose published hold passes to the caller, and the new state's generation. Switched off,
// the flag is cleared, before and with the change.
HANDLE publish(HANDLE mutex, const char* path, bool on, std::uint64_t& generation) {
    if (!on)
        debugflags &= ~debugtologfile;
    std::lock_guard<std::mutex> hold(statelock);
    if (!on)
        debugflags &= ~debugtologfile;
    HANDLE old = logmutex;
    if (mutex != nullptr)
        holdmutex(mutex);
    logmutex = mutex;
    std::memcpy(logpath, path, sizeof logpath);
    generation = ++loggeneration;
    return old;
}

// Switched on, the flag is set once the path is whole, unless another switch came since.
void switchon(std::uint64_t generation) {
    std::lock_guard<std::mutex> hold(statelock);
    if (generation == loggeneration)
        debugflags |= debugtologfile;
}

} // namespace

ownsink& logfilesink() {
    return logfile;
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
    // The switch's own hold keeps the new mutex open until it has released it, whatever a
    // later switch does with the published state meanwhile.
    if (mutex != nullptr) {
        std::lock_guard<std::mutex> hold(statelock);
        holdmutex(mutex);
    }
    mutexhold own(mutex);
    std::uint64_t generation;
    HANDLE old = publish(mutex, path, name != nullptr, generation);
    drain(old);
    if (name != nullptr)
        switchon(generation);
    if (mutex != nullptr)
        ReleaseMutex(mutex);
}
