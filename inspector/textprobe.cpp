// Probing walks over memory that may not be readable: no byte is read before a probe has
// found it readable.
#include "inspector/inspector.h"

namespace {

// Memory is readable or not by whole pages of at least this size.
constexpr std::uintptr_t probestretch = 4096;

// Moves forward through memory and knows how many bytes ahead of its position a probe has
// found readable. A probe covers the rest of the current page at once, so that a long text
// costs one probe per page; where that stretch is not wholly readable it falls back to the
// exact probe of the bytes asked for, which gives the answer of a probe of those bytes alone.
class probecursor {
  public:
    explicit probecursor(const void* address)
        : position(static_cast<const unsigned char*>(address)) {}

    // True when the next n bytes are readable.
    bool readable(std::size_t n) {
        if (known >= n)
            return true;
        std::uintptr_t here = reinterpret_cast<std::uintptr_t>(position);
        std::uintptr_t stretch = probestretch - (here & (probestretch - 1));
        if (stretch < n)
            stretch = n;
        if (here + stretch >= here && !IsBadReadPtr(position, stretch)) {
            known = stretch;
            return true;
        }
        if (stretch == n || IsBadReadPtr(position, n))
            return false;
        known = n;
        return true;
    }

    unsigned char at(std::size_t i) const { return position[i]; }

    void advance(std::size_t n) {
        position += n;
        known -= n;
    }

  private:
    const unsigned char* position;
    std::size_t known = 0;
};

bool isprintablebyte(unsigned char b) {
    return b >= 0x20 && b <= 0x7E;
}

} // namespace

bool readnarrowtext(const void* address, std::string& text) {
    text.clear();
    probecursor cursor(address);
    for (;;) {
        if (!cursor.readable(1))
            return false;
        unsigned char b = cursor.at(0);
        if (b == 0)
            return true;
        if (!isprintablebyte(b))
            return false;
        text.push_back(static_cast<char>(b));
        cursor.advance(1);
    }
}

bool readwidetext(const void* address, std::wstring& text) {
    text.clear();
    probecursor cursor(address);
    for (;;) {
        if (!cursor.readable(2))
            return false;
        unsigned char low = cursor.at(0);
        unsigned char high = cursor.at(1);
        if (high != 0)
            return false;
        if (low == 0)
            return true;
        if (!isprintablebyte(low))
            return false;
        text.push_back(static_cast<wchar_t>(low));
        cursor.advance(2);
    }
}

bool isnarrowtext(const void* address) {
    std::string text;
    return readnarrowtext(address, text);
}

bool iswidetext(const void* address) {
    std::wstring text;
    return readwidetext(address, text);
}

std::uint32_t readablecount(const void* address, std::uint32_t limit) {
    probecursor cursor(address);
    for (std::uint32_t i = 0; i < limit; ++i, cursor.advance(1)) {
        if (!cursor.readable(1))
            return i;
    }
    return limit;
}

std::string readabletext(const void* address) {
    std::string text;
    probecursor cursor(address);
    while (cursor.readable(1) && cursor.at(0) != 0) {
        text.push_back(static_cast<char>(cursor.at(0)));
        cursor.advance(1);
    }
    return text;
}
