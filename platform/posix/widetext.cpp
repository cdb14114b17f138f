// Code page 1252 and UTF-8 to wide text and back. The 1252 table is our own: glibc's CP1252
// rejects the five unassigned bytes, which Windows maps to the C1 controls of the same value.
#include "platform/posix/widetext.h"

#include <cerrno>
#include <iconv.h>

using namespace ownlayer;

namespace {

// The characters of the bytes 0x80 to 0x9F; the others stand for themselves.
const wchar_t cp1252high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wchar_t widebyte(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? cp1252high[byte - 0x80] : static_cast<wchar_t>(byte);
}

char ansichar(wchar_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (unsigned i = 0; i < 32; ++i)
        if (cp1252high[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::wstring ownlayer::widefromansi(const char* text) {
    std::wstring wide;
    for (const char* p = text; *p; ++p)
        wide.push_back(widebyte(static_cast<unsigned char>(*p)));
    return wide;
}

std::string ownlayer::ansifromwide(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text)
        narrow.push_back(ansichar(c));
    return narrow;
}

std::wstring ownlayer::widefromutf8(const std::string& text) {
    iconv_t convert = iconv_open("WCHAR_T", "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return widefromansi(text.c_str());
    std::wstring wide(text.size(), L'\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inleft = text.size();
    char* out = reinterpret_cast<char*>(&wide[0]);
    std::size_t outleft = wide.size() * sizeof(wchar_t);
    while (inleft > 0) {
        if (iconv(convert, &in, &inleft, &out, &outleft) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // One character per byte at most, so there is always room for the replacement.
        const wchar_t replacement = 0xFFFD;
        std::memcpy(out, &replacement, sizeof replacement);
        out += sizeof(wchar_t);
        outleft -= sizeof(wchar_t);
        ++in;
        --inleft;
    }
    iconv_close(convert);
    wide.resize(wide.size() - outleft / sizeof(wchar_t));
    return wide;
}
