// comparenocase and lowercase at every vector level against the plain reference, on two texts
// cut from the input at a point that it chooses; the second is often the first with its
// letters' case changed, so that long equal stretches reach the end of the vector blocks. The
// comparison beneath also runs on copies that end right before a page that cannot be read.
#include "reference.h"
#include "simdlevels.h"
#include "text/casefold.h"
#include "text/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A readable stretch of pages followed by one that cannot be read.
struct guarded {
    std::size_t size = 0;
    unsigned char* edge = nullptr;
    guarded() {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size = 16 * page;
        void* p =
            mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED || mprotect(static_cast<char*>(p) + size, page, PROT_NONE) != 0)
            std::abort();
        edge = static_cast<unsigned char*>(p) + size;
    }
    // The first n bytes of the text with its terminator, ending at the edge.
    const unsigned char* atedge(const std::string& text, std::size_t n) {
        unsigned char* at = edge - n;
        std::memcpy(at, text.c_str(), n);
        return at;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::size_t cut = data[0] % (size - 1);
    std::string a(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string b = a.substr(cut);
    a.resize(cut);
    if (data[1] & 1) {
        // The same text in the other case, with one byte changed where the input says.
        b = a;
        for (char& c : b)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                c = static_cast<char>(c ^ 0x20);
        if (!b.empty() && (data[1] & 2))
            b[(data[1] >> 2) % b.size()] = static_cast<char>(data[1]);
        if (data[1] & 4)
            b.resize(b.size() - b.size() / 3);
    }
    const int ab = plaincomparenocase(a, b), ba = plaincomparenocase(b, a);
    const std::string lowera = plainlowercase(a), lowerb = plainlowercase(b);
    static guarded first, second;
    const std::size_t m = a.size() < b.size() ? a.size() : b.size();
    const bool fits = m < first.size;
    const unsigned char* p = fits ? first.atedge(a, m + 1) : nullptr;
    const unsigned char* q = fits ? second.atedge(b, m + 1) : nullptr;
    ateverylevel([&] {
        if (comparenocase(a, b) != ab || comparenocase(b, a) != ba)
            std::abort();
        if (fits && (comparefolded(p, q, m) != ab || comparefolded(q, p, m) != ba))
            std::abort();
        if (lowercase(a) != lowera || lowercase(b) != lowerb)
            std::abort();
    });
    return 0;
}
