// debughexdump with random flags and data, at every vector level: it must end, read nothing
// outside the array, write no more lines than the array has bytes (plus the end line), and
// hand the sinks the texts of the plain reference.
#include "diag/diag.h"
#include "reference.h"
#include "simdlevels.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class recordingsink : public debugsink {
  public:
    void output(const char* text) override {
        if (std::strlen(text) > static_cast<std::size_t>(debugtextlimit))
            std::abort();
        texts.push_back(text);
    }
    std::vector<std::string> texts;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8)
        return 0;
    std::uint32_t address, flags;
    std::memcpy(&address, data, 4);
    std::memcpy(&flags, data + 4, 4);
    // The array is a heap block of exactly its size.
    const bytevector bytes(data + 8, data + size);
    // The form without an address is the first form at address 0 with bit 16 clear.
    const std::vector<std::string> want[2] = {plaindebughexdump(address, bytes, flags),
                                              plaindebughexdump(0, bytes, flags & ~0x10000u)};
    static recordingsink sink;
    std::uint32_t saved = debugflags;
    debugflags = 0;
    debugsetsink(&sink);
    ateverylevel([&] {
        for (int form = 0; form < 2; ++form) {
            sink.texts.clear();
            if (form == 0)
                debughexdump(address, bytes, flags);
            else
                debughexdump(bytes, flags);
            if (sink.texts.size() > bytes.size() + 1 || sink.texts != want[form])
                std::abort();
        }
    });
    debugsetsink(nullptr);
    debugflags = saved;
    return 0;
}
