// Escaped byte rendering.
#include "text/text.h"

#include <gtest/gtest.h>

namespace {

const std::string inspectorset = "\r\n\t\"'";

struct escapecase {
    std::string escapeset;
    bool split;
    bytevector bytes;
    const char* want;
};

bytevector textbytes(const std::string& text) {
    return bytevector(text.begin(), text.end());
}

void expectall(const std::vector<escapecase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(escapebytes(c.bytes, c.escapeset, c.split), c.want)
            << "bytes " << hexstring(c.bytes) << " split " << c.split << " set "
            << hexstring(bytevector(c.escapeset.begin(), c.escapeset.end()));
}

TEST(EscapeBytes, SetsThatHoldABlankOrTheTopBytes) {
    // A blank in the set is a printable byte escaped in hex inside its run; a byte of 128 or
    // more in the set goes into a run as an escape; a NUL in the set is one too, and still
    // ends a line of a split.
    const std::string blank = " ";
    const std::string top = std::string("\x80\xff", 2);
    const std::string nul(1, '\0');
    expectall({
        {blank, false, textbytes("a b"), "\"a\\x20b\""},
        {blank, false, textbytes("  "), "\"\\x20\\x20\""},
        {blank + "\n", true, textbytes("a b\nc d"), "\"a\\x20b\\n\"\n\"c\\x20d\""},
        {top, false, {0x41, 0x80, 0xfe, 0xff}, "\"A\\x80\",fe,\"\\xff\""},
        {top, false, {0xff, 0xff}, "\"\\xff\\xff\""},
        {nul, false, {0x00, 0x41, 0x00}, "\"\\x00A\\x00\""},
        {nul, true, {0x41, 0x00, 0x42}, "\"A\\x00\"\n\"B\""},
    });
    // The same inside runs long enough for the vector paths.
    const std::string letters(100, 'a');
    EXPECT_EQ(escapebytes(textbytes(letters + " " + letters), blank, false),
              "\"" + letters + "\\x20" + letters + "\"");
}

TEST(EscapeBytes, ALongRunIsOneQuotedRunWhateverItsLength) {
    // The output is built in pieces: a run that crosses a piece's end stays one run.
    for (std::size_t n : {511u, 512u, 513u, 1024u, 1500u, 5000u}) {
        std::string text(n, 'x');
        EXPECT_EQ(escapebytes(textbytes(text), inspectorset, false), "\"" + text + "\"") << n;
        std::string mixed;
        std::string want;
        for (std::size_t i = 0; i < n; ++i) {
            mixed += i % 300 == 299 ? '\x01' : 'y';
            want += i % 300 == 299 ? "\",01,\"" : "y";
        }
        want = "\"" + want + "\"";
        if (n % 300 == 0)
            want.resize(want.size() - 3); // no empty run after the last byte
        EXPECT_EQ(escapebytes(textbytes(mixed), inspectorset, false), want) << n;
    }
}

TEST(EscapeBytes, InspectorSetOnOneLine) {
    expectall({
        {inspectorset, false, {0x41, 0x42, 0x01, 0x43}, "\"AB\",01,\"C\""},
        {inspectorset, false, {}, ""},
        {inspectorset, false, {0x01}, "01"},
        {inspectorset, false, {0x00, 0x01, 0xFF}, "00,01,ff"},
        {inspectorset, false, {0x20}, "\" \""},
        {inspectorset,
         false,
         {0x73, 0x61, 0x79, 0x20, 0x22, 0x68, 0x69, 0x22, 0x0A},
         "\"say \\\"hi\\\"\\n\""},
        {inspectorset, false, {0x69, 0x74, 0x27, 0x73}, "\"it\\x27s\""},
        {inspectorset, false, {0x61, 0x5C, 0x62}, "\"a\\\\b\""},
        {inspectorset, false, {0x41, 0x09, 0x42, 0x0D, 0x0A}, "\"A\\tB\\r\\n\""},
        {inspectorset, false, {0x78, 0x80, 0x79, 0x7F}, "\"x\",80,\"y\",7f"},
        {inspectorset, false, {0x61, 0x62, 0x01, 0x02, 0x63, 0x64}, "\"ab\",01,02,\"cd\""},
        // Line ends without splitting stay items of the one line.
        {inspectorset, false, {0x61, 0x00, 0x62}, "\"a\",00,\"b\""},
    });
}

TEST(EscapeBytes, InspectorSetSplitAfterLineEnds) {
    expectall({
        {inspectorset, true, {0x61, 0x62, 0x0A, 0x63, 0x64}, "\"ab\\n\"\n\"cd\""},
        {inspectorset, true, {0x61, 0x62, 0x0D, 0x0A, 0x63, 0x64, 0x0A}, "\"ab\\r\\n\"\n\"cd\\n\""},
        {inspectorset, true, {0x61, 0x00, 0x62}, "\"a\",00\n\"b\""},
        {inspectorset, true, {0x01, 0x0A, 0x02}, "01,\"\\n\"\n02"},
        {inspectorset, true, {0x61, 0x62, 0x0A, 0x0A}, "\"ab\\n\\n\""},
        // A line end as the first byte, and a hex byte that opens the next line.
        {inspectorset, true, {0x0A, 0x0A, 0x61}, "\"\\n\\n\"\n\"a\""},
        {inspectorset, true, {0x0D, 0x80, 0x00, 0x00, 0x81}, "\"\\r\"\n80,00,00\n81"},
    });
}

TEST(EscapeBytes, OtherEscapeSets) {
    expectall({
        {"", true, {0x61, 0x62, 0x0A, 0x63, 0x64}, "\"ab\",0a\n\"cd\""},
        // A carriage return and a NUL in hex end lines as a line feed does.
        {"", true, {0x61, 0x0D, 0x62, 0x00, 0x63}, "\"a\",0d\n\"b\",00\n\"c\""},
        {"", false, {0x41, 0x09, 0x42}, "\"A\",09,\"B\""},
        {"b", false, {0x61, 0x62, 0x63}, "\"a\\x62c\""},
        {"\x01", false, {0x01, 0x02}, "\"\\x01\",02"},
        // The quote and the backslash are escaped whatever the set holds.
        {"", false, {0x22, 0x5C}, "\"\\\"\\\\\""},
        // Any byte value may be in the set, NUL and bytes above 0x7F included.
        {std::string("\0\xff", 2), false, {0x00, 0xFF, 0xFE}, "\"\\x00\\xff\",fe"},
        // More printable bytes in the set than the vector paths look for at once, inside runs
        // longer than a vector.
        {"abcdefghij", false, textbytes("klmnopqrstuvwxyzjklmnopqrstuvwxyzklmnopqrstuvwxyzi"),
         "\"klmnopqrstuvwxyz\\x6aklmnopqrstuvwxyzklmnopqrstuvwxyz\\x69\""},
    });
}

TEST(EscapeBytes, EveryByteValueHasOneForm) {
    // Each byte alone: a quoted run for the printable and the escaped ones, hex otherwise.
    for (int v = 0; v < 256; ++v) {
        unsigned char b = static_cast<unsigned char>(v);
        std::string got = escapebytes(bytevector{b}, inspectorset, false);
        bool printable = v >= 32 && v <= 126;
        bool inset = inspectorset.find(static_cast<char>(b)) != std::string::npos;
        if (!printable && !inset) {
            EXPECT_EQ(got, stringformat("%02x", v));
            continue;
        }
        ASSERT_GE(got.size(), 3u) << v;
        EXPECT_EQ(got.front(), '"');
        EXPECT_EQ(got.back(), '"');
        if (printable && !inset && b != '\\') {
            EXPECT_EQ(got, std::string("\"") + static_cast<char>(b) + "\"");
        }
    }
}

} // namespace
