// Large results on large pages where the system offers them.
#include "text/largetext.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Below this a result spans too few large pages for the hint to pay.
constexpr std::size_t largepages = std::size_t(16) << 20;

} // namespace

void reservelargetext(std::string& out, std::size_t size) {
    out.reserve(size);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (size < largepages)
        return;
    // The hint covers the whole pages inside the reserved room; the pages are not touched yet,
    // so the first write of each large page takes one fault for all of it.
    constexpr std::uintptr_t page = 4096;
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(out.data());
    std::uintptr_t first = (start + page - 1) & ~(page - 1);
    std::uintptr_t end = (start + out.capacity()) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}
