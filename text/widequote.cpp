// The quoted wide form of the extended report: written by the inspector, cut to a line's room,
// and read back as UTF-8 by the reader.
#include "text/hexdigits.h"
#include "text/text.h"

#include "grammar/grammar.h"

namespace {

constexpr std::size_t escapesize = grammar::wideunitescape.size() + grammar::wideunitdigits;

void appendunitescape(std::string& out, std::uint32_t unit) {
    static_assert(grammar::wideunitdigits == 4, "the escape holds one 16-bit unit");
    out += grammar::wideunitescape;
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexdigits[unit >> shift & 0xF];
}

// The unit of a "\uXXXX" escape at `at`, if one stands there.
bool readunitescape(std::string_view text, std::size_t at, std::uint32_t& value) {
    if (at + escapesize > text.size() ||
        text.compare(at, grammar::wideunitescape.size(), grammar::wideunitescape) != 0)
        return false;
    value = 0;
    for (std::size_t i = at + grammar::wideunitescape.size(); i < at + escapesize; ++i) {
        int digit = hexvalue(text[i]);
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

bool highsurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool lowsurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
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
    std::size_t end = quoted.size() - 1; // the closing quote
    std::size_t at = 1;
    while (at < end) {
        std::size_t item = 1;
        std::uint32_t unit, low;
        if (quoted[at] == grammar::wideescape) {
            item = readunitescape(quoted, at, unit) ? escapesize : 2;
            // A high surrogate whose low half follows goes with it.
            if (item == escapesize && at + 2 * escapesize <= end && highsurrogate(unit) &&
                readunitescape(quoted, at + escapesize, low) && lowsurrogate(low))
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

std::size_t quotedwidelength(std::string_view text) {
    if (text.empty() || text[0] != grammar::widequote)
        return 0;
    std::size_t at = 1;
    while (at < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        std::uint32_t code;
        if (c == grammar::widequote)
            return at + 1;
        if (c == grammar::wideescape) {
            if (at + 1 < text.size() &&
                (text[at + 1] == grammar::widequote || text[at + 1] == grammar::wideescape))
                at += 2;
            else if (readunitescape(text, at, code))
                at += escapesize;
            else
                return 0;
        } else if (c >= 0x20 && c < 0x7f) {
            ++at;
        } else {
            std::size_t used = c < 0x80 ? 0 : utf8sequence(text.substr(at), code);
            if (used == 0)
                return 0; // a control character, 0x7F, or no UTF-8
            at += used;
        }
    }
    return 0; // no closing quote
}

std::string unquotewide(std::string_view quoted) {
    std::string_view text = quoted;
    if (text.size() >= 2 && text.front() == grammar::widequote && text.back() == grammar::widequote)
        text = text.substr(1, text.size() - 2);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code;
        if (readunitescape(text, at, code)) {
            at += escapesize;
            std::uint32_t low;
            if (highsurrogate(code) && readunitescape(text, at, low) && lowsurrogate(low)) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                at += escapesize;
            }
            appendutf8(out, highsurrogate(code) || lowsurrogate(code) ? 0xFFFD : code);
        } else if (text[at] == grammar::wideescape && at + 1 < text.size()) {
            out += text[at + 1]; // an escaped quote or backslash
            at += 2;
        } else {
            out += text[at++];
        }
    }
    return out;
}
