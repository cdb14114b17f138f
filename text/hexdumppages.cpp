// Most of the time of a large hex dump goes to the first touch of its text's fresh pages, one
// fault each: the lines themselves are made ten times faster. On Linux the pages are asked for
// in one call. Large pages are asked for only once the process has made a large text before:
// the first request in a process may wait for the kernel to compact memory (0.2 to 0.7 s for
// 300 MB on a busy machine, against 0.12 s for small pages), while later ones get back the
// large pages that the earlier text freed, at a tenth of the small pages' cost.
#include "text/hexdumppages.h"

#include <atomic>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Below this a text's faults cost too little to be worth a system call.
constexpr std::size_t largetext = std::size_t(8) << 20;

#if defined(__linux__)
constexpr std::uintptr_t smallpage = 4096;
constexpr std::uintptr_t largepage = std::uintptr_t(2) << 20;

// The whole pages of [begin, end) of pages of `page` bytes.
bool wholepages(std::uintptr_t page, char* begin, std::size_t size, std::uintptr_t& first,
                std::uintptr_t& last) {
    std::uintptr_t b = reinterpret_cast<std::uintptr_t>(begin);
    first = (b + page - 1) & ~(page - 1);
    last = (b + size) & ~(page - 1);
    return first < last;
}

// Whether a large text was made before in this process.
std::atomic<bool> madelarge{false};
#endif

} // namespace

void readydumppages(char* begin, std::size_t size) {
    if (size < largetext)
        return;
#if defined(__linux__)
    std::uintptr_t first, last;
    if (madelarge.exchange(true, std::memory_order_relaxed) &&
        wholepages(largepage, begin, size, first, last))
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    // Older kernels refuse the request; the pages then fault in as the text is written.
    if (wholepages(smallpage, begin, size, first, last))
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
#else
    (void)begin;
#endif
}
