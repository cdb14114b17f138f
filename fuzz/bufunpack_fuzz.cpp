// bufunpack with random formats over random input: it must read nothing past the end of its
// input, and packing the slots it gives again, field by field, must give back the bytes that
// it consumed. The input is copied into a block of exactly its size for the sanitizer.
//
// Input layout: one byte for the format length (mod 24), that many format bytes, then the
// bytes to unpack. A format byte below 0xF0 picks one of B C S V v; the others stand for
// themselves, so unknown characters occur too.
#include "codec/codec.h"
#include "diag/diag.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class countingsink : public debugsink {
  public:
    void output(const char* text) override { errors += std::strncmp(text, "ERROR: ", 7) == 0; }
    int errors = 0;
};

bool known(char c) {
    return std::strchr("BCSVv", c) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    std::size_t length = data[0] % 24;
    if (size < 1 + length)
        return 0;
    std::string format;
    for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t b = data[1 + i];
        format += b < 0xF0 ? "BCSVv"[b % 5] : static_cast<char>(b);
    }
    const bytevector in(data + 1 + length, data + size);

    countingsink sink;
    debugsetsink(&sink);
    bufvalues values = bufunpack(in, format.c_str());

    bytevector repacked;
    std::size_t next = 0, fields = 0;
    for (char c : format) {
        if (!known(c))
            continue;
        ++fields;
        if (next == values.size())
            continue;
        std::uintptr_t value = values[next++];
        switch (c) {
        case 'B': {
            auto* rest = reinterpret_cast<bytevector*>(value);
            bufpack(repacked, "B", rest);
            delete rest;
            break;
        }
        case 'S': {
            auto* text = reinterpret_cast<std::string*>(value);
            if (text->size() > 255)
                std::abort();
            bufpack(repacked, "S", text);
            delete text;
            break;
        }
        case 'C':
            if (value > 0xFF)
                std::abort();
            bufpack(repacked, "C", static_cast<unsigned>(value));
            break;
        case 'v':
            if (value > 0xFFFF)
                std::abort();
            bufpack(repacked, "v", static_cast<unsigned>(value));
            break;
        case 'V':
            if (value > 0xFFFFFFFFu)
                std::abort();
            bufpack(repacked, "V", static_cast<unsigned>(value));
            break;
        }
    }
    debugsetsink(nullptr);

    if (next != values.size())
        std::abort(); // more slots than known fields
    if (repacked.size() > in.size() || !std::equal(repacked.begin(), repacked.end(), in.begin()))
        std::abort(); // the slots do not give back the bytes consumed
    if (values.size() < fields && sink.errors == 0)
        std::abort(); // a record cut short without a report
    return 0;
}
