// UTF-16 to UTF-8 through the platform's converter: iconv, or WideCharToMultiByte on Windows.
#include "report/utf16.h"

#include <cerrno>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace deskreport {

namespace {

// Chunks of any length are fed in and give the UTF-8 of the characters completed so far; bytes of
// an unfinished unit or surrogate pair wait in held for the next feed. After the last chunk finish
// must be called, or a cut-off end goes unnoticed. Both platform versions keep to this, and put
// this character, U+FFFD, where the input can't be decoded.
const char replacement[] = "\xef\xbf\xbd";

} // namespace

#ifdef _WIN32

struct utf16decoder::state {
    bool bigendian;
    std::string held; // bytes of a unit or pair not yet whole
};

utf16decoder::utf16decoder(bool bigendian) : state_(new state{bigendian, {}}) {}
utf16decoder::~utf16decoder() = default;

std::string utf16decoder::feed(std::string_view bytes) {
    std::string& held = state_->held;
    held.append(bytes);
    // An odd last byte is not counted and stays in held: 5 bytes make 2 units and leave 1 byte.
    std::size_t units = held.size() / 2;
    std::wstring wide(units, L'\0');
    for (std::size_t i = 0; i < units; ++i) {
        auto first = static_cast<unsigned char>(held[2 * i]);
        auto second = static_cast<unsigned char>(held[2 * i + 1]);
        wide[i] =
            static_cast<wchar_t>(state_->bigendian ? first << 8 | second : second << 8 | first);
    }
    // A high surrogate at the end waits for its low half.
    if (units > 0 && wide[units - 1] >= 0xd800 && wide[units - 1] < 0xdc00)
        --units;
    // At most 3 bytes remain: a high surrogate and half of the unit after it.
    held.erase(0, 2 * units);
    int count = static_cast<int>(units);
    // The first call only measures, the second writes. As the count is given, no terminating zero
    // is added; with no units both return 0 and the text is empty.
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, &out[0], length, nullptr, nullptr);
    return out;
}

std::string utf16decoder::finish() {
    bool cut = !state_->held.empty();
    state_->held.clear();
    return cut ? replacement : "";
}

#else

struct utf16decoder::state {
    iconv_t cd;
    std::string held;
};

utf16decoder::utf16decoder(bool bigendian)
    : state_(new state{iconv_open("UTF-8", bigendian ? "UTF-16BE" : "UTF-16LE"), {}}) {}

utf16decoder::~utf16decoder() {
    // iconv_open reports failure as -1, which is no descriptor to close.
    if (state_->cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(state_->cd);
}

std::string utf16decoder::feed(std::string_view bytes) {
    std::string& held = state_->held;
    held.append(bytes);
    // A unit of 2 bytes becomes at most 3 bytes of UTF-8, so this room normally suffices at once.
    std::string out(held.size() * 2 + 16, '\0');
    char* in = &held[0];
    std::size_t inleft = held.size();
    std::size_t done = 0;
    while (inleft >= 2) {
        // Taken anew in each round, since a resize may have moved the buffer.
        char* to = &out[done];
        std::size_t outleft = out.size() - done;
        std::size_t result = iconv(state_->cd, &in, &inleft, &to, &outleft);
        // iconv moves its pointers and counts even when it stops at an error, so what it converted
        // before that is kept.
        done = out.size() - outleft;
        if (result != static_cast<std::size_t>(-1) || errno == EINVAL)
            break; // all read, or a pair cut at the end of the chunk
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A lone surrogate: one replacement character for its unit.
        if (out.size() - done < 3)
            out.resize(out.size() * 2);
        out.replace(done, 3, replacement);
        done += 3;
        in += 2;
        inleft -= 2;
    }
    // Only now may held change, as in pointed into it during the loop.
    held.erase(0, held.size() - inleft);
    out.resize(done);
    return out;
}

// Whatever is left over, 1 to 3 bytes, gives a single replacement character, and held is empty
// again afterwards.
std::string utf16decoder::finish() {
    bool cut = !state_->held.empty();
    state_->held.clear();
    return cut ? replacement : "";
}

#endif

} // namespace deskreport
