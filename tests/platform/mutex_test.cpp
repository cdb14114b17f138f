// The unnamed mutex by the rules of Win32: the same expectations for the real platform and for
// the Linux layer. Recursion, ownership, time-outs, and abandonment when the owner ends.
#include "platform/platform.h"
#include "support/threads.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "platform/posix/testhooks.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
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
