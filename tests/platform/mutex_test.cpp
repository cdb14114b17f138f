// The unnamed mutex by the rules of Win32: the same expectations for the real platform and for
// the Linux layer. Recursion, ownership, time-outs, and abandonment when the owner ends.
#include "platform/platform.h"
#include "support/threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

// Waits for `mutex` on a thread of its own with the given time-out and returns the result.
DWORD waitelsewhere(HANDLE mutex, DWORD milliseconds, bool release = true) {
    DWORD result = WAIT_FAILED;
    std::thread([&] {
        result = WaitForSingleObject(mutex, milliseconds);
        if (release && (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED))
            ReleaseMutex(mutex);
    }).join();
    return result;
}

TEST(Mutex, TheOwnerTakesItAgainAndReleasesItAsOftenAsItTookIt) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_TIMEOUT) << "still owned once";
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_OBJECT_0);
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST(Mutex, OnlyTheOwnerReleasesAndAnInitialOwnerOwnsIt) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_TIMEOUT);
    BOOL releasedelsewhere = TRUE;
    DWORD error = 0;
    std::thread([&] {
        releasedelsewhere = ReleaseMutex(mutex);
        error = GetLastError();
    }).join();
    EXPECT_FALSE(releasedelsewhere);
    EXPECT_EQ(error, ERROR_NOT_OWNER);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(Mutex, AWaitThatTimedOutTakesNothingLater) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    EXPECT_EQ(waitelsewhere(mutex, 20), WAIT_TIMEOUT);
    ReleaseMutex(mutex);
    // Free now, and for the next thread that asks, not for the one that gave up.
    EXPECT_EQ(waitelsewhere(mutex, 0, false), WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(Mutex, AnOwnerThatEndsAbandonsItToTheNextWaiter) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    // Taken twice and released never: the end of the thread gives it up whole.
    runthreads({[mutex] {
                   WaitForSingleObject(mutex, INFINITE);
                   WaitForSingleObject(mutex, INFINITE);
               }},
               "an owner that ends");
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
    // The abandoned mutex is owned by the thread that was told.
    EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    // Abandonment is told once.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(CloseHandle(mutex));
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A finite time-out: met, the wait gives up after about that time; released before it, the
// wait owns the mutex long before it.
TEST(Mutex, AFiniteTimeOutIsMetAfterItsTimeAndNotBefore) {
    using std::chrono::milliseconds;
    struct {
        DWORD timeout;
        int releaseafter; // ms until the owner releases; -1: never within the wait
        DWORD want;
    } cases[] = {{150, -1, WAIT_TIMEOUT}, {400, -1, WAIT_TIMEOUT}, {20000, 50, WAIT_OBJECT_0}};
    for (const auto& c : cases) {
        HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
        DWORD result = WAIT_FAILED;
        auto took = milliseconds(0);
        std::thread waiter([&] {
            auto start = std::chrono::steady_clock::now();
            result = WaitForSingleObject(mutex, c.timeout);
            took =
                std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
            if (result == WAIT_OBJECT_0)
                ReleaseMutex(mutex);
        });
        if (c.releaseafter >= 0) {
            std::this_thread::sleep_for(milliseconds(c.releaseafter));
            ReleaseMutex(mutex);
        }
        waiter.join();
        if (c.releaseafter < 0)
            ReleaseMutex(mutex);
        EXPECT_EQ(result, c.want) << c.timeout;
        if (c.want == WAIT_TIMEOUT) {
            // The system's timers may end a wait a tick early, never a tenth of it.
            EXPECT_GE(took.count(), static_cast<long long>(c.timeout) * 9 / 10) << c.timeout;
            EXPECT_LT(took.count(), static_cast<long long>(c.timeout) + 5000) << c.timeout;
        } else {
            EXPECT_LT(took.count(), static_cast<long long>(c.timeout) / 2) << c.timeout;
        }
        CloseHandle(mutex);
    }
}

// An owner that took the mutex three times and released it once ends, by returning or by
// being killed: the thread that already waits owns the mutex, told so by WAIT_ABANDONED, and
// owns it once, as if it had taken it itself.
TEST(Mutex, ARecursiveOwnerThatEndsAbandonsItToTheWaiter) {
    for (bool killed : {false, true}) {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
        std::atomic<bool> owning{false};
        // The owner then waits for a gate that the test holds, until the test opens it (or
        // kills the owner in that wait).
        HANDLE gate = CreateMutexA(nullptr, TRUE, nullptr);
        killablethread owner([&] {
            for (int i = 0; i < 3; ++i)
                WaitForSingleObject(mutex, INFINITE);
            ReleaseMutex(mutex);
            owning = true;
            if (WaitForSingleObject(gate, INFINITE) == WAIT_OBJECT_0)
                ReleaseMutex(gate);
        });
        ASSERT_TRUE(holdswithin([&] { return owning.load(); }, std::chrono::seconds(10)));
        std::atomic<DWORD> result{WAIT_FAILED};
        std::atomic<bool> released{false};
        std::atomic<int> begun{0};
        {
            waitwatch watch(mutex);
            std::thread waiter([&] {
                ++begun;
                result = WaitForSingleObject(mutex, 10000);
                released = ReleaseMutex(mutex) != FALSE;
            });
            ASSERT_TRUE(watch.waitforwaiters(1, begun));
            if (killed)
                EXPECT_TRUE(owner.kill());
            else
                ReleaseMutex(gate);
            waiter.join();
        }
        EXPECT_TRUE(killed || owner.waitfinished(std::chrono::seconds(10)));
        EXPECT_EQ(result.load(), WAIT_ABANDONED) << (killed ? "killed" : "returned");
        EXPECT_TRUE(released.load());
        EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_OBJECT_0) << "still owned after one release";
        if (killed)
            ReleaseMutex(gate);
        CloseHandle(gate);
        CloseHandle(mutex);
    }
}

