// Property names and values as printable text, whatever they point to.
#include "grammar/grammar.h"
#include "inspector/handlevalue.h"
#include "inspector/inspector.h"
#include "inspector/probecursor.h"
#include "text/text.h"

namespace {

// The fallback keeps tab, line ends and both quotes visible as escapes.
const std::string fallbackescapes(grammar::valueescapes);
constexpr std::uint32_t fallbacklimit = grammar::valuesamplelimit;

} // namespace

// The readability tests of 4 bytes below probe through a cursor, so that the walks after them
// start from what that probe found.
std::string rendername(const char* name) {
    probecursor start(name);
    if (!start.readable(4))
        return stringformat(grammar::numberformat, handlevalue(name));
    // The name is shown as far as it is readable: a text that runs into unreadable memory
    // before its terminator is cut there rather than read beyond the probes.
    return stringformat(grammar::quotedformat, walktext(start).c_str());
}

std::string renderforeignvalue(HANDLE value) {
    return stringformat(grammar::numberformat, handlevalue(value));
}

std::string rendervalue(HANDLE value) {
    probecursor start(value);
    if (!start.readable(4))
        return renderforeignvalue(value);
    std::wstring wide;
    if (walkwidetext(start, wide))
        return stringformat(grammar::widevalueformat, wide.c_str());
    std::string narrow;
    if (walknarrowtext(start, narrow))
        return stringformat(grammar::quotedformat, narrow.c_str());
    std::uint32_t n = walkreadable(start, fallbacklimit);
    const unsigned char* bytes = static_cast<const unsigned char*>(value);
    bytevector sample(bytes, bytes + n);
    return stringformat(grammar::bytesvalueformat, handlevalue(value)) +
           escapebytes(sample, fallbackescapes, false);
}
