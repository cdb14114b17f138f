/*
 * Runs test bodies on real threads and puts a time limit on the waits for them. Grouped threads
 * count themselves in under a lock that the caller waits on, while a killable thread sets an
 * atomic flag that is polled. A killable thread works on heap state shared with its owner, so that
 * state is freed only after the thread has been joined or waited for. Mutex waits are counted
 * through an observer natively and estimated from the caller's own counter on Windows.
 */
#include "support/threads.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include "platform/posix/testhooks.h"

#include <pthread.h>
#include <time.h>
#endif

namespace {

struct finishline {
    std::mutex lock;
    std::condition_variable changed;
    std::size_t finished = 0;
};

const char* currenttest() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info != nullptr ? info->name() : "(no test)";
}

} // namespace

void runthreads(const std::vector<std::function<void()>>& bodies, const char* what,
                std::chrono::milliseconds bound) {
    auto line = std::make_shared<finishline>();
    std::vector<std::thread> threads;
    for (const std::function<void()>& body : bodies)
        threads.emplace_back([line, body] {
            body();
            std::lock_guard<std::mutex> hold(line->lock);
            ++line->finished;
            line->changed.notify_all();
        });
    std::unique_lock<std::mutex> hold(line->lock);
    // The count is tested under the lock before the first sleep, so threads that finish before
    // this point are not missed.
    bool done =
        line->changed.wait_for(hold, bound, [&] { return line->finished == bodies.size(); });
    hold.unlock();
    if (!done) {
        std::fprintf(stderr, "HANG in %s: %s: %zu of %zu threads never returned\n", currenttest(),
                     what, bodies.size() - line->finished, bodies.size());
        std::fflush(stdout);
        std::fflush(stderr);
        // Returning would destroy joinable threads, which calls std::terminate, and joining would
        // block on the hung one. _Exit runs no destructors or exit handlers, hence the explicit
        // flushes before it.
        std::_Exit(1);
    }
    for (std::thread& thread : threads)
        thread.join();
}

bool holdswithin(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    auto end = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the clock, so even a bound of zero tests it once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct killablethread::state {
    std::function<void()> body;
    std::atomic<bool> finished{false};
    // True when no thread started or its end has been collected; the handle must not be used after
    // that.
    bool gone = false;
#ifdef _WIN32
    HANDLE thread = nullptr;
#else
    pthread_t thread{};
#endif

    void run() {
        body();
        // Reached only when the body returns: a thread ended inside its body leaves this false.
        finished = true;
    }
};

namespace {

#ifdef _WIN32
DWORD WINAPI startkillable(void* argument) {
    static_cast<killablethread::state*>(argument)->run();
    return 0;
}
#else
void* startkillable(void* argument) {
    static_cast<killablethread::state*>(argument)->run();
    return nullptr;
}
#endif

} // namespace

killablethread::killablethread(std::function<void()> body) : running(new state) {
    running->body = std::move(body);
#ifdef _WIN32
    running->thread = CreateThread(nullptr, 0, startkillable, running.get(), 0, nullptr);
    if (running->thread == nullptr)
        running->gone = true;
#else
    if (pthread_create(&running->thread, nullptr, startkillable, running.get()) != 0)
        running->gone = true;
#endif
    EXPECT_FALSE(running->gone) << "no thread started";
}

killablethread::~killablethread() {
    if (!running->gone && !kill()) {
        // A thread that did not end still uses its state: it is left to it.
        running.release();
    }
}

bool killablethread::finished() const {
    return running->finished;
}

bool killablethread::waitfinished(std::chrono::milliseconds bound) {
    return holdswithin([this] { return finished(); }, bound);
}

bool killablethread::kill() {
    if (running->gone)
        return true;
    // A thread whose body has returned is on its way out and is let end by itself: ended
    // there, it could leave a lock of its exit held for the rest of the process (under Wine,
    // the one of the memory it frees), and the next test would hang on it.
    bool ending = running->finished;
#ifdef _WIN32
    if (!ending)
        TerminateThread(running->thread, 1);
    if (WaitForSingleObject(running->thread, 10000) != WAIT_OBJECT_0)
        return false;
    CloseHandle(running->thread);
#else
    if (!ending)
        pthread_cancel(running->thread);
    // The timed join takes an absolute CLOCK_REALTIME time, not a duration. On a timeout the
    // thread stays unjoined and `gone` stays false, so a later call can try again.
    timespec end{};
    clock_gettime(CLOCK_REALTIME, &end);
    end.tv_sec += 10;
    if (pthread_timedjoin_np(running->thread, nullptr, &end) != 0)
        return false;
#endif
    running->gone = true;
    return true;
}

waitwatch::waitwatch(HANDLE mutex) : mutex(mutex) {
#ifndef _WIN32
    // Waits reported before this are not counted, so the watch must exist before the threads
    // start. The count never goes down: after waiting for two threads, a call for two more must
    // ask for four.
    posixsetmutexobserver([this](HANDLE which, const char* event) {
        std::lock_guard<std::mutex> hold(lock);
        if (which == this->mutex && std::string(event) == "waiting")
            ++waiting;
        changed.notify_all();
    });
#endif
}

waitwatch::~waitwatch() {
#ifndef _WIN32
    // The observer holds `this`, so it is removed before the members it uses are destroyed.
    posixsetmutexobserver(nullptr);
#endif
}

bool waitwatch::waitforwaiters(int count, const std::atomic<int>& begun) {
#ifndef _WIN32
    (void)begun;
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(10), [&] { return waiting >= count; });
#else
    (void)mutex;
    bool began = holdswithin([&] { return begun >= count; }, std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return began;
#endif
}
