// The byte buffer codec: packing, unpacking, the writers, readers and converters.
#include "codec/codec.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

// How many texts reached the sink that begin "ERROR: ".
int errorcount(const recordingsink& sink) {
    int n = 0;
    // The comparison adds 1 or 0; a text shorter than the seven characters is unequal and adds 0.
    for (const std::string& t : sink.texts)
        n += t.compare(0, 7, "ERROR: ") == 0;
    return n;
}

// Renders the slots of an unpack with `format` as text ("ff", "'ab'", "[02 03]") and deletes
// the heap objects that they hold.
std::string takeslots(const bufvalues& values, const char* format) {
    std::string text;
    std::size_t i = 0;
    // Also stops when the slots run out, as an unpack that failed midway gives fewer: "CSC" with
    // only the first slot renders as "5".
    for (const char* f = format; *f != 0 && i < values.size(); ++f) {
        // An unknown character has no slot, so it is skipped without taking a value; otherwise
        // "CxC" would pair the second slot with the x.
        if (std::string("BCSVv").find(*f) == std::string::npos)
            continue;
        if (!text.empty())
            text += " ";
        std::uintptr_t value = values[i++];
        // An 'S' or 'B' slot is the address of a heap object that now belongs to the receiver, so
        // each is deleted once rendered.
        if (*f == 'S') {
            auto* s = reinterpret_cast<std::string*>(value);
            text += "'" + *s + "'";
            delete s;
        } else if (*f == 'B') {
            auto* b = reinterpret_cast<bytevector*>(value);
            text += "[" + hexstring(*b) + "]";
            delete b;
        } else {
            text += stringformat("%llx", static_cast<unsigned long long>(value));
        }
    }
    // A slot left over would belong to no field of the format, and its object, if it has one,
    // would leak.
    EXPECT_EQ(i, values.size()) << format;
    return text;
}

class Codec : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the sink exists when it is registered.
    // GoogleTest makes a new fixture for each test, so no texts carry over from one to the next.
    Codec() { debugsetsink(&sink); }
    quietdiag quiet;
    recordingsink sink;
};

TEST_F(Codec, PackAppendsTheFieldsOfItsFormat) {
    const std::string ab = "ab", empty, nul("a\0b", 3), longest(255, 'x'), eight = "abcdefgh",
                      nine = "ABCDEFGHI";
    const bytevector tail = {7, 8};
    struct {
        const char* what;
        bytevector start;
        std::function<void(bytevector&)> pack;
        bytevector want;
        int errors;
    } cases[] = {
        {"CvVS",
         {},
         [&](bytevector& b) { bufpack(b, "CvVS", 0x1FF, 0x12345, 0x11223344, &ab); },
         {0xFF, 0x45, 0x23, 0x44, 0x33, 0x22, 0x11, 0x02, 0x61, 0x62},
         0},
        {"empty format", {}, [&](bytevector& b) { bufpack(b, ""); }, {}, 0},
        {"bytes in front stay", {0}, [&](bytevector& b) { bufpack(b, "C", 5); }, {0, 5}, 0},
        {"unknown character takes no argument",
         {},
         [&](bytevector& b) { bufpack(b, "CxC", 1, 2); },
         {1, 2},
         1},
        {"case-sensitive", {}, [&](bytevector& b) { bufpack(b, "cs"); }, {}, 2},
        {"empty string", {}, [&](bytevector& b) { bufpack(b, "S", &empty); }, {0}, 0},
        {"string with a NUL",
         {},
         [&](bytevector& b) { bufpack(b, "S", &nul); },
         {3, 'a', 0, 'b'},
         0},
        {"255 bytes, the longest string that the length byte holds",
         {},
         [&](bytevector& b) { bufpack(b, "S", &longest); },
         [&] {
             bytevector want = {0xFF};
             want.insert(want.end(), 255, 'x');
             return want;
         }(),
         0},
        {"strings of 8 and 9 bytes",
         {},
         [&](bytevector& b) { bufpack(b, "SS", &eight, &nine); },
         {8, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
          'I'},
         0},
        {"B anywhere",
         {},
         [&](bytevector& b) { bufpack(b, "BCB", &tail, 9, &tail); },
         {7, 8, 9, 7, 8},
         0},
        {"V of all ones",
         {},
         [&](bytevector& b) { bufpack(b, "V", 0xFFFFFFFFu); },
         {0xFF, 0xFF, 0xFF, 0xFF},
         0},
        {"B of the output itself",
         {1, 2},
         [&](bytevector& b) { bufpack(b, "B", static_cast<const bytevector*>(&b)); },
         {1, 2, 1, 2},
         0},
        {"B of the output itself holds the fields before it",
         {1},
         [&](bytevector& b) {
             bufpack(b, "CBvB", 2, static_cast<const bytevector*>(&b), 0x0403,
                     static_cast<const bytevector*>(&b));
         },
         {1, 2, 1, 2, 3, 4, 1, 2, 1, 2, 3, 4},
         0},
    };
    for (auto& c : cases) {
        sink.texts.clear();
        bytevector out = c.start;
        c.pack(out);
        EXPECT_EQ(hexstring(out), hexstring(c.want)) << c.what;
        EXPECT_EQ(errorcount(sink), c.errors) << c.what;
    }

    sink.texts.clear();
    bytevector out;
    bufpack(out, "xC", 3);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "ERROR: unknown pack format character\n");
}

