// UTF-8 sequences, one character at a time.
#include "report/utf8.h"

namespace deskreport {

// The four ranges pick the shortest form: U+20AC falls in the third and becomes e2 82 ac, with
// 0x20ac >> 12 = 2 in the lead and six bits in each byte after it.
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
    // The first byte is read before the length is checked, so `bytes` must not be empty.
    unsigned char lead = at(0);
    // 0x80 to 0xbf only continue a sequence, 0xc0 and 0xc1 could only begin overlong forms, and
    // from 0xf5 up the code would pass 0x10ffff.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xc2 && lead < 0xe0 ? 2
                         : lead >= 0xe0 && lead < 0xf0 ? 3
                         : lead >= 0xf0 && lead < 0xf5 ? 4
                                                       : 0;
    if (length == 0 || length > bytes.size())
        return 0;
    // The mask drops the length bits of the lead: 0x7f >> 3 = 0x0f keeps four bits of a three-byte
    // lead.
    code = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (at(i) & 0x3f);
    }
    // The least code that needs each length: e0 80 80 decodes to 0, below 0x800, and is refused.
    // `code` has been written by then, so it counts only if the result is not 0.
    static const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
        return 0;
    return length;
}

} // namespace deskreport
