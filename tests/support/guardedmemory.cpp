/*
 * Maps the readable pages and one more in a single block, then takes all access from the last
 * page, so that the first byte past the readable ones faults.
 */
#include "support/guardedmemory.h"

#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

guardedmemory::guardedmemory(std::size_t readablepages) {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page = info.dwPageSize;
    readable = readablepages * page;
    void* p = VirtualAlloc(nullptr, readable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old;
    if (p == nullptr ||
        !VirtualProtect(static_cast<char*>(p) + readable, page, PAGE_NOACCESS, &old))
        throw std::runtime_error("guarded memory");
#else
    page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    readable = readablepages * page;
    void* p =
        mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED || mprotect(static_cast<char*>(p) + readable, page, PROT_NONE) != 0)
        throw std::runtime_error("guarded memory");
#endif
    base = static_cast<unsigned char*>(p);
}

guardedmemory::~guardedmemory() {
#ifdef _WIN32
    // MEM_RELEASE demands a size of 0 and frees the whole reservation, guard page included.
    VirtualFree(base, 0, MEM_RELEASE);
#else
    munmap(base, readable + page);
#endif
}

unsigned char* guardedmemory::atedge(const std::string& bytes) {
    // The bytes must fit in the readable pages. With one page of 4096, three bytes start at offset
    // 4093 and end at 4095.
    unsigned char* p = edge() - bytes.size();
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}
