// Addresses below 0x10000 are never readable, even where memory is mapped there, so that an
// atom given as a property name or value is never read as text.
#ifndef _WIN32

#include "inspector/inspector.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>

namespace {

// A page of text at a fixed address, or null when the system does not let us map it there.
char* mappage(std::uintptr_t address) {
    void* want = reinterpret_cast<void*>(address);
    void* page = mmap(want, 4096, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (page == MAP_FAILED)
        return nullptr;
    if (page != want) {
        munmap(page, 4096);
        return nullptr;
    }
    std::memcpy(page, "atom", 5);
    return static_cast<char*>(page);
}

TEST(LowAddresses, AreNeverReadableEvenWhenMapped) {
    char* below = mappage(0xF000);
    char* above = mappage(0x10000);
    if (below == nullptr || above == nullptr) {
        if (below)
            munmap(below, 4096);
        if (above)
            munmap(above, 4096);
        GTEST_SKIP() << "the system does not map pages at 0xF000 and 0x10000";
    }
    EXPECT_TRUE(IsBadReadPtr(below, 1));
    EXPECT_TRUE(IsBadReadPtr(below + 0xFFF, 1));
    EXPECT_TRUE(IsBadReadPtr(below + 0xFFF, 2));
    EXPECT_FALSE(IsBadReadPtr(above, 4096));
    EXPECT_EQ(rendervalue(static_cast<HANDLE>(below)), "0000f000");
    EXPECT_EQ(rendername(below), "0000f000");
    EXPECT_EQ(rendervalue(static_cast<HANDLE>(above)), "'atom'");
    munmap(below, 4096);
    munmap(above, 4096);
}

} // namespace

#endif
