// bufpack with random formats of up to five fields, the arguments of each field made from the
// input, against the plain reference: the same bytes appended after those already in the
// buffer, and the same messages. 'B' sometimes names the buffer itself.
#include "codec/codec.h"
#include "diag/diag.h"
#include "reference.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class recordingsink : public debugsink {
  public:
    void output(const char* text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

constexpr std::size_t mostargs = 5;

// Calls bufpack with one argument of the right type per known field, in order.
template <typename... A>
void packwith(bytevector& out, const char* format, const std::vector<plainfield>& fields,
              std::size_t next, A... given) {
    while (next < fields.size() &&
           std::string("BCSVv").find(fields[next].kind) == std::string::npos)
        ++next;
    if constexpr (sizeof...(A) < mostargs) {
        if (next < fields.size()) {
            const plainfield& f = fields[next];
            if (f.kind == 'B')
                packwith(out, format, fields, next + 1, given..., f.bytes);
            else if (f.kind == 'S')
                packwith(out, format, fields, next + 1, given..., f.text);
            else
                packwith(out, format, fields, next + 1, given..., f.value);
            return;
        }
    }
    bufpack(out, format, given...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    bytevector out(data[0] % 4, 0xee);
    std::size_t i = 1;
    std::vector<std::string> texts;
    std::vector<bytevector> raws;
    texts.reserve(mostargs);
    raws.reserve(mostargs);
    std::vector<plainfield> fields;
    std::string format;
    std::size_t known = 0;
    while (i < size && known < mostargs) {
        std::uint8_t b = data[i++];
        char kind = b < 0xF0 ? "BCSVv"[b % 5] : static_cast<char>(b);
        plainfield f = {kind, 0, nullptr, nullptr};
        std::size_t length = i < size ? data[i] : 0;
        if (kind == 'S') {
            // Now and then longer than the length byte can say.
            length = (b & 0x40) ? 250 + length : length % 8;
            texts.emplace_back(length, static_cast<char>('a' + b % 26));
            f.text = &texts.back();
        } else if (kind == 'B') {
            raws.emplace_back(data + i, data + (i + length % 8 < size ? i + length % 8 : size));
            f.bytes = (b & 0x40) ? &out : &raws.back();
        } else if (i + 4 <= size) {
            f.value = data[i] | data[i + 1] << 8 | data[i + 2] << 16 |
                      static_cast<unsigned>(data[i + 3]) << 24;
            i += 4;
        }
        known += std::string("BCSVv").find(kind) != std::string::npos;
        fields.push_back(f);
        format += kind;
    }
    bytevector want = out;
    std::vector<std::string> messages;
    // The reference reads a 'B' of the buffer itself from `want`, as bufpack reads `out`.
    std::vector<plainfield> reference = fields;
    for (plainfield& f : reference)
        if (f.bytes == &out)
            f.bytes = &want;
    plainbufpack(want, reference, messages);

    recordingsink sink;
    std::uint32_t saved = debugflags;
    debugflags = 0;
    debugsetsink(&sink);
    packwith(out, format.c_str(), fields, 0);
    debugsetsink(nullptr);
    debugflags = saved;
    if (out != want || sink.texts != messages)
        std::abort();
    return 0;
}
