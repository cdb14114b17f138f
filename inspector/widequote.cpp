// Wide texts of the extended report as quoted 7-bit text with JSON's escapes, so that no
// character is lost, the reader gets the same UTF-16 units back, and no code page or shell on
// the way can change a byte of it.
#include "grammar/grammar.h"
#include "inspector/inspector.h"

namespace {

constexpr char hexdigits[] = "0123456789abcdef";

void appendunitescape(std::string& out, std::uint32_t unit) {
    static_assert(grammar::wideunitdigits == 4, "the escape holds one 16-bit unit");
    out += grammar::wideunitescape;
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexdigits[unit >> shift & 0xF];
}

} // namespace

std::string quotewide(const wchar_t* text, std::size_t count) {
    std::string out;
    out.reserve(count + 2);
    out += grammar::widequote;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t unit = static_cast<std::uint32_t>(text[i]);
        if (unit == static_cast<unsigned char>(grammar::widequote) ||
            unit == static_cast<unsigned char>(grammar::wideescape)) {
            out += grammar::wideescape;
            out += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else if (unit > 0x10FFFF) {
            // No UTF-16 unit: only a 32-bit wide text can hold it.
            appendunitescape(out, 0xFFFD);
        } else if (unit > 0xFFFF) {
            // A 32-bit wide character beyond the BMP: the surrogate pair that UTF-16 gives it.
            appendunitescape(out, 0xD800 + ((unit - 0x10000) >> 10));
            appendunitescape(out, 0xDC00 + ((unit - 0x10000) & 0x3FF));
        } else {
            // Every other unit on its own, the halves of a surrogate pair too.
            appendunitescape(out, unit);
        }
    }
    out += grammar::widequote;
    return out;
}

std::string cutquotedwide(std::string_view quoted, std::size_t room) {
    // A text of the quoted form is its opening quote, items and closing quote; an item is a
    // plain byte, "\\" and a byte, or "\uXXXX", and a surrogate pair is two escapes together.
    constexpr std::size_t escapesize = grammar::wideunitescape.size() + grammar::wideunitdigits;
    auto unitat = [&](std::size_t at) {
        unsigned unit = 0;
        for (std::size_t i = at + grammar::wideunitescape.size(); i < at + escapesize; ++i)
            unit = unit * 16 +
                   static_cast<unsigned>(quoted[i] <= '9' ? quoted[i] - '0' : quoted[i] - 'a' + 10);
        return unit;
    };
    std::size_t end = quoted.size() - 1; // the closing quote
    std::size_t at = 1;
    while (at < end) {
        std::size_t item = 1;
        if (quoted[at] == grammar::wideescape) {
            item = quoted.compare(at, grammar::wideunitescape.size(), grammar::wideunitescape) == 0
                       ? escapesize
                       : 2;
            // A high surrogate whose low half follows goes with it.
            if (item == escapesize && at + 2 * escapesize <= end && unitat(at) >= 0xD800 &&
                unitat(at) < 0xDC00 && quoted[at + escapesize] == grammar::wideescape &&
                unitat(at + escapesize) >= 0xDC00 && unitat(at + escapesize) < 0xE000)
                item = 2 * escapesize;
        }
        if (at + item + 1 > room)
            break;
        at += item;
    }
    std::string out(quoted.substr(0, at));
    out += grammar::widequote;
    return out;
}