TEST_F(Codec, PackCutsAStringLongerThanItsLengthByteAndReportsIt) {
    std::string text(300, 'x');
    // The 'y' is the last character that fits and the 'z' the first that is cut, so an error of
    // one in the length would show.
    text[254] = 'y';
    text[255] = 'z';
    bytevector out;
    bufpack(out, "SC", &text, 7);
    EXPECT_EQ(errorcount(sink), 1);
    // One length byte, 255 characters and the byte of the 'C'. The length byte shifts the text by
    // one, so text[254] is found at out[255].
    ASSERT_EQ(out.size(), 1u + 255 + 1);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[255], 'y');
    EXPECT_EQ(out[256], 7);
    sink.texts.clear();
    // The length byte matches what was stored, so the cut record still unpacks without a report
    // and the 7 after it is found.
    EXPECT_EQ(takeslots(bufunpack(out, "SC"), "SC"), "'" + text.substr(0, 255) + "' 7");
    EXPECT_EQ(errorcount(sink), 0);
}

TEST_F(Codec, UnpackGivesOneSlotPerKnownField) {
    // `want` is the text that takeslots makes of the slots. With "cvs" over 1 2, the two unknown
    // letters are reported and the 'v' reads 0x0201. With "BC" over 1 2 3, the 'B' takes all the
    // bytes and the unpack ends there. A field that lacks bytes also ends it with one report, and
    // the slots before it stay.
    struct {
        bytevector in;
        const char* format;
        const char* want;
        int errors;
    } cases[] = {
        {{0xFF, 0x45, 0x23, 0x44, 0x33, 0x22, 0x11, 0x02, 0x61, 0x62},
         "CvVS",
         "ff 2345 11223344 'ab'",
         0},
        {{}, "", "", 0},
        {{1, 2}, "", "", 0},
        {{0, 5}, "SC", "'' 5", 0},
        {{1, 2, 3}, "CB", "1 [0203]", 0},
        {{1}, "CB", "1 []", 0},
        {{}, "B", "[]", 0},
        {{0xFF, 0xFF}, "v", "ffff", 0},
        {{0xFF}, "C", "ff", 0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "V", "ffffffff", 0},
        {{1, 2, 3}, "C", "1", 0},
        {{1, 2, 3}, "BC", "[010203]", 1},
        {{1, 2}, "CxC", "1 2", 1},
        {{1, 2}, "cvs", "201", 2},
        // Fields that ask for more bytes than are left.
        {{}, "C", "", 1},
        {{1}, "v", "", 1},
        {{1, 2, 3}, "V", "", 1},
        {{1, 2, 3}, "CV", "1", 1},
        {{}, "S", "", 1},
        {{2, 'a'}, "S", "", 1},
        {{5, 2, 'a'}, "CSC", "5", 1},
    };
    for (const auto& c : cases) {
        sink.texts.clear();
        EXPECT_EQ(takeslots(bufunpack(c.in, c.format), c.format), c.want) << c.format;
        EXPECT_EQ(errorcount(sink), c.errors) << c.format;
    }

    sink.texts.clear();
    // The slots go through takeslots only so that the object of the 'B' is deleted.
    takeslots(bufunpack(bytevector{1, 2}, "BC"), "BC");
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "ERROR: bufunpack: B must be last in format\n");
    sink.texts.clear();
    bufunpack(bytevector{}, "?");
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "ERROR: unknown pack format character\n");
}

