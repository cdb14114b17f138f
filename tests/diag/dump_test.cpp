// The memory dump and its text-line renderers, seen through a recording sink.
#include "diag/diag.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the dump from the inside out: first the functions that render one line, one unit or one
// row from raw bytes, then debughexdump, which puts such pieces together. The fixture's sink
// stores each text it is handed as a separate entry, so the later tests compare whole dumps as
// lists of lines, line ends included. Flags carry the units per line in the low bits, with the
// unit size, mode and options or-ed in above. The last tests sweep flag combinations for general
// rules and compare the sink with standard output.
bytevector bytesof(const std::string& text) {
    return bytevector(text.begin(), text.end());
}

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// Renders a whole array line by line with one of the text-line renderers.
template <typename Renderer>
std::vector<std::pair<std::string, std::size_t>> walk(Renderer render, const std::string& text) {
    std::vector<std::pair<std::string, std::size_t>> lines;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    // Advances by what the renderer says it consumed, so the pairs show both the text and where
    // the next line starts.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t consumed = 0;
        std::string line = render(p + at, text.size() - at, consumed);
        lines.emplace_back(line, consumed);
        // A renderer that consumes nothing would keep the loop in place for good. The pair is
        // stored before the break, so the faulty line still shows up in the comparison.
        if (consumed == 0)
            break;
        at += consumed;
    }
    return lines;
}

typedef std::vector<std::pair<std::string, std::size_t>> linelist;

