// debughexdump with random flags and data: it must end, read nothing outside the array and
// write no more lines than the array has bytes (plus the end line).
#include "diag/diag.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class countingsink : public debugsink {
  public:
    void output(const char* text) override {
        ++texts;
        if (std::strlen(text) > static_cast<std::size_t>(debugtextlimit))
            std::abort();
    }
    std::size_t texts = 0;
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
    static countingsink sink;
    debugsetsink(&sink);
    for (int form = 0; form < 2; ++form) {
        sink.texts = 0;
        if (form == 0)
            debughexdump(address, bytes, flags);
        else
            debughexdump(bytes, flags);
        if (sink.texts > bytes.size() + 1)
            std::abort();
    }
    debugsetsink(nullptr);
    return 0;
}