TEST_F(Codec, ReadersOfBothByteOrders) {
    // Four different bytes, so that a wrong order or width changes the result.
    const bytevector bytes = {0x12, 0x34, 0x56, 0x78};
    // Each reader has an overload that moves a cursor and one that reads from the front of a
    // buffer. The lambdas capture nothing, so they convert to these function pointers, and they
    // widen the results to one common type.
    typedef std::uint32_t (*cursorreader)(bytevector::const_iterator&);
    typedef std::uint32_t (*bufferreader)(const bytevector&);
    struct {
        const char* what;
        cursorreader atcursor;
        bufferreader inbuffer;
        std::uint32_t want;
        int width;
    } cases[] = {
        {"bufget8", [](bytevector::const_iterator& c) -> std::uint32_t { return bufget8(c); },
         [](const bytevector& b) -> std::uint32_t { return bufget8(b); }, 0x12, 1},
        {"bufget16be", [](bytevector::const_iterator& c) -> std::uint32_t { return bufget16be(c); },
         [](const bytevector& b) -> std::uint32_t { return bufget16be(b); }, 0x1234, 2},
        {"bufget16le", [](bytevector::const_iterator& c) -> std::uint32_t { return bufget16le(c); },
         [](const bytevector& b) -> std::uint32_t { return bufget16le(b); }, 0x3412, 2},
        {"bufget32be", [](bytevector::const_iterator& c) { return bufget32be(c); },
         [](const bytevector& b) { return bufget32be(b); }, 0x12345678, 4},
        {"bufget32le", [](bytevector::const_iterator& c) { return bufget32le(c); },
         [](const bytevector& b) { return bufget32le(b); }, 0x78563412, 4},
    };
    for (const auto& c : cases) {
        bytevector::const_iterator cursor = bytes.begin();
        EXPECT_EQ(c.atcursor(cursor), c.want) << c.what;
        // The cursor must move by exactly the width of the value, or a following read would start
        // at the wrong byte.
        EXPECT_EQ(cursor - bytes.begin(), c.width) << c.what;
        EXPECT_EQ(c.inbuffer(bytes), c.want) << c.what;
        // A buffer one byte too short: reported, nothing read.
        sink.texts.clear();
        // For a width of 1 this is the empty buffer.
        const bytevector shorter(bytes.begin(), bytes.begin() + c.width - 1);
        EXPECT_EQ(c.inbuffer(shorter), 0u) << c.what;
        EXPECT_EQ(errorcount(sink), 1) << c.what;
    }
    EXPECT_EQ(hexstring(bytes), "12345678");
}