// A thread killed while it waits leaves the queue: the owner's release goes to the waiter
// behind it, or with none, to the next thread that asks; never to the thread that ended.
TEST(Mutex, AWaiterThatIsKilledNeverOwnsIt) {
    for (bool another : {false, true}) {
        HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
        waitwatch watch(mutex);
        std::atomic<int> begun{0};
        killablethread doomed([&] {
            ++begun;
            WaitForSingleObject(mutex, INFINITE);
        });
        ASSERT_TRUE(watch.waitforwaiters(1, begun));
        std::atomic<DWORD> result{WAIT_FAILED};
        std::unique_ptr<killablethread> behind;
        if (another) {
            behind.reset(new killablethread([&] {
                ++begun;
                result = WaitForSingleObject(mutex, 10000);
                ReleaseMutex(mutex);
            }));
            ASSERT_TRUE(watch.waitforwaiters(2, begun));
        }
        ASSERT_TRUE(doomed.kill());
        EXPECT_TRUE(ReleaseMutex(mutex));
        if (another) {
            ASSERT_TRUE(behind->waitfinished(std::chrono::seconds(20)));
            EXPECT_EQ(result.load(), WAIT_OBJECT_0);
        }
        EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_OBJECT_0) << (another ? "two" : "one");
        CloseHandle(mutex);
    }
}

// A release while a thread waits hands the mutex to that thread at once: a thread that asks
// right after the release, the one that released included, finds it owned.
TEST(Mutex, AReleaseHandsItToTheWaiterBeforeALateComer) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    // The waiter keeps the mutex until the test opens this gate.
    HANDLE gate = CreateMutexA(nullptr, TRUE, nullptr);
    std::atomic<int> begun{0};
    std::atomic<DWORD> result{WAIT_FAILED};
    std::optional<killablethread> waiter;
    {
        waitwatch watch(mutex);
        waiter.emplace([&] {
            ++begun;
            result = WaitForSingleObject(mutex, 20000);
            if (WaitForSingleObject(gate, 20000) == WAIT_OBJECT_0)
                ReleaseMutex(gate);
            ReleaseMutex(mutex);
        });
        ASSERT_TRUE(watch.waitforwaiters(1, begun));
    }
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT) << "the thread that released it";
    EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_TIMEOUT) << "another thread";
    ReleaseMutex(gate);
    ASSERT_TRUE(waiter->waitfinished(std::chrono::seconds(20)));
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_EQ(waitelsewhere(mutex, 0), WAIT_OBJECT_0);
    CloseHandle(gate);
    CloseHandle(mutex);
}

#ifndef _WIN32

// Closing the handle that its owner holds gives up nothing: a thread that waits in that moment
// goes on waiting until the owner ends, and then owns an abandoned mutex.
TEST(Mutex, ClosingAnOwnedHandleUnderAWaiterKeepsItOwned) {
    std::mutex lock;
    std::condition_variable changed;
    HANDLE mutex = nullptr;
    bool waiting = false;
    std::atomic<DWORD> result{WAIT_FAILED};
    posixsetmutexobserver([&](HANDLE which, const char* event) {
        std::lock_guard<std::mutex> hold(lock);
        if (which == mutex && std::string(event) == "waiting")
            waiting = true;
        changed.notify_all();
    });
    runthreads({[&] {
                    HANDLE created = CreateMutexA(nullptr, TRUE, nullptr);
                    std::unique_lock<std::mutex> hold(lock);
                    mutex = created;
                    changed.notify_all();
                    changed.wait(hold, [&] { return waiting; });
                    hold.unlock();
                    CloseHandle(created);
                },
                [&] {
                    std::unique_lock<std::mutex> hold(lock);
                    changed.wait(hold, [&] { return mutex != nullptr; });
                    HANDLE handle = mutex;
                    hold.unlock();
                    result = WaitForSingleObject(handle, INFINITE);
                }},
               "a waiter on a closed owned handle");
    posixsetmutexobserver(nullptr);
    EXPECT_EQ(result.load(), WAIT_ABANDONED);
}

// A release hands the mutex to the thread that has waited longest: the waiters own it in the
// order in which they began to wait.
TEST(Mutex, WaitersOwnItInTheOrderTheyBeganToWait) {
    std::mutex lock;
    std::condition_variable changed;
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    int waiting = 0;
    std::vector<int> owners;
    posixsetmutexobserver([&](HANDLE which, const char* event) {
        std::lock_guard<std::mutex> hold(lock);
        if (which == mutex && std::string(event) == "waiting")
            ++waiting;
        changed.notify_all();
    });
    std::vector<std::thread> threads;
    for (int number = 1; number <= 3; ++number) {
        threads.emplace_back([&, number] {
            EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
            owners.push_back(number);
            ReleaseMutex(mutex);
        });
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return waiting == number; });
    }
    ReleaseMutex(mutex);
    for (std::thread& t : threads)
        t.join();
    posixsetmutexobserver(nullptr);
    EXPECT_EQ(owners, (std::vector<int>{1, 2, 3}));
    CloseHandle(mutex);
}

#endif

} // namespace
