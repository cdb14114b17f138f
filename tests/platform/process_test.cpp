// The memory probe and the process services of the platform, with the same expectations for
// the real KERNEL32 (under Wine) and for the Linux layer: readability, error texts, the last
// error of each thread, the unnamed mutex, the version record and the clock.
#include "platform/platform.h"
#include "support/guardedmemory.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// Set before a call, it shows afterwards whether the call left the last error alone or changed it.
constexpr DWORD untouched = 0xDEAD;

const void* at(std::uintptr_t address) {
    return reinterpret_cast<const void*>(address);
}

const char imagetext[] = "text in the program's own image";

TEST(PlatformProbe, ReadabilityOfEveryKindOfAddress) {
    guardedmemory memory;
    unsigned char* edge = memory.edge();
    char stack[8] = {};
    // No bytes are never bad, even at null. Across the edge, two of the four bytes are readable
    // and two are not, which makes the whole range bad. In the last row 16 bytes remain up to the
    // top of the address space, so a range of 0x20 wraps past it.
    struct {
        const char* what;
        const void* address;
        UINT_PTR size;
        BOOL bad;
    } cases[] = {
        {"null", nullptr, 1, TRUE},
        {"null, no bytes", nullptr, 0, FALSE},
        {"an atom value", at(0xC001), 4, TRUE},
        {"below 0x10000", at(0xFFFF), 1, TRUE},
        {"the stack", stack, sizeof stack, FALSE},
        {"the image", imagetext, sizeof imagetext, FALSE},
        {"the last readable bytes", edge - 4, 4, FALSE},
        {"across the edge", edge - 2, 4, TRUE},
        {"the unreadable page", edge, 1, TRUE},
        {"the unreadable page, no bytes", edge, 0, FALSE},
        {"a range that wraps", stack, ~UINT_PTR(0), TRUE},
        {"the top of the address space", at(~std::uintptr_t(0) - 0xF), 0x20, TRUE},
    };
    for (const auto& c : cases) {
        SetLastError(untouched);
        EXPECT_EQ(IsBadReadPtr(c.address, c.size), c.bad) << c.what;
        EXPECT_EQ(GetLastError(), untouched) << c.what;
    }
}

TEST(PlatformErrors, TheSystemHasATextForEveryCodeThatTheLayerSets) {
    for (DWORD code : {0u, 2u, 5u, 6u, 8u, 87u, 122u, 123u, 126u, 234u, 288u, 1400u, 1407u, 1410u,
                       1411u, 1412u, 1413u}) {
        char* text = nullptr;
        // The call allocates the text itself and stores its address in the pointer, hence the
        // cast. The caller frees it with LocalFree, which returns null on success.
        DWORD length =
            FormatMessageA(0x1300, nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
        ASSERT_GT(length, 1u) << code;
        ASSERT_NE(text, nullptr) << code;
        EXPECT_EQ(std::strlen(text), length) << code;
        EXPECT_EQ(text[length - 1], '\n') << code;
        EXPECT_EQ(LocalFree(text), nullptr);
    }
    char* text = nullptr;
    SetLastError(untouched);
    // For a code without a text the call returns 0 and the pointer stays null, so there is nothing
    // to free.
    EXPECT_EQ(
        FormatMessageA(0x1300, nullptr, 0xBEEF, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    EXPECT_EQ(text, nullptr);
}

// The threads meet by spinning on atomics, since any wait call may set the last error.
TEST(PlatformErrors, EveryThreadHasItsOwnLastError) {
    // The stages force the order. The other thread sets its error (1), this thread sets its own
    // (2), the other reads again (3), and then this one reads. A shared last error would give
    // 0x1234 as the later value instead of 0x5678.
    std::atomic<int> stage{0};
    DWORD first = untouched, later = untouched;
    std::thread other([&] {
        first = GetLastError();
        SetLastError(0x5678);
        stage = 1;
        while (stage != 2) {
        }
        later = GetLastError();
        stage = 3;
    });
    while (stage != 1) {
    }
    SetLastError(0x1234);
    stage = 2;
    while (stage != 3) {
    }
    DWORD mine = GetLastError();
    other.join();
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(later, 0x5678u);
    EXPECT_EQ(mine, 0x1234u);
}

TEST(PlatformMutex, AnUnnamedMutexIsOwnedByOneThreadAtATime) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    // The owner may take the mutex repeatedly, and each wait counts. After two waits, two releases
    // are needed before another thread can have it.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); // again, by its owner
    // These start as the opposite of what is expected, WAIT_OBJECT_0 being 0, so the checks fail
    // if the thread writes nothing.
    DWORD otherwait = 0;
    BOOL otherrelease = TRUE;
    DWORD othererror = 0;
    std::thread other([&] {
        // The timeout must be 0: this thread is joined while the main thread still owns the mutex,
        // so an endless wait would never return.
        otherwait = WaitForSingleObject(mutex, 0);
        otherrelease = ReleaseMutex(mutex);
        othererror = GetLastError();
    });
    other.join();
    EXPECT_EQ(otherwait, WAIT_TIMEOUT);
    EXPECT_FALSE(otherrelease);
    EXPECT_EQ(othererror, static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    SetLastError(untouched);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    std::thread taker([&] {
        otherwait = WaitForSingleObject(mutex, 0);
        // Released before the thread ends, since a mutex whose owner has exited counts as
        // abandoned.
        ReleaseMutex(mutex);
    });
    taker.join();
    EXPECT_EQ(otherwait, WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST(PlatformVersion, TheRecordMustHaveItsOwnSize) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // Five DWORDs and a text of 128 characters: 20 + 128 = 148.
    EXPECT_EQ(sizeof info, 148u);
    EXPECT_TRUE(GetVersionExA(&info));
    EXPECT_GT(info.dwMajorVersion, 0u);
    // Covers the five numbers but not the text, and is refused.
    info.dwOSVersionInfoSize = 20;
    SetLastError(untouched);
    EXPECT_FALSE(GetVersionExA(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(PlatformClock, TicksAdvanceAndThreadsHaveTheirOwnIds) {
    DWORD before = GetTickCount();
    Sleep(30);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 0x20.
    DWORD passed = GetTickCount() - before;
    // The bound is well below the 30 slept because the tick count may advance in steps of 10 to 16
    // milliseconds.
    EXPECT_GE(passed, 15u);
    EXPECT_LT(passed, 60000u);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2020);
    EXPECT_TRUE(now.wMonth >= 1 && now.wMonth <= 12);
    EXPECT_TRUE(now.wDay >= 1 && now.wDay <= 31);
    EXPECT_LT(now.wHour, 24);
    EXPECT_LT(now.wMinute, 60);
    // Leaves room for the leap seconds 60 and 61.
    EXPECT_LT(now.wSecond, 62);
    DWORD other = 0;
    // Joined within the same statement, so the id has been written before it is read.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, GetCurrentThreadId());
    EXPECT_NE(other, 0u);
}

} // namespace
