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
inline bool readhex(std::string_view& text, std::size_t digits, std::uint32_t& value,
                    bool atleast = false) {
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

// "atom XXXX : name" and "globalatom XXXX : name".
bool readatomline(std::string_view line, std::string_view prefix, atom& entry);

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
