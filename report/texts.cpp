// Small texts of the reader: handles, and safe quotes of untrusted bytes.
#include "report/report.h"

#include "text/hexdigits.h"
#include "text/text.h"

#include <algorithm>

namespace deskreport {

std::string handletext(std::uint32_t handle) {
    return stringformat("%08lx", static_cast<unsigned long>(handle));
}

namespace {

// Whether `text` has at `at` a character that reorders the text after it on a terminal (the
// marks and embeddings, overrides and isolates of bidirectional text): a line can then show in
// an order that misleads. Its code point, or 0.
std::uint32_t bidicontrol(const std::string& text, std::size_t at) {
    if (at + 2 >= text.size() || static_cast<unsigned char>(text[at]) != 0xe2)
        return 0;
    auto second = static_cast<unsigned char>(text[at + 1]);
    auto third = static_cast<unsigned char>(text[at + 2]);
    std::uint32_t code = 0x2000u | ((second & 0x3fu) << 6) | (third & 0x3fu);
    if (second != 0x80 && second != 0x81)
        return 0;
    bool control = code == 0x200e || code == 0x200f || (code >= 0x202a && code <= 0x202e) ||
                   (code >= 0x2066 && code <= 0x2069);
    return control ? code : 0;
}

void appendcodepoint(std::string& out, std::uint32_t code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexdigits[(code >> shift) & 15];
}

} // namespace

std::string printabletext(std::string_view bytes, codepage page) {
    std::string decoded = toutf8(bytes, page);
    std::string out;
    out.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        auto c = static_cast<unsigned char>(decoded[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hexdigits[c >> 4];
            out += hexdigits[c & 15];
        } else if (c == 0xc2 && i + 1 < decoded.size() &&
                   static_cast<unsigned char>(decoded[i + 1]) < 0xa0) {
            // C1 controls (U+0080 to U+009F) steer terminals as well.
            appendcodepoint(out, static_cast<unsigned char>(decoded[++i]) & 0xffu);
        } else if (std::uint32_t code = bidicontrol(decoded, i)) {
            appendcodepoint(out, code);
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string quotedtext(std::string_view bytes, codepage page) {
    std::string shown = printabletext(bytes, page);
    std::string out = "'";
    for (char c : shown) {
        if (c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

std::string excerpt(std::string_view bytes) {
    constexpr std::size_t most = 60;
    bytevector shown(bytes.begin(),
                     bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), most)));
    std::string text = escapebytes(shown, "\r\n\t\"'", false);
    if (bytes.size() > most)
        text += "...";
    return text.empty() ? "(empty)" : text;
}

} // namespace deskreport
