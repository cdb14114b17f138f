// The processes of a Toolhelp snapshot and the queries of a process handle, with the same
// expectations for the real KERNEL32 (under Wine) and for the Linux layer: the own process with
// its parent and threads, its image path, its session, and the failures of handles and ids.
// QueryFullProcessImageNameW is one of Vista's, so it is found by name, as the tool finds it.
#include "platform/platform.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr DWORD untouched = 0xDEAD;
// No process has this id: it is above every pid of Linux and no Windows process gets it.
constexpr DWORD nosuchprocess = 0x7FFFFFF0;

template <typename function> function exported(const char* module, const char* name) {
    FARPROC address = GetProcAddress(GetModuleHandleA(module), name);
    return reinterpret_cast<function>(reinterpret_cast<void (*)()>(address));
}

typedef BOOL(WINAPI* queryimagename)(HANDLE, DWORD, LPWSTR, PDWORD);

#ifdef _WIN32
// The parent as ntdll's basic information of the process gives it.
DWORD parentprocessid() {
    struct {
        LONG exitstatus;
        void* peb;
        ULONG_PTR affinity;
        LONG priority;
        ULONG_PTR pid;
        ULONG_PTR parent;
    } info{};
    typedef LONG(WINAPI * queryinformation)(HANDLE, int, void*, ULONG, ULONG*);
    auto query = exported<queryinformation>("ntdll.dll", "NtQueryInformationProcess");
    if (query == nullptr || query(GetCurrentProcess(), 0, &info, sizeof info, nullptr) != 0)
        return 0;
    return static_cast<DWORD>(info.parent);
}
#else
DWORD parentprocessid() {
    return static_cast<DWORD>(getppid());
}
#endif

PROCESSENTRY32W blankentry() {
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    return entry;
}

// Every entry of a snapshot, in its order; the walk ends with ERROR_NO_MORE_FILES.
std::vector<PROCESSENTRY32W> walk(HANDLE snapshot) {
    std::vector<PROCESSENTRY32W> entries;
    PROCESSENTRY32W entry = blankentry();
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        EXPECT_EQ(entry.dwSize, sizeof entry);
        entries.push_back(entry);
        if (entries.size() > 100000) // a walk that never ends
            break;
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    return entries;
}

// A thread that waits until the end of the test, so that the process has at least two.
class secondthread {
  public:
    secondthread()
        : thread([this] {
              std::unique_lock<std::mutex> hold(lock);
              ended.wait(hold, [this] { return done; });
          }) {}
    ~secondthread() {
        {
            std::lock_guard<std::mutex> hold(lock);
            done = true;
        }
        ended.notify_all();
        thread.join();
    }

  private:
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

TEST(PlatformToolhelp, TheSnapshotHoldsTheOwnProcessWithItsParentAndThreads) {
    secondthread other;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    std::vector<PROCESSENTRY32W> entries = walk(snapshot);
    std::set<DWORD> pids;
    const PROCESSENTRY32W* own = nullptr;
    for (const PROCESSENTRY32W& e : entries) {
        EXPECT_TRUE(pids.insert(e.th32ProcessID).second) << e.th32ProcessID;
        if (e.th32ProcessID == GetCurrentProcessId())
            own = &e;
    }
    EXPECT_GT(entries.size(), 1u);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->th32ParentProcessID, parentprocessid());
    EXPECT_GE(own->cntThreads, 2u);
    EXPECT_EQ(std::wstring(own->szExeFile).rfind(L"desksnap_tests", 0), 0u);

    // The first entry starts the walk again.
    PROCESSENTRY32W first = blankentry();
    ASSERT_TRUE(Process32FirstW(snapshot, &first));
    EXPECT_EQ(first.th32ProcessID, entries.front().th32ProcessID);
    SetLastError(untouched);
    EXPECT_TRUE(CloseHandle(snapshot));
    EXPECT_EQ(GetLastError(), untouched);
}

TEST(PlatformToolhelp, AnEntryTooSmallOrAClosedSnapshotIsRefused) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32W entry = blankentry();
    entry.dwSize = sizeof entry - 1;
    SetLastError(untouched);
    EXPECT_FALSE(Process32FirstW(snapshot, &entry));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_TRUE(CloseHandle(snapshot));
    entry = blankentry();
    SetLastError(untouched);
    EXPECT_FALSE(Process32FirstW(snapshot, &entry));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(untouched);
    EXPECT_FALSE(CloseHandle(snapshot));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(PlatformToolhelp, TheOwnImagePathEndsInTheNameOfTheSnapshot) {
    auto queryimage = exported<queryimagename>("kernel32.dll", "QueryFullProcessImageNameW");
    ASSERT_NE(queryimage, nullptr);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    std::wstring name;
    for (const PROCESSENTRY32W& e : walk(snapshot))
        if (e.th32ProcessID == GetCurrentProcessId())
            name = e.szExeFile;
    CloseHandle(snapshot);
    ASSERT_FALSE(name.empty());

    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId());
    ASSERT_NE(process, nullptr);
    wchar_t path[MAX_PATH + 1];
    DWORD size = MAX_PATH + 1;
    ASSERT_TRUE(queryimage(process, 0, path, &size));
    std::wstring image(path);
    EXPECT_EQ(size, image.size());
    ASSERT_GT(image.size(), name.size());
    EXPECT_EQ(image.substr(image.size() - name.size()), name);
    wchar_t separator = image[image.size() - name.size() - 1];
    EXPECT_TRUE(separator == L'\\' || separator == L'/');

    // The buffer holds the path and its terminator, or the call fails.
    size = static_cast<DWORD>(image.size());
    SetLastError(untouched);
    EXPECT_FALSE(queryimage(process, 0, path, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    size = static_cast<DWORD>(image.size() + 1);
    EXPECT_TRUE(queryimage(process, 0, path, &size));
    EXPECT_EQ(size, image.size());

    // The pseudo handle of the own process says the same.
    size = MAX_PATH + 1;
    ASSERT_TRUE(queryimage(GetCurrentProcess(), 0, path, &size));
    EXPECT_EQ(std::wstring(path), image);
    BOOL wow64 = 2, ownwow64 = 3;
    EXPECT_TRUE(IsWow64Process(process, &wow64));
    EXPECT_TRUE(IsWow64Process(GetCurrentProcess(), &ownwow64));
    EXPECT_EQ(wow64, ownwow64);
    EXPECT_TRUE(wow64 == TRUE || wow64 == FALSE);

    EXPECT_TRUE(CloseHandle(process));
    SetLastError(untouched);
    size = MAX_PATH + 1;
    EXPECT_FALSE(queryimage(process, 0, path, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(IsWow64Process(process, &wow64));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Closing the pseudo handle does nothing.
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
}

TEST(PlatformToolhelp, AProcessThatDoesNotRunCannotBeOpened) {
    for (DWORD pid : {DWORD(0), nosuchprocess}) {
        SetLastError(untouched);
        EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid), nullptr) << pid;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << pid;
    }
}

TEST(PlatformToolhelp, TheOwnProcessHasOneSessionAndAnUnknownIdNone) {
    DWORD session = untouched, again = 0;
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    EXPECT_NE(session, untouched);
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &again));
    EXPECT_EQ(again, session);
    DWORD none = untouched;
    SetLastError(untouched);
    EXPECT_FALSE(ProcessIdToSessionId(nosuchprocess, &none));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(none, untouched);
}

} // namespace
