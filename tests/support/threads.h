// Test support: runs bodies on threads of their own and ends the test run, with a message, when
// one of them never returns, since a hung thread cannot be taken back; and threads that a test
// ends from outside at any point, as a crash or a kill ends a thread.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Runs every body on its own thread at once and waits for all of them. A run in which some
// thread has not returned within `bound` is taken for a hang: it is reported, with the test's
// name, and the process ends with exit code 1.
void runthreads(const std::vector<std::function<void()>>& bodies, const char* what,
                std::chrono::milliseconds bound = std::chrono::minutes(1));

// Polls `condition` until it holds or `bound` has passed; true when it holds.
bool holdswithin(const std::function<bool()>& condition, std::chrono::milliseconds bound);

// A thread that the test can end wherever it is: with pthread_cancel natively (the thread is
// unwound at its next cancellation point, such as a write or a wait) and with TerminateThread
// on Windows (nothing of the thread runs any more, and what it held stays held).
class killablethread {
  public:
    explicit killablethread(std::function<void()> body);
    // Ends the thread if it still runs.
    ~killablethread();
    killablethread(const killablethread&) = delete;
    killablethread& operator=(const killablethread&) = delete;

    // True once the body has returned by itself.
    bool finished() const;
    // Waits up to `bound` for the body to return; true when it did.
    bool waitfinished(std::chrono::milliseconds bound);
    // Ends the thread, unless its body has returned, and waits up to ten seconds until it is
    // gone; false when it is not.
    bool kill();

    struct state;

  private:
    std::unique_ptr<state> running;
};

// Tells when threads wait for a mutex, as far as the target lets a test see it: our own layer
// reports every wait; on Windows a thread counts once it has said that it begins, and is then
// given a moment to be inside its wait.
class waitwatch {
  public:
    explicit waitwatch(HANDLE mutex);
    ~waitwatch();
    waitwatch(const waitwatch&) = delete;
    waitwatch& operator=(const waitwatch&) = delete;
    // True once `count` threads in all wait, within ten seconds. `begun` counts the threads
    // that are about to wait.
    bool waitforwaiters(int count, const std::atomic<int>& begun);

  private:
    HANDLE mutex;
    std::mutex lock;
    std::condition_variable changed;
    int waiting = 0;
};
