// UTF-16 to UTF-8 through the system's converter (iconv, or WideCharToMultiByte on Windows),
// with one rule on every target for a lone surrogate.
#include "text/text.h"

#include "hostio/hostio.h"

namespace {

const char replacement[] = "\xef\xbf\xbd";

bool highsurrogate(char16_t unit) {
    return unit >= 0xd800 && unit < 0xdc00;
}

bool lowsurrogate(char16_t unit) {
    return unit >= 0xdc00 && unit < 0xe000;
}

} // namespace

// The units in one call when they are well formed, else in runs between the lone surrogates.
std::string utf16toutf8(std::u16string_view units) {
    std::string out;
    if (hostio::encodeutf8(units, out))
        return out;
    std::size_t run = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (highsurrogate(units[i]) && i + 1 < units.size() && lowsurrogate(units[i + 1])) {
            ++i;
        } else if (highsurrogate(units[i]) || lowsurrogate(units[i])) {
            hostio::encodeutf8(units.substr(run, i - run), out);
            out += replacement;
            run = i + 1;
        }
    }
    hostio::encodeutf8(units.substr(run), out);
    return out;
}

struct utf16decoder::state {
    bool bigendian;
    std::string held; // bytes of a unit or pair not yet whole
};

utf16decoder::utf16decoder(bool bigendian) : state_(new state{bigendian, {}}) {}
utf16decoder::~utf16decoder() = default;

std::string utf16decoder::feed(std::string_view bytes) {
    std::string& held = state_->held;
    held.append(bytes);
    std::size_t count = held.size() / 2;
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) {
        auto first = static_cast<unsigned char>(held[2 * i]);
        auto second = static_cast<unsigned char>(held[2 * i + 1]);
        units[i] =
            static_cast<char16_t>(state_->bigendian ? first << 8 | second : second << 8 | first);
    }
    // A high surrogate at the end waits for its low half.
    if (count > 0 && highsurrogate(units[count - 1]))
        units.pop_back();
    held.erase(0, 2 * units.size());
    return utf16toutf8(units);
}

std::string utf16decoder::finish() {
    bool cut = !state_->held.empty();
    state_->held.clear();
    return cut ? replacement : "";
}
