// Escaped byte rendering: printable stretches in double quotes with backslash escapes, every
// other byte as two bare hex digits, items separated by commas.
//
// Each byte is rendered by two table lookups: its own text (the byte, its escape or its hex
// digits) and what goes before it, which depends on the state (whether a run is open, whether
// the output is still empty) and on whether a line break is due. Runs of bytes that stand as
// themselves inside an open run are copied whole, found by vector code where the processor
// has it.
#include "text/escapespans.h"
#include "text/escapetextline.h"
#include "text/hexpairs.h"
#include "text/text.h"

#include <cstring>

namespace {

enum byteclass : unsigned char { plain = 0, escaped = 1, hexbyte = 2 };

// A byte's own text.
// Both records are eight bytes, so that a table index is a shift.
struct alignas(8) bytetext {
    char text[4];
    unsigned char length;
    unsigned char kind;    // byteclass
    unsigned char lineend; // LF, CR or NUL
};

// The text that goes before a byte, and whether a run is open after the byte.
struct alignas(8) lead {
    char text[4];
    unsigned char length;
};

constexpr bytetext hexitem(int b) {
    return {{hexpairs[2 * b], hexpairs[2 * b + 1], 0, 0},
            2,
            hexbyte,
            static_cast<unsigned char>(b == 0 || b == 10 || b == 13)};
}

// The escape of a byte of the caller's set.
bytetext escapeitem(unsigned char b) {
    bytetext t = {
        {'\\', 0, 0, 0}, 2, escaped, static_cast<unsigned char>(b == 0 || b == 10 || b == 13)};
    switch (b) {
    case 9:
        t.text[1] = 't';
        break;
    case 10:
        t.text[1] = 'n';
        break;
    case 13:
        t.text[1] = 'r';
        break;
    case '"':
    case '\\':
        t.text[1] = static_cast<char>(b);
        break;
    default:
        t.text[1] = 'x';
        t.text[2] = hexpairs[2 * b];
        t.text[3] = hexpairs[2 * b + 1];
        t.length = 4;
        break;
    }
    return t;
}

struct bytetable {
    bytetext entries[256];
};

// The texts for an empty escape set: printable bytes as themselves, the double quote and the
// backslash escaped, every other byte in hex.
constexpr bytetable basetexts = [] {
    bytetable table{};
    for (int b = 0; b < 256; ++b) {
        if (b == '"' || b == '\\')
            table.entries[b] = {{'\\', static_cast<char>(b), 0, 0}, 2, escaped, 0};
        else if (b >= 32 && b <= 126)
            table.entries[b] = {{static_cast<char>(b), 0, 0, 0}, 1, plain, 0};
        else
            table.entries[b] = hexitem(b);
    }
    return table;
}();

// The leads, by state (bit 0: a run is open, bit 1: nothing written yet) and by the byte's
// class times two plus whether a line break is due before it.
constexpr lead leads[4][8] = {
    // No run open, something written: a comma separates the next item.
    {{{',', '"'}, 2}, {{'\n', '"'}, 2}, {{',', '"'}, 2}, {{'\n', '"'}, 2}, {{','}, 1}, {{'\n'}, 1}},
    // A run open: a quoted byte continues it; a hex byte closes it first.
    {{{0}, 0},
     {{'"', '\n', '"'}, 3},
     {{0}, 0},
     {{'"', '\n', '"'}, 3},
     {{'"', ','}, 2},
     {{'"', '\n'}, 2}},
    // Nothing written yet (no line break can be due).
    {{{'"'}, 1}, {{'"'}, 1}, {{'"'}, 1}, {{'"'}, 1}, {{0}, 0}, {{0}, 0}},
    // Unused: a run is never open before anything is written.
    {},
};

// Input bytes rendered between two appends of the block. A byte adds at most 7 characters,
// and each step may write up to 8 and a span up to spanwidth beyond its end.
constexpr std::size_t chunk = 512;
constexpr std::size_t blocksize = chunk * 7 + 64;

// The texts of every byte and the spans that stand as themselves, for one escape set.
struct escaper {
    bytetable texts;
    spanfinder spans;
};

escaper makeescaper(const std::string& escapeset) {
    escaper e;
    e.texts = basetexts;
    e.spans.start();
    for (char c : escapeset) {
        unsigned char b = static_cast<unsigned char>(c);
        e.texts.entries[b] = escapeitem(b);
        if (b >= 32 && b <= 126)
            e.spans.exclude(b);
    }
    return e;
}

std::string escape(const unsigned char* data, std::size_t n, const escaper& e, bool splitlines) {
    const bytetable& texts = e.texts;
    const spanfinder& spans = e.spans;
    std::string out;
    // A text of one piece is appended once, at its own size; a longer one gets room for its
    // first piece, then for the rest at that piece's rate.
    if (n > chunk)
        out.reserve(7 * chunk + 64);
    char block[blocksize];
    unsigned state = 2; // nothing written yet
    unsigned afterlineend = 0;
    const unsigned split = splitlines ? 1 : 0;
    for (std::size_t from = 0; from < n; from += chunk) {
        const std::size_t to = n - from < chunk ? n : from + chunk;
        char* p = block;
        for (std::size_t i = from; i < to;) {
            const bytetext& t = texts.entries[data[i]];
            if (state == 1 && !afterlineend && t.kind == plain && i + 1 < to &&
                spans.stands[data[i + 1]]) {
                // Inside an open run with no line break due, bytes that stand as themselves
                // are copied as they are; a single one goes by the table, which is quicker.
                std::size_t same = spans.copy(p, data + i, to - i);
                p += same;
                i += same;
                continue;
            }
            unsigned due = split & afterlineend & (t.lineend ^ 1u);
            const lead& l = leads[state][t.kind * 2 + due];
            std::memcpy(p, l.text, 4);
            p += l.length;
            std::memcpy(p, t.text, 4);
            p += t.length;
            // A quoted byte leaves a run open and a hex byte closes it: the next state
            // does not wait for the lookup of this one's lead.
            state = t.kind != hexbyte;
            afterlineend = t.lineend;
            ++i;
        }
        // The last piece closes an open run.
        if (to == n && state == 1)
            *p++ = '"';
        out.append(block, static_cast<std::size_t>(p - block));
        if (from == 0 && to < n) {
            // Room for the rest at the rate of the first piece, with an eighth to spare.
            std::size_t rest = n - to;
            out.reserve(out.size() + rest / chunk * out.size() + rest / 8 + 64);
        }
    }
    return out;
}

} // namespace

std::string escapebytes(const bytevector& bytes, const std::string& escapeset, bool splitlines) {
    return escape(bytes.data(), bytes.size(), makeescaper(escapeset), splitlines);
}

std::string escapetextline(const unsigned char* data, std::size_t n) {
    static const escaper lineescaper = makeescaper(textlineescapes);
    return escape(data, n, lineescaper, false);
}