// A line ends at the first zero, and the zeros behind it count as consumed too: "ab" with three
// zeros takes 5 bytes, so the next line starts at "cd". Zeros at the very start give an empty line
// that consumes them, and a text without a zero runs to the end of the array.
TEST(DumpStringLine, OneStringAndTheZerosAfterIt) {
    struct {
        std::string text;
        linelist want;
    } cases[] = {
        {std::string("ab\0\0\0cd", 7), {{"ab", 5}, {"cd", 2}}},
        {std::string("\0\0x", 3), {{"", 2}, {"x", 1}}},
        {"xyz", {{"xyz", 3}}},
        {std::string("\0", 1), {{"", 1}}},
        // Nothing is escaped: control characters and high bytes pass as they are.
        {std::string("\r\n\t\xff\0%s", 7), {{"\r\n\t\xff", 5}, {"%s", 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(walk(dumpstringline, c.text), c.want) << c.text;
}

// Printable stretches stand in quotes, other bytes as two hex digits, with commas between the
// pieces. Carriage returns, line feeds and zeros end a line as one mixed run: in "a\r\0\nb" the
// three bytes after the a belong to the first line, which consumes 4, and b starts the second.
// Control bytes such as 01 do not end a line.
TEST(DumpEscapedLine, OneLineWithItsRunOfLineEnds) {
    struct {
        std::string text;
        linelist want;
    } cases[] = {
        {"hello\r\nworld", {{"\"hello\\r\\n\"", 7}, {"\"world\"", 5}}},
        {"\x01\x02"
         "ab",
         {{"01,02,\"ab\"", 4}}},
        {std::string("a\0\0b", 4), {{"\"a\",00,00", 3}, {"\"b\"", 1}}},
        {"a\n\n\nb", {{"\"a\\n\\n\\n\"", 4}, {"\"b\"", 1}}},
        {"ab\n", {{"\"ab\\n\"", 3}}},
        {"ab\ncd\n", {{"\"ab\\n\"", 3}, {"\"cd\\n\"", 3}}},
        {"a\tb", {{"\"a\\tb\"", 3}}},
        {"x\x7f\x80y", {{"\"x\",7f,80,\"y\"", 4}}},
        {"\"\\", {{"\"\\\"\\\\\"", 2}}},
        {std::string("a\r\0\nb", 5), {{"\"a\\r\",00,\"\\n\"", 4}, {"\"b\"", 1}}},
        {std::string("\0a", 2), {{"00", 1}, {"\"a\"", 1}}},
        {"\n", {{"\"\\n\"", 1}}},
        {"\x01", {{"01", 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(walk(dumpescapedline, c.text), c.want) << c.text;
}

TEST(DumpLines, NoBytesGiveAnEmptyLineAndConsumeNothing) {
    const unsigned char byte = 'a';
    // Starts at 99 so that the check can tell a count set to 0 from one left untouched; it is set
    // again before the second call for the same reason.
    std::size_t consumed = 99;
    EXPECT_EQ(dumpstringline(&byte, 0, consumed), "");
    EXPECT_EQ(consumed, 0u);
    consumed = 99;
    EXPECT_EQ(dumpescapedline(&byte, 0, consumed), "");
    EXPECT_EQ(consumed, 0u);
}

// Every byte differs, so the order of digits in a unit is visible. There are nine, one more than
// the largest unit holds, which leaves a single byte over for the 8-byte case.
const unsigned char unitbytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xff};

// The unit size is a power of two: 0, 1, 2 and 3 stand for 1, 2, 4 and 8 bytes. Digits run from
// the last byte to the first, as in a little-endian number, so missing bytes are missing on the
// left: 3 bytes of a 4-byte unit give "__030201". Size 3 has no text at all, however many bytes
// remain.
TEST(DumpUnitText, UnitsCutShortShowUnderscoresForMissingDigits) {
    struct {
        std::size_t remaining;
        unsigned unitsize;
        const char* want;
    } cases[] = {
        {1, 0, "01"},       {9, 0, "01"},       {1, 1, "__01"},     {2, 1, "0201"},
        {7, 1, "0201"},     {1, 2, "______01"}, {2, 2, "____0201"}, {3, 2, "__030201"},
        {4, 2, "04030201"}, {9, 2, "04030201"}, {8, 3, ""},         {1, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dumpunittext(unitbytes, c.remaining, c.unitsize), c.want)
            << c.remaining << " " << c.unitsize;
    EXPECT_EQ(dumpunittext(unitbytes + 8, 1, 0), "ff");
}

TEST(DumpUnitRow, IsTheUnitTextsJoinedByBlanks) {
    // Heap bytes of exactly the row's count, so that the sanitizer sees any read beyond it.
    for (unsigned unitsize = 0; unitsize < 4; ++unitsize) {
        const std::size_t size = std::size_t(1) << unitsize;
        for (std::size_t n = 0; n <= 40; ++n) {
            bytevector data(n);
            // 29 is odd, so the multiples stay different modulo 256 and no two of the at most 40
            // bytes are equal; a byte taken from the wrong place changes the text.
            for (std::size_t i = 0; i < n; ++i)
                data[i] = static_cast<unsigned char>(i * 29 + 7);
            std::string want;
            for (std::size_t offset = 0; offset < n; offset += size) {
                // The blank goes before every unit but the first, so a row has no blank at its
                // end.
                if (offset)
                    want += " ";
                want += dumpunittext(data.data() + offset, n - offset, unitsize);
            }
            EXPECT_EQ(dumpunitrow(data.data(), n, unitsize), want) << n << " " << unitsize;
        }
    }
    EXPECT_EQ(dumpunitrow(unitbytes, 6, 2), "04030201 ____0605");
    EXPECT_EQ(dumpunitrow(unitbytes, 5, 1), "0201 0403 __05");
    EXPECT_EQ(dumpunitrow(unitbytes, 9, 0), "01 02 03 04 05 06 07 08 ff");
    // Nine bytes make two 8-byte units, one whole and one cut. Both have empty text, which leaves
    // just the blank that joins them.
    EXPECT_EQ(dumpunitrow(unitbytes, 9, 3), " ");
    EXPECT_EQ(dumpunitrow(unitbytes, 0, 0), "");
}

// Every text of a dump, recorded one by one.
class DumpTest : public ::testing::Test {
  protected:
    // The body runs after both members are constructed, so the sink exists by the time its address
    // is handed over.
    DumpTest() { debugsetsink(&sink); }
    // Clearing first limits the result to this one call. The list is returned by value, so a test
    // can hold or compare the results of two dumps although both go through the same sink.
    std::vector<std::string> dump(std::uint32_t address, const bytevector& data, dumpflags flags) {
        sink.texts.clear();
        debughexdump(address, data, flags);
        return sink.texts;
    }
    quietdiag quiet;
    recordingsink sink;
};

typedef std::vector<std::string> texts;

TEST_F(DumpTest, EmptyArrayWritesNothing) {
    // The list mixes layouts, text modes and the collapse option: with no bytes there is not even
    // an end line. The last value sets seven bits from the mode field upwards.
    for (dumpflags flags : {dumpflags(16), dumpaddress | dumpcollapse | 16, dumpstrings | 0u,
                            dumpescapedtext | dumpaddress, dumpflags(0x7f) << dumpmodeshift})
        EXPECT_EQ(dump(0x1000, bytevector(), flags), texts()) << flags;
}

TEST_F(DumpTest, ShortLastLinesAreFilledToTheFullWidth) {
    bytevector letters = bytesof("ABCDEFGHIJKLMNOPQRST");
    texts lines = dump(0, letters, dumphexchars | 16);
    EXPECT_EQ(lines, texts({"41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50  ABCDEFGHIJKLMNOP\n",
                            "51 52 53 54" + blanks(36) + "  QRST" + blanks(12) + "\n"}));
    // Sixteen units of two digits and 15 blanks make 47, the gap adds 2 and the characters 16,
    // which gives 65; the line end is one more. The second line reaches the same width through its
    // filling of 36 and 12 blanks.
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), 65u + 1);

    bytevector six = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    // The shift binds tighter than the |, so 2u lands in the unit size field and means 4 bytes. A
    // full row of four such units is 4 * 8 + 3 = 35 wide; the 17 characters present need 18 blanks
    // more.
    EXPECT_EQ(dump(0, six, dumphex | 2u << dumpunitsizeshift | 4),
              texts({"04030201 ____0605" + blanks(18) + "\n"}));
    EXPECT_EQ(dump(0, six, dumpchars | 4), texts({"....\n", "..  \n"}));
    // Eight-byte units show as empty text: only the blanks between units remain, and a short
    // last line is filled to the width of a full one.
    bytevector twenty(20, 'x');
    EXPECT_EQ(dump(0, twenty, dumphex | 3u << dumpunitsizeshift | 2), texts({" \n", " \n"}));
    // With one unit per line the hex column is empty, and the gap before the characters is dropped
    // with it. With three units, as in the next check, two joining blanks and the gap of two make
    // four.
    EXPECT_EQ(dump(0, twenty, dumphexchars | 3u << dumpunitsizeshift | 1),
              texts({"xxxxxxxx\n", "xxxxxxxx\n", "xxxx    \n"}));
    EXPECT_EQ(dump(0, twenty, dumphexchars | 3u << dumpunitsizeshift | 3),
              texts({"    " + std::string(20, 'x') + blanks(4) + "\n"}));
}

// Lines after the first with 2- and 4-byte units: each address is the first byte's, and a
// short last line fills its units to a full row and its character column to a full line.
TEST_F(DumpTest, LinesPastTheFirstWithWideUnits) {
    struct {
        const char* what;
        std::uint32_t address;
        bytevector data;
        dumpflags flags;
        texts want;
    } cases[] = {
        {"2-byte units, hex and characters",
         0x1000,
         bytesof("ABCDEFGHIJKLMNOPQRST"),
         dumphexchars | dumpaddress | 1u << dumpunitsizeshift | 4,
         {"00001000: 4241 4443 4645 4847  ABCDEFGH\n", "00001008: 4a49 4c4b 4e4d 504f  IJKLMNOP\n",
          "00001010: 5251 5453" + blanks(10) + "  QRST" + blanks(4) + "\n"}},
        {"4-byte units, a cut unit on the last line",
         0x2000,
         bytesof("abcdefghijklmnopqrstuvwxyz{|}~"),
         dumphexchars | dumpaddress | 2u << dumpunitsizeshift | 3,
         {"00002000: 64636261 68676665 6c6b6a69  abcdefghijkl\n",
          "0000200c: 706f6e6d 74737271 78777675  mnopqrstuvwx\n",
          "00002018: 7c7b7a79 ____7e7d" + blanks(9) + "  yz{|}~" + blanks(6) + "\n"}},
        {"4-byte units, hex only, a unit of three bytes",
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         dumphex | dumpaddress | 2u << dumpunitsizeshift | 2,
         {"00000000: 04030201 08070605\n", "00000008: __0b0a09" + blanks(9) + "\n"}},
        {"2-byte units, characters only",
         0x10,
         bytesof("abcdefgh"),
         dumpchars | dumpaddress | 1u << dumpunitsizeshift | 3,
         {"00000010: abcdef\n", "00000016: gh" + blanks(4) + "\n"}},
        {"2-byte units, addresses after a collapsed run",
         0,
         [] {
             // 24 zeros fill three rows of 8 bytes. The first is written and the other two share
             // one star, so the row with "AB" must show address 0x18, which proves that skipped
             // rows still move the address on.
             bytevector data(24, 0);
             data.push_back('A');
             data.push_back('B');
             return data;
         }(),
         dumphex | dumpaddress | dumpcollapse | 1u << dumpunitsizeshift | 4,
         {"00000000: 0000 0000 0000 0000\n", "*\n", "00000018: 4241" + blanks(15) + "\n"}},
        {"4-byte units, the end line after a collapsed run",
         0x100,
         bytevector(20, 0xEE),
         dumphex | dumpcollapse | 2u << dumpunitsizeshift | 1,
         {"eeeeeeee\n", "*\n", "00000114: \n"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dump(c.address, c.data, c.flags), c.want) << c.what;
}

TEST_F(DumpTest, CollapsedRunsAndTheEndLine) {
    bytevector zeros(64, 0);
    const dumpflags flags = dumphex | dumpaddress | dumpcollapse | 16;
    std::string row = "00";
    for (int i = 1; i < 16; ++i)
        row += " 00";
    // Four equal rows give one written row and a single star for the remaining three. Because the
    // dump ends inside a collapsed run, an end line follows with the address just past the data,
    // 0x40; without it the length could not be read from the output.
    EXPECT_EQ(dump(0, zeros, flags), texts({"00000000: " + row + "\n", "*\n", "00000040: \n"}));
    EXPECT_EQ(dump(0, zeros, flags | dumpnoendline), texts({"00000000: " + row + "\n", "*\n"}));
    // The end line carries its address even when the lines do not.
    EXPECT_EQ(dump(0x20, zeros, dumphex | dumpcollapse | 16),
              texts({row + "\n", "*\n", "00000060: \n"}));

    // Equal content at different addresses collapses; only the line just before counts.
    EXPECT_EQ(dump(0, bytesof("AAAABBBBAA"), dumpchars | dumpcollapse | 2),
              texts({"AA\n", "*\n", "BB\n", "*\n", "AA\n"}));
    EXPECT_EQ(dump(0, bytesof("ABAB"), dumpchars | dumpcollapse | 1),
              texts({"A\n", "B\n", "A\n", "B\n"}));
    // A first line that renders empty repeats the empty line before it.
    EXPECT_EQ(dump(0, bytevector{0, 0, 'a', 'b'}, dumpstrings | dumpcollapse),
              texts({"*\n", "ab\n"}));
    // Mode 7 renders every row as empty text, so the first row already equals the empty start
    // value. All four rows vanish into one star, and the end line gives 8 as the length.
    EXPECT_EQ(dump(0, bytevector(8, 0), (7u << dumpmodeshift) | dumpcollapse | 2),
              texts({"*\n", "00000008: \n"}));
}

TEST_F(DumpTest, AddressesWrapInThirtyTwoBits) {
    bytevector zeros(16, 0);
    // 0xfffffff8 + 8 is 2 to the power of 32, which wraps to 0. The end line below wraps likewise:
    // 16 bytes on from the start is address 8.
    EXPECT_EQ(dump(0xfffffff8, zeros, dumpchars | dumpaddress | 8),
              texts({"fffffff8: ........\n", "00000000: ........\n"}));
    EXPECT_EQ(dump(0xfffffff8, zeros, dumpchars | dumpcollapse | dumpaddress | 8),
              texts({"fffffff8: ........\n", "*\n", "00000008: \n"}));
}

TEST_F(DumpTest, TextModesWriteOneLinePerRenderedLine) {
    // The second address is 0x107 because the first line consumed 7 bytes, the two line end bytes
    // included. In text modes addresses follow the consumed bytes, not a fixed step.
    EXPECT_EQ(dump(0x100, bytesof("hello\r\nworld"), dumpescapedtext | dumpaddress),
              texts({"00000100: \"hello\\r\\n\"\n", "00000107: \"world\"\n"}));
    // Units per line play no part here; a "%" in the data is data.
    EXPECT_EQ(dump(0, bytesof(std::string("ab\0\0\0%s%n", 9)), dumpstrings | 4095),
              texts({"ab\n", "%s%n\n"}));
    // Each "x" and its zero form a line of 2 bytes. The second equals the first and is collapsed,
    // which leaves the run open at the end and brings the end line with address 4.
    EXPECT_EQ(dump(0, bytesof(std::string("x\0x\0", 4)), dumpstrings | dumpcollapse),
              texts({"x\n", "*\n", "00000004: \n"}));
}

TEST_F(DumpTest, ModesWithoutALayoutWriteEmptyLines) {
    bytevector ten(10, 'z');
    for (unsigned mode = 5; mode < 16; ++mode) {
        // Ten bytes at 4 per line still make three lines, so the walk over the data goes on
        // although nothing is shown. In the next check 5 units of 2 bytes hold all ten, which
        // gives one line.
        EXPECT_EQ(dump(0, ten, mode << dumpmodeshift | dumpaddress | 4),
                  texts({"00000000: \n", "00000004: \n", "00000008: \n"}))
            << mode;
        EXPECT_EQ(dump(0, ten, mode << dumpmodeshift | 1u << dumpunitsizeshift | 5), texts({"\n"}))
            << mode;
    }
}

TEST_F(DumpTest, NoUnitsPerLineWritesNothing) {
    bytevector data = bytesof("some bytes\n");
    for (unsigned mode = 0; mode < 16; ++mode) {
        // Modes 3 and 4 are the text modes. They find their line ends in the data and ignore the
        // unit count, so a count of 0 does not silence them; the last check of the test shows
        // this.
        if (mode == 3 || mode == 4)
            continue;
        for (unsigned unitsize = 0; unitsize < 4; ++unitsize)
            EXPECT_EQ(dump(0, data,
                           mode << dumpmodeshift | unitsize << dumpunitsizeshift | dumpaddress |
                               dumpcollapse),
                      texts())
                << mode << " " << unitsize;
    }
    EXPECT_EQ(dump(0, data, dumpescapedtext), texts({"\"some bytes\\n\"\n"}));
}

TEST_F(DumpTest, FormWithoutAnAddressClearsTheLowestModeBit) {
    bytevector letters = bytesof("ABCD");
    sink.texts.clear();
    // Clearing the bit turns dumphex into the layout with hex and characters, so the character
    // column appears unasked. In the second call mode 5, which has no layout of its own, becomes 4
    // and writes plain strings. Addresses in this form count from 0.
    debughexdump(letters, dumphex | 4);
    EXPECT_EQ(sink.texts, texts({"41 42 43 44  ABCD\n"}));
    sink.texts.clear();
    debughexdump(bytesof(std::string("ab\0cd", 5)), (5u << dumpmodeshift) | dumpaddress);
    EXPECT_EQ(sink.texts, texts({"00000000: ab\n", "00000003: cd\n"}));
}

TEST_F(DumpTest, IgnoredBitsChangeNothing) {
    bytevector data = bytesof(std::string("ab\0\0cd\r\nxyz\x01\x02\x03 tail", 19));
    for (unsigned mode = 0; mode < 6; ++mode) {
        dumpflags flags = mode << dumpmodeshift | 1u << dumpunitsizeshift | dumpaddress | 3;
        // The constant covers bits outside the unit count, unit size, mode and option fields. The
        // same flags with and without them must give equal dumps; the data holds zeros, line ends
        // and control bytes so that the modes have something to differ on.
        EXPECT_EQ(dump(0, data, flags | 0xff80c000), dump(0, data, flags)) << mode;
    }
}

TEST_F(DumpTest, EachLineIsItsOwnTextAndALongOneIsCut) {
    // 4095 four-byte units make a row of 36854 characters; each line is cut to the text limit
    // on its own and loses its line end, and the next line is still written.
    bytevector data(4095 * 4 + 1, 0x41);
    // One byte beyond a full row forces a second line, which must come out although the first was
    // cut.
    texts lines = dump(0, data, dumphex | 2u << dumpunitsizeshift | 4095);
    ASSERT_EQ(lines.size(), 2u);
    std::string row = "41414141";
    for (int i = 1; i < 4095; ++i)
        row += " 41414141";
    EXPECT_EQ(lines[0], row.substr(0, debugtextlimit));
    EXPECT_EQ(lines[1].size(), std::size_t(debugtextlimit));
    // The single byte gives a unit of 8 characters with three missing pairs. The blanks that would
    // fill the line to 36854 are cut at the limit, so limit - 8 of them remain.
    EXPECT_EQ(lines[1], "______41" + blanks(debugtextlimit - 8));
}

// Every mode, unit size and flag combination over heap arrays of exactly 0 to 40 bytes, so
// that the sanitizer sees any read outside the array: each dump ends, the modes that lay out
// units (0 to 2, and the empty lines of 5 to 15) write lines of one length, and the lines
// cover the array.
TEST_F(DumpTest, EveryLayoutEndsReadsOnlyTheArrayAndKeepsOneLineLength) {
    bytevector source(40);
    for (std::size_t i = 0; i < source.size(); ++i) {
        static const unsigned char mix[] = {'a', 0, '\n', 0x7f, 'Q', '\r', 0, 0, 0xff, '"'};
        // Every third byte comes from the table. As 3 and 10 share no factor, the positions 0, 3,
        // 6 up to 27 reach all ten entries; the bytes between them are plain characters from 'A'
        // to 'h'.
        source[i] = i % 3 == 0 ? mix[i % 10] : static_cast<unsigned char>('A' + i);
    }
    const unsigned unitcounts[] = {0, 1, 2, 3, 5, 16, 4095};
    for (std::size_t size = 0; size <= source.size(); ++size) {
        const bytevector data(source.begin(), source.begin() + static_cast<long>(size));
        // The sanitizer can catch a read past the end only if the allocation has no spare room, so
        // the test stops if the vector reserved more than it holds.
        ASSERT_EQ(data.capacity(), size);
        for (unsigned mode = 0; mode < 16; ++mode)
            for (unsigned unitsize = 0; unitsize < 4; ++unitsize)
                for (unsigned bits = 0; bits < 8; ++bits)
                    for (unsigned units : unitcounts) {
                        // The three bits from 20 upwards are the option flags, and counting from 0
                        // to 7 runs through all their combinations.
                        const dumpflags flags = mode << dumpmodeshift |
                                                unitsize << dumpunitsizeshift | bits << 20 | units;
                        SCOPED_TRACE(testing::Message()
                                     << "size " << size << " flags " << std::hex << flags);
                        const texts lines = dump(0x1000, data, flags);
                        const bool textmode = mode == 3 || mode == 4;
                        if (size == 0 || (units == 0 && !textmode)) {
                            EXPECT_EQ(lines, texts());
                            continue;
                        }
                        const std::size_t linebytes = (std::size_t(1) << unitsize) * units;
                        if (!(flags & dumpcollapse) && !textmode) {
                            // Division rounded up: 5 bytes at 2 per line give (5 + 1) / 2 = 3
                            // lines. Collapsing and the text modes are left out because their line
                            // count depends on the content.
                            EXPECT_EQ(lines.size(), (size + linebytes - 1) / linebytes);
                        }
                        // A line covers at least one byte and a star replaces at least one line,
                        // so there are at most as many lines as bytes, plus one end line.
                        EXPECT_LE(lines.size(), size + 1);
                        std::size_t length = 0;
                        for (std::size_t i = 0; i < lines.size(); ++i) {
                            const std::string& line = lines[i];
                            // An end line is 8 hex digits, a colon, a blank and the line end, 11
                            // characters in all, and comes last, right after a star.
                            const bool endline = i + 1 == lines.size() && i > 0 &&
                                                 lines[i - 1] == "*\n" && line.size() == 11;
                            if (line == "*\n" || endline || textmode)
                                continue;
                            // The first ordinary line sets the length for the rest. 0 can mean
                            // "not set yet" because an ordinary line has at least its line end.
                            if (length == 0)
                                length = line.size();
                            EXPECT_EQ(line.size(), length) << i;
                        }
                    }
    }
}

TEST_F(DumpTest, StandardOutputGetsEveryTextWhole) {
    // Standard output is handed each line with its length; it must get the same texts as the
    // sink, a line cut at the text limit included.
    bytevector data = bytesof(std::string("ab\0\0cd\r\nxyz\x01 tail", 17));
    bytevector longtext(20000, 'x');
    struct {
        const bytevector& bytes;
        dumpflags flags;
    } cases[] = {
        {data, dumphexchars | dumpaddress | 5}, {data, dumphex | dumpcollapse | 2},
        {data, dumpescapedtext | dumpaddress},  {data, dumpstrings},
        {longtext, dumpstrings | dumpaddress},  {longtext, dumphexchars | 4000},
    };
    for (const auto& c : cases) {
        std::string sinks;
        for (const std::string& text : dump(0x100, c.bytes, c.flags))
            sinks += text;
        // The expected text is collected while the sink is still set; then the sink is taken away
        // so that the second dump goes to standard output alone. It must be set again at the end
        // of the round, since dump() in the next round reads from it.
        debugsetsink(nullptr);
        debugstdouton();
        std::string out = capturestdout([&] { debughexdump(0x100, c.bytes, c.flags); });
        debugstdoutoff();
        debugsetsink(&sink);
        EXPECT_EQ(out, sinks) << c.flags;
    }
}

} // namespace
