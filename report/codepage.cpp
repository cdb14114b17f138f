// Decoding the report's bytes of the system's ANSI code page into UTF-8.
#include "report/report.h"

namespace deskreport {

namespace {

// Windows-1252 from 0x80 to 0x9f; the five unassigned bytes keep their C1 value, as Windows
// itself maps them.
const std::uint16_t cp1252high[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

void appendutf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t utf8sequence(std::string_view bytes, std::uint32_t& code) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = at(0);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xc2 && lead < 0xe0 ? 2
                         : lead >= 0xe0 && lead < 0xf0 ? 3
                         : lead >= 0xf0 && lead < 0xf5 ? 4
                                                       : 0;
    if (length == 0 || length > bytes.size())
        return 0;
    code = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (at(i) & 0x3f);
    }
    static const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
        return 0;
    return length;
}

} // namespace

bool codepagebyname(const std::string& name, codepage& page) {
    if (name == "1252" || name == "cp1252" || name == "windows-1252")
        page = codepage::cp1252;
    else if (name == "utf-8" || name == "utf8" || name == "65001")
        page = codepage::utf8;
    else if (name == "latin-1" || name == "latin1" || name == "iso-8859-1" || name == "28591")
        page = codepage::latin1;
    else
        return false;
    return true;
}

std::string toutf8(std::string_view bytes, codepage page) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        auto byte = static_cast<unsigned char>(bytes[0]);
        std::uint32_t code = byte;
        std::size_t used = 1;
        if (page == codepage::utf8 && byte >= 0x80) {
            used = utf8sequence(bytes, code);
            if (used == 0) {
                code = 0xfffd; // one replacement character per byte that starts no sequence
                used = 1;
            }
        } else if (page == codepage::cp1252 && byte >= 0x80 && byte < 0xa0) {
            code = cp1252high[byte - 0x80];
        }
        appendutf8(out, code);
        bytes.remove_prefix(used);
    }
    return out;
}

std::string printabletext(std::string_view bytes, codepage page) {
    std::string decoded = toutf8(bytes, page);
    std::string out;
    out.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        auto c = static_cast<unsigned char>(decoded[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else if (c == 0xc2 && i + 1 < decoded.size() &&
                   static_cast<unsigned char>(decoded[i + 1]) < 0xa0) {
            // C1 controls (U+0080 to U+009F) steer terminals as well.
            auto low = static_cast<unsigned char>(decoded[++i]);
            out += "\\u00";
            out += "0123456789abcdef"[low >> 4];
            out += "0123456789abcdef"[low & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace deskreport
