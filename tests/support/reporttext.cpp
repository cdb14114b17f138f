/*
 * Reads fixtures and turns results and text into strings that a test can compare or feed in. The
 * byte-order form takes its units from the UTF-8 decoder, which alone makes the surrogate pairs.
 */
#include "support/reporttext.h"

#include <fstream>
#include <iterator>

std::string fixturetext(const std::string& name) {
    std::ifstream in(std::string(DESKSNAP_FIXTURES) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string problemlines(const deskreport::report& model) {
    std::string all;
    for (const deskreport::problem& p : model.problems)
        all += std::to_string(p.line) + ": " + p.text + "\n";
    return all;
}

std::vector<std::uint32_t> utf16of(const std::string& utf8) {
    std::vector<std::uint32_t> units;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: for 0xe2 the length is 3 and 0x7f >> 3
        // is 0x0f, which leaves 2.
        std::uint32_t code = length == 1 ? c : c & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        i += length;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xf600 here, whose upper ten bits give 0xd83d and lower ten 0xde00.
            units.push_back(0xd800 + ((code - 0x10000) >> 10));
            units.push_back(0xdc00 + ((code - 0x10000) & 0x3ff));
        } else {
            units.push_back(code);
        }
    }
    return units;
}

std::string utf16units(const std::string& utf8, bool bigendian) {
    std::string out;
    for (std::uint32_t u : utf16of(utf8)) {
        char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xff);
        out += bigendian ? high : low;
        out += bigendian ? low : high;
    }
    return out;
}