TEST_F(Codec, StringReaders) {
    // 0xE9 is above 0x7F and would show a sign extension; the 0x00 inside would show a reader that
    // stops at a NUL.
    const bytevector bytes = {0x41, 0xE9, 0x00, 0x62};
    bytevector::const_iterator cursor = bytes.begin();
    // Each byte becomes one wide character, so two characters move the cursor by two bytes, not
    // four.
    std::wstring* wide = bufgetwstring(cursor, 2);
    EXPECT_EQ(*wide, std::wstring({wchar_t(0x41), wchar_t(0xE9)}));
    EXPECT_EQ(cursor - bytes.begin(), 2);
    delete wide;
    // Goes on from where the wide read left the cursor, so it starts at the NUL.
    std::string* narrow = bufgetstring(cursor, 2);
    EXPECT_EQ(*narrow, std::string("\0b", 2));
    EXPECT_EQ(cursor - bytes.begin(), 4);
    delete narrow;

    bytevector* rest = bufgetrest(bytes.begin() + 1, bytes.end());
    EXPECT_EQ(hexstring(*rest), "e90062");
    delete rest;
    // An empty range still gives an object to delete, not null.
    rest = bufgetrest(bytes.end(), bytes.end());
    EXPECT_TRUE(rest->empty());
    delete rest;

    // The buffer overload starts at the front, wherever the cursor stands.
    narrow = bufgetstring(bytes, 4);
    EXPECT_EQ(*narrow, std::string("A\xE9\0b", 4));
    delete narrow;
    wide = bufgetwstring(bytes, 1);
    EXPECT_EQ(*wide, L"A");
    delete wide;
    EXPECT_EQ(errorcount(sink), 0);

    // Buffers too short: reported, and an empty string that the caller still deletes.
    narrow = bufgetstring(bytes, 5);
    EXPECT_EQ(*narrow, "");
    delete narrow;
    wide = bufgetwstring(bytevector(), 1);
    EXPECT_EQ(*wide, L"");
    delete wide;
    EXPECT_EQ(errorcount(sink), 2);
}

