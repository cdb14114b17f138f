// Wide texts of the extended report as quoted UTF-8 with JSON's escapes, so that no character
// is lost and the reader gets the same UTF-16 units back.
#include "grammar/grammar.h"
#include "inspector/inspector.h"
#include "text/text.h"

namespace {

// Escapes are rare (control characters, unpaired surrogates): the formatter writes them.
void appendunitescape(std::string& out, std::uint32_t unit) {
    static_assert(grammar::wideunitdigits == 4, "the escape's digits are \"%04x\"");
    out += grammar::wideunitescape;
    out += stringformat("%04x", static_cast<unsigned>(unit));
}

void appendutf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool ishighsurrogate(std::uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool islowsurrogate(std::uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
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
        } else if (unit < 0x20 || unit == 0x7F) {
            appendunitescape(out, unit);
        } else if (ishighsurrogate(unit) && i + 1 < count &&
                   islowsurrogate(static_cast<std::uint32_t>(text[i + 1]))) {
            std::uint32_t low = static_cast<std::uint32_t>(text[++i]);
            appendutf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (ishighsurrogate(unit) || islowsurrogate(unit)) {
            appendunitescape(out, unit);
        } else if (unit > 0x10FFFF) {
            // No UTF-16 unit: only a 32-bit wide text can hold it.
            appendunitescape(out, 0xFFFD);
        } else {
            appendutf8(out, unit);
        }
    }
    out += grammar::widequote;
    return out;
}
