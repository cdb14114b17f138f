// The page's document made safe for a script element where its buffer fills: a character that
// is written as an escape, or a line separator whose bytes are held back, on each side of the
// place where a buffer's worth goes out.
#include "report/pagedocument.h"

#include <gtest/gtest.h>

#include <string>

using namespace deskreport;

namespace {

// The text as it is to stand in the page, byte by byte from the definition.
std::string safe(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string three = text.substr(at, 3);
        if (three == "\xe2\x80\xa8" || three == "\xe2\x80\xa9") {
            out += three == "\xe2\x80\xa8" ? "\\u2028" : "\\u2029";
            at += 2;
        } else if (text[at] == '<') {
            out += "\\u003c";
        } else if (text[at] == '>') {
            out += "\\u003e";
        } else if (text[at] == '&') {
            out += "\\u0026";
        } else {
            out += text[at];
        }
    }
    return out;
}

} // namespace

TEST(PageStream, MakesTextSafeAcrossTheEndOfItsBuffer) {
    // Pieces that the stream writes otherwise or holds back, and the lead bytes of a separator
    // that other bytes follow.
    const char* pieces[] = {
        "<",    "&>",      "\xe2\x80\xa8", "\xe2\x80\xa9<", "\xe2\x80x", "\xe2\xe2\x80\xa9",
        "\xe2", "\xe2\x80"};
    constexpr std::size_t buffer = std::size_t{1} << 16;
    for (const char* piece : pieces) {
        for (std::size_t before = buffer - 8; before <= buffer + 2; ++before) {
            for (std::size_t after : {0, 5}) {
                std::string text = std::string(before, 'a') + piece + std::string(after, 'b');
                std::string got = embeddedjson(text);
                EXPECT_TRUE(got == safe(text))
                    << "piece " << testing::PrintToString(std::string(piece)) << " after " << before
                    << " bytes, " << after << " behind; " << got.size() << " bytes";
            }
        }
    }
    // Everything twice the buffer's size that is written as it is.
    std::string plain(2 * buffer + 3, 'p');
    EXPECT_EQ(embeddedjson(plain), plain);
}
