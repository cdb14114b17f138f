// The line forms of a report, recognised one line at a time. Every function takes the line
// without its indentation and line end, and gives false when the line is not of its form.
#pragma once

#include "grammar/grammar.h"
#include "report/model.h"
#include "text/hexdigits.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace deskreport {

// The readers of a line's pieces, inline: a reader of a report runs them for every line.
// Exactly `digits` lower-case hex digits at the start of `text` (more with `atleast`).
// Eight lower-case hex digits at `at`: their value, or false when a byte is none. Each byte
// of the word is told a digit or a letter by adding to it what carries a digit's (a letter's)
// range into its top bit, and its value is its low four bits, nine more for a letter.
inline bool readhexword(const char* at, std::uint32_t& value) {
    constexpr std::uint64_t ones = 0x0101010101010101u, tops = ones * 0x80;
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if ((word & tops) != 0)
        return false;
    std::uint64_t digit = (word + ones * (0x80 - '0')) & ~(word + ones * (0x7f - '9')) & tops;
    std::uint64_t letter = (word + ones * (0x80 - 'a')) & ~(word + ones * (0x7f - 'f')) & tops;
    if ((digit | letter) != tops)
        return false;
    // The first byte is the lowest of the word and the highest digit: pairs, then fours.
    std::uint64_t nibbles = (word & ones * 0x0f) + (letter >> 7) * 9;
    std::uint64_t pairs =
        ((nibbles & 0x000f000f000f000fu) << 4) | ((nibbles >> 8) & 0x000f000f000f000fu);
    std::uint64_t fours =
        ((pairs & 0x000000ff000000ffu) << 8) | ((pairs >> 16) & 0x000000ff000000ffu);
    value = static_cast<std::uint32_t>(((fours & 0xffff) << 16) | ((fours >> 32) & 0xffff));
    return true;
}

inline bool readhex(std::string_view& text, std::size_t digits, std::uint32_t& value,
                    bool atleast = false) {
    // A handle, an id or a unit: eight digits, which need not be looked at one by one.
    // The word's first byte is its lowest on the processors that the tool is built for.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (digits == 8 && !atleast && text.size() >= 8 && readhexword(text.data(), value)) {
        text.remove_prefix(8);
        return true;
    }
#endif
    std::size_t n = 0;
    value = 0;
    std::size_t most = atleast ? 8 : digits;
    for (int digit; n < text.size() && n < most && (digit = hexvalue(text[n])) >= 0; ++n)
        value = value << 4 | static_cast<std::uint32_t>(digit);
    if (n < digits)
        return false;
    text.remove_prefix(n);
    return true;
}
inline bool readliteral(std::string_view& text, std::string_view literal) {
    if (text.size() < literal.size() ||
        std::memcmp(text.data(), literal.data(), literal.size()) != 0)
        return false;
    text.remove_prefix(literal.size());
    return true;
}
// At least `mindigits` decimal digits, at most 9.
inline bool readdecimal(std::string_view& text, std::uint32_t& value,
                        std::size_t mindigits = grammar::indexdigits) {
    std::size_t n = 0;
    value = 0;
    while (n < text.size() && n < 9 && text[n] >= '0' && text[n] <= '9')
        value = value * 10 + static_cast<std::uint32_t>(text[n++] - '0');
    if (n < mindigits)
        return false;
    text.remove_prefix(n);
    return true;
}
// The blanks at the start of `line`, its size when it is all blanks: eight at a time, since
// the indent of a deep line is dozens of them.
inline std::size_t indentof(std::string_view line) {
    constexpr std::uint64_t blanks = 0x2020202020202020u;
    std::size_t indent = 0;
    std::uint64_t eight = 0;
    while (line.size() - indent >= 8 &&
           (std::memcpy(&eight, line.data() + indent, 8), eight == blanks))
        indent += 8;
    while (indent < line.size() && line[indent] == ' ')
        ++indent;
    return indent;
}
inline bool startswith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// "winNN  wndXXXXXXXX : " and what follows it.
struct windowlead {
    std::uint32_t index = 0;
    std::uint32_t handle = 0;
    std::string_view rest;
};
bool readwindowlead(std::string_view line, windowlead& lead);

// The rest of a window line: "tid=... pid=... " and the title, "-" or quoted (the closing quote
// may be on a later line when the title holds line breaks).
struct windowline {
    std::uint32_t tid = 0, pid = 0;
    std::string_view title; // as written, quotes included
};
bool readwindowline(std::string_view rest, windowline& line);

struct idsline {
    std::uint32_t handle = 0, pid = 0, tid = 0;
};
bool readidsline(std::string_view line, idsline& ids);

// "wi:" and "wc:" lines: a prefix and `count` four-byte units.
bool readunits(std::string_view line, std::string_view prefix, std::uint32_t* units,
               std::size_t count);
windowinfo decodewindowinfo(const std::uint32_t* units);
// `count` is 12 (32-bit record) or 20 (64-bit record).
classinfo decodeclassinfo(const std::uint32_t* units, std::size_t count);
// A "wc:" line of either width.
bool readclassunits(std::string_view line, std::uint32_t* units, std::size_t& count);

// "wnd extra=NNNN  xx xx" and "cls extra=NNNN  xx xx"; false also when the count disagrees.
bool readextra(std::string_view line, std::string_view prefix, extrabytes& extra);

// The rest of a class line.
bool readclasstext(std::string_view rest, windowclass& cls);

// A quoted text 'x' (the quotes removed), or false.
bool unquote(std::string_view text, std::string_view& inner);

// The body of a property line after "propertyNN ". A cut line still gives what it has.
bool readproperty(std::string_view body, bool cut, property& prop);

// "atom XXXX : name" and "globalatom XXXX : name": the index, and the name as a view of `line`.
bool readatomline(std::string_view line, std::string_view prefix, std::uint16_t& index,
                  std::string_view& name);

// "properties of wndX {" and "children of wndX {".
bool readblockheader(std::string_view line, std::string_view prefix, std::uint32_t& handle);

// ---- The extended report ----

// A quoted wide text at the start of `text`, checked whole: only the escapes "\"", "\\" and
// "\u" with four lower-case hex digits, bytes 0x20 to 0x7E, and UTF-8 sequences. The value keeps
// the quotes.
bool readquotedwide(std::string_view& text, quotedwide& value);
// "L,T,R,B": four signed decimal numbers.
bool readrect(std::string_view& text, rectangle& r);

// "process PPPPPPPP : parent=... threads=... session=... bits=... exe=... image=...".
bool readprocessline(std::string_view line, processentry& process);
// "window WWWWWWWW : owner=... visible=... ... title=...".
bool readwindowstate(std::string_view line, std::uint32_t& handle, windowstate& state);
// One line of the snapshot section, into its fields of `snapshot` (the ANSI code page into
// `codepage`).
bool readsnapshotline(std::string_view line, snapshotinfo& snapshot, std::uint32_t& codepage);

} // namespace deskreport
