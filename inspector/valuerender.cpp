// Property names and values as printable text, whatever they point to.
#include "inspector/inspector.h"
#include "text/text.h"

namespace {

unsigned long addressvalue(const void* address) {
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address));
}

// The fallback keeps tab, line ends and both quotes visible as escapes.
const std::string fallbackescapes = "\r\n\t\"'";
constexpr std::uint32_t fallbacklimit = 16;

} // namespace

std::string rendername(const char* name) {
    if (IsBadReadPtr(name, 4))
        return stringformat("%08lx", addressvalue(name));
    // The name is shown as far as it is readable: a text that runs into unreadable memory
    // before its terminator is cut there rather than read beyond the probes.
    return stringformat("'%s'", readabletext(name).c_str());
}

std::string rendervalue(HANDLE value) {
    if (IsBadReadPtr(value, 4))
        return stringformat("%08lx", addressvalue(value));
    std::wstring wide;
    if (readwidetext(value, wide))
        return stringformat("L'%ls'", wide.c_str());
    std::string narrow;
    if (readnarrowtext(value, narrow))
        return stringformat("'%s'", narrow.c_str());
    std::uint32_t n = readablecount(value, fallbacklimit);
    const unsigned char* bytes = static_cast<const unsigned char*>(value);
    bytevector sample(bytes, bytes + n);
    return stringformat("%08lx: ", addressvalue(value)) +
           escapebytes(sample, fallbackescapes, false);
}