TEST_F(Codec, WritersAndConverters) {
    const bytevector source = {1, 2, 3, 4};
    const unsigned char raw[] = {9, 0, 8};
    // Each case builds its own buffer, and `want` is its content in hex.
    struct {
        const char* what;
        std::function<bytevector()> make;
        const char* want;
    } cases[] = {
        {"bufput8",
         [] {
             bytevector b;
             bufput8(b, 0xAB);
             return b;
         },
         "ab"},
        {"bufput16le",
         [] {
             bytevector b;
             bufput16le(b, 0x1234);
             return b;
         },
         "3412"},
        {"bufput16be",
         [] {
             bytevector b;
             bufput16be(b, 0x1234);
             return b;
         },
         "1234"},
        {"bufput32le",
         [] {
             bytevector b;
             bufput32le(b, 0x11223344);
             return b;
         },
         "44332211"},
        {"bufput32be",
         [] {
             bytevector b;
             bufput32be(b, 0x11223344);
             return b;
         },
         "11223344"},
        {"bufputbytes",
         [&] {
             bytevector b{0};
             bufputbytes(b, source);
             return b;
         },
         "0001020304"},
        {"bufputrange",
         [&] {
             bytevector b;
             bufputrange(b, source.begin() + 1, source.end() - 1);
             return b;
         },
         "0203"},
        {"bufputrange of its own bytes",
         [] {
             // The range lies in the vector that grows. If the append moved the storage before
             // copying, the iterators would point to freed memory; the result must be 5 6 7 and
             // then 6 7.
             bytevector b = {5, 6, 7};
             bufputrange(b, b.begin() + 1, b.end());
             return b;
         },
         "0506070607"},
        {"bufputstring",
         [] {
             bytevector b;
             // No length byte is written here, unlike for the 'S' of bufpack, and the NUL is kept.
             bufputstring(b, std::string("a\0b", 3));
             return b;
         },
         "610062"},
        {"bufputwstring",
         [] {
             bytevector b;
             // Two bytes per character are expected, low byte first, whatever the size of wchar_t.
             // bufgetwstring does not reverse this, as it takes one byte per character.
             bufputwstring(b, L"A");
             return b;
         },
         "4100"},
        {"bufputwstring of two units",
         [] {
             bytevector b;
             // 0x1234 has two different bytes, so their order shows; "A" alone would not show a
             // high byte that was lost.
             bufputwstring(b, std::wstring{wchar_t(0x1234), wchar_t(0xE9)});
             return b;
         },
         "3412e900"},
        {"tobytevector of memory", [&] { return tobytevector(raw, 3); }, "090008"},
        {"tobytevector of nothing", [] { return tobytevector(nullptr, 0); }, ""},
        {"tobytevector of a value", [] { return tobytevector(std::uint32_t(0x11223344)); },
         "44332211"},
        {"tobytevector of a string", [] { return tobytevector(std::string("a\0b", 3)); }, "610062"},
        {"tobytevector of a wide string", [] { return tobytevector(std::wstring(L"A")); }, "4100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexstring(c.make()), c.want) << c.what;
}

// Random records over the format alphabet, packed with one bufpack call each.
struct field {
    // `text` is filled only for an 'S'. `number` is a full 32-bit value even for a 'C' or 'v', so
    // that packing has to cut it.
    char kind;
    std::uint32_t number;
    std::string text;
};

// `format` has one character for each of `fields`, in the same order, and a final 'B' if hastail
// is set.
struct record {
    std::string format;
    std::vector<field> fields; // the fields before 'B'
    bool hastail = false;
    bytevector tail;
};

// Bounds both the records that randomrecord makes and the depth of the templates in packrecord;
// the two must agree.
constexpr std::size_t mostfields = 8;

record randomrecord(std::mt19937& random) {
    record r;
    std::size_t count = random() % (mostfields + 1);
    for (std::size_t i = 0; i < count; ++i) {
        field f;
        f.kind = "CSVv"[random() % 4];
        f.number = static_cast<std::uint32_t>(random());
        if (f.kind == 'S') {
            // Lengths 0 and 255 are the edges of the length byte.
            std::size_t pick = random() % 4;
            // One string in four is empty and one in four has 255 bytes on average; the others
            // have 0 to 23.
            std::size_t length = pick == 0 ? 0 : pick == 1 ? 255 : random() % 24;
            for (std::size_t k = 0; k < length; ++k)
                f.text += static_cast<char>(random() % 256);
        }
        r.format += f.kind;
        r.fields.push_back(f);
    }
    // bufunpack takes a 'B' only at the end of a format, so the tail is drawn after all the
    // fields.
    r.hastail = random() % 2 == 0;
    if (r.hastail) {
        r.format += 'B';
        // 0 to 11 bytes, so a 'B' with nothing to take occurs too.
        r.tail.resize(random() % 12);
        for (unsigned char& b : r.tail)
            b = static_cast<unsigned char>(random());
    }
    return r;
}

// Calls bufpack with one argument per field, as a caller would write it: an unsigned for
// 'C', 'v' and 'V', a string pointer for 'S', and a bytevector pointer for a final 'B'.
template <typename... Args>
void packrecord(bytevector& out, const record& r, std::size_t i, Args... args) {
    // The number of arguments in a call is fixed when compiling, so the recursion adds one per
    // field, starting from i = 0, and makes the single bufpack call once it holds them all.
    if (i == r.fields.size()) {
        if (r.hastail)
            bufpack(out, r.format.c_str(), args..., &r.tail);
        else
            bufpack(out, r.format.c_str(), args...);
        return;
    }
    // Without this bound the compiler would go on making versions with ever more arguments. A
    // record with more than mostfields fields would reach it and pack nothing.
    if constexpr (sizeof...(Args) < mostfields) {
        const field& f = r.fields[i];
        if (f.kind == 'S')
            packrecord(out, r, i + 1, args..., &f.text);
        else
            packrecord(out, r, i + 1, args..., static_cast<unsigned>(f.number));
    }
}

// The slots expected of the first `n` fields, rendered as takeslots renders them.
std::string expectedslots(const record& r, std::size_t n, const bytevector& tail) {
    // Builds the slots by hand, with new objects for 'S' and 'B', because takeslots deletes what
    // it is given.
    bufvalues values;
    for (std::size_t i = 0; i < n && i < r.fields.size(); ++i) {
        const field& f = r.fields[i];
        // Packing keeps only the low bytes of a number, so 0x1FF in a 'C' is expected back as ff.
        switch (f.kind) {
        case 'C':
            values.push_back(f.number & 0xFF);
            break;
        case 'v':
            values.push_back(f.number & 0xFFFF);
            break;
        case 'V':
            values.push_back(f.number);
            break;
        case 'S':
            values.push_back(reinterpret_cast<std::uintptr_t>(new std::string(f.text)));
            break;
        }
    }
    // The tail counts as one field after the others: with three fields, n = 4 asks for it and n =
    // 3 does not.
    if (n > r.fields.size())
        values.push_back(reinterpret_cast<std::uintptr_t>(new bytevector(tail)));
    return takeslots(values, r.format.c_str());
}

std::size_t fieldsize(const field& f) {
    switch (f.kind) {
    case 'C':
        return 1;
    case 'v':
        return 2;
    case 'V':
        return 4;
    default:
        // An 'S' takes its length byte and its text, which randomrecord keeps to 255 bytes, so
        // nothing is cut.
        return 1 + f.text.size();
    }
}

TEST_F(Codec, RandomRecordsRoundTrip) {
    // A fixed seed gives the same records in each run, so a failure can be repeated.
    std::mt19937 random(20261221);
    for (int n = 0; n < 300; ++n) {
        record r = randomrecord(random);
        // The sink is cleared before packing, so that a report raised while packing counts.
        sink.texts.clear();
        bytevector packed;
        packrecord(packed, r, 0);
        std::size_t fixed = 0;
        for (const field& f : r.fields)
            fixed += fieldsize(f);
        // The tail is empty if there is no 'B', so its size can be added in either case.
        ASSERT_EQ(packed.size(), fixed + r.tail.size()) << r.format;

        // hastail adds 1 for the slot of the 'B'.
        std::size_t all = r.fields.size() + r.hastail;
        EXPECT_EQ(takeslots(bufunpack(packed, r.format.c_str()), r.format.c_str()),
                  expectedslots(r, all, r.tail))
            << r.format;
        EXPECT_EQ(errorcount(sink), 0) << r.format;
    }
}

TEST_F(Codec, EveryPrefixOfARecordUnpacksWithinItsBytes) {
    std::mt19937 random(4101);
    for (int n = 0; n < 200; ++n) {
        record r = randomrecord(random);
        sink.texts.clear();
        bytevector packed;
        packrecord(packed, r, 0);
        ASSERT_EQ(errorcount(sink), 0) << r.format;
        // Stops short of the full length, which RandomRecordsRoundTrip covers.
        for (std::size_t length = 0; length < packed.size(); ++length) {
            // A heap block of exactly the prefix, so that the sanitizer sees any read beyond.
            const bytevector prefix(packed.begin(), packed.begin() + length);
            // Spare capacity would be memory that a read could enter unnoticed.
            ASSERT_EQ(prefix.capacity(), length);
            // The fields wholly inside the prefix; the tail takes whatever is left.
            std::size_t whole = 0, offset = 0;
            // Adds up fields as long as they end within the prefix. For "CV" and a length of 3,
            // the 'C' ends at 1 and the 'V' would end at 5, so one field is whole and `offset` is
            // 1.
            while (whole < r.fields.size() && offset + fieldsize(r.fields[whole]) <= length)
                offset += fieldsize(r.fields[whole++]);
            // Taken before the tail is added to `whole`, since the comparison would fail
            // afterwards.
            bool complete = whole == r.fields.size();
            if (complete && r.hastail)
                ++whole;
            // If a field was cut, this holds its first bytes, but expectedslots then leaves the
            // tail out.
            bytevector tail(prefix.begin() + offset, prefix.end());

            sink.texts.clear();
            EXPECT_EQ(takeslots(bufunpack(prefix, r.format.c_str()), r.format.c_str()),
                      expectedslots(r, whole, tail))
                << r.format << " " << length;
            // A cut inside a field gives exactly one report. A cut inside the tail gives none,
            // because the 'B' has no length of its own that could show the loss.
            EXPECT_EQ(errorcount(sink), complete ? 0 : 1) << r.format << " " << length;
        }
    }
}

} // namespace
