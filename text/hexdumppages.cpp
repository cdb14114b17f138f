// Most of the time of a large hex dump goes to the first touch of its text's fresh pages, one
// fault each: the lines themselves are made ten times faster. On Linux the pages are asked for
// in one call. Large pages are not asked for: a request may wait for the kernel to compact
// memory (0.2 to 0.7 s for 300 MB on a busy machine, against 0.12 s for small pages), a stall
// that a caller of one dump would not expect.
#include "text/hexdumppages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Below this a text's faults cost too little to be worth a system call.
constexpr std::size_t largetext = std::size_t(8) << 20;

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
constexpr std::uintptr_t smallpage = 4096;

// The whole pages of [begin, end) of pages of `page` bytes.
bool wholepages(std::uintptr_t page, char* begin, std::size_t size, std::uintptr_t& first,
                std::uintptr_t& last) {
    std::uintptr_t b = reinterpret_cast<std::uintptr_t>(begin);
    first = (b + page - 1) & ~(page - 1);
    last = (b + size) & ~(page - 1);
    return first < last;
}
#endif

} // namespace

void readydumppages(char* begin, std::size_t size) {
    if (size < largetext)
        return;
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    std::uintptr_t first, last;
    // Older kernels refuse the request; the pages then fault in as the text is written.
    if (wholepages(smallpage, begin, size, first, last))
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)begin;
#endif
}
