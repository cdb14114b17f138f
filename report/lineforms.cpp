// Recognising the line forms of a report.
#include "report/lineforms.h"

#include "grammar/grammar.h"
#include "text/hexdigits.h"

namespace deskreport {

namespace {

// A wide value's opening: the prefix and the quote.
constexpr std::string_view widequote = grammar::joined<grammar::wideprefix, grammar::quote>::view;
// The end of a quoted property name and the equals sign behind it.
constexpr std::string_view nameend = grammar::joined<grammar::quote, grammar::propertyequals>::view;

// ASCII only: a tab and each byte of a multi-byte UTF-8 sequence count as not printable.
bool printable(char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7e;
}

// Where the last byte that is not printable stands, or npos.
std::size_t lastunprintable(std::string_view text) {
    for (std::size_t i = text.size(); i-- > 0;)
        if (!printable(text[i]))
            return i;
    return std::string_view::npos;
}

// The value forms of a property, whole: number, wide text, narrow text, bytes. `printable`
// says whether the whole value is printable, which the caller knows for every split at once.
bool readvalue(std::string_view value, bool printable, valuekind& kind) {
    // The kind is stored before the last checks, so it means something only when the result is
    // true.
    std::string_view rest = value;
    std::uint32_t number;
    if (readhex(rest, grammar::handledigits, number)) {
        if (rest.empty()) {
            kind = valuekind::number;
            return true;
        }
        kind = valuekind::bytes;
        // Bytes need the separator and at least one byte behind it; a plain number has returned
        // above.
        return readliteral(rest, grammar::fieldseparator) && !rest.empty() && printable;
    }
    // The least lengths here and below keep one quote from serving as both the opening and the
    // closing one; two quotes alone are an empty narrow text.
    if (value.size() >= 3 && startswith(value, widequote) && value.back() == '\'') {
        kind = valuekind::wide;
        return printable;
    }
    if (value.size() >= 2 && startswith(value, grammar::quote) && value.back() == '\'') {
        kind = valuekind::narrow;
        return printable;
    }
    return false;
}

// The start of a value that the line limit cut.
bool readcutvalue(std::string_view value, bool printable, valuekind& kind) {
    std::string_view rest = value;
    std::uint32_t number;
    // The cut may fall anywhere behind the opening, so neither a byte after the separator nor a
    // closing quote is asked for. Digits without the separator are not taken for bytes.
    if (readhex(rest, grammar::handledigits, number) &&
        readliteral(rest, grammar::fieldseparator)) {
        kind = valuekind::bytes;
    } else if (startswith(value, widequote)) {
        kind = valuekind::wide;
    } else if (startswith(value, grammar::quote)) {
        kind = valuekind::narrow;
    } else {
        return false;
    }
    return printable;
}

} // namespace

bool readwindowlead(std::string_view line, windowlead& lead) {
    // Each reader takes its piece off the front of the line, so the order of the calls is the
    // order of the text. The rest is stored only once all of them matched, while index and handle
    // may already be set when the result is false.
    return readliteral(line, grammar::windowprefix) && readdecimal(line, lead.index) &&
           readliteral(line, grammar::windowhandleprefix) &&
           readhex(line, grammar::handledigits, lead.handle) &&
           readliteral(line, grammar::windowleadend) && (lead.rest = line, true);
}

bool readwindowline(std::string_view rest, windowline& line) {
    if (!(readliteral(rest, grammar::tidprefix) && readhex(rest, grammar::handledigits, line.tid) &&
          readliteral(rest, grammar::pidprefix) && readhex(rest, grammar::handledigits, line.pid) &&
          readliteral(rest, grammar::titleseparator)))
        return false;
    if (rest != grammar::notitle && !startswith(rest, grammar::quote))
        return false;
    // The title is a view into the caller's text and must not outlive it.
    line.title = rest;
    return true;
}

bool readidsline(std::string_view line, idsline& ids) {
    return readliteral(line, grammar::idsprefix) &&
           readhex(line, grammar::handledigits, ids.handle) && readliteral(line, grammar::idspid) &&
           readhex(line, grammar::handledigits, ids.pid) && readliteral(line, grammar::idstid) &&
           readhex(line, grammar::handledigits, ids.tid) && line.empty();
}

// The array needs room for `count` units, and a line that fails midway has already overwritten the
// first ones. Text left behind the last unit also gives false, which is how readclassunits tells
// the two widths apart.
bool readunits(std::string_view line, std::string_view prefix, std::uint32_t* units,
               std::size_t count) {
    if (!readliteral(line, prefix))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!readliteral(line, grammar::unitlead) ||
            !readhex(line, grammar::handledigits, units[i]))
            return false;
    return line.empty();
}

// Reads units 0 to 14, so the caller must have filled at least fifteen.
windowinfo decodewindowinfo(const std::uint32_t* u) {
    // Coordinates are signed but written as plain hex units: fffffff8 becomes -8.
    auto s = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    windowinfo info;
    info.size = u[0];
    info.window = {s(u[1]), s(u[2]), s(u[3]), s(u[4])};
    info.client = {s(u[5]), s(u[6]), s(u[7]), s(u[8])};
    info.style = u[9];
    info.exstyle = u[10];
    info.status = u[11];
    info.borderx = u[12];
    info.bordery = u[13];
    // One unit holds two 16-bit fields, the atom in the low half: 0x0a00c01a gives atom 0xc01a and
    // version 0x0a00.
    info.atom = static_cast<std::uint16_t>(u[14] & 0xffff);
    info.creatorversion = static_cast<std::uint16_t>(u[14] >> 16);
    return info;
}

classinfo decodeclassinfo(const std::uint32_t* u, std::size_t count) {
    // One unit per field in the short record; another count is taken as the wide record, which
    // reads up to unit 19. Both lists fill the fields by position and must keep the same order.
    if (count == grammar::classinfounits)
        return {u[0], u[1], u[2], u[3], u[4], u[5], u[6], u[7], u[8], u[9], u[10], u[11]};
    // A 64-bit field is two units, low half first: 0x00401000 and 0x00007ff6 give 0x7ff600401000.
    // The cast has to come before the shift, as a 32-bit value cannot be shifted by 32.
    auto wide = [u](std::size_t i) { return u[i] | static_cast<std::uint64_t>(u[i + 1]) << 32; };
    return {u[0],    u[1],     wide(2),  u[4],     u[5],     wide(6),
            wide(8), wide(10), wide(12), wide(14), wide(16), wide(18)};
}

bool readclassunits(std::string_view line, std::uint32_t* units, std::size_t& count) {
    // Each try starts again from the whole line, which readunits takes by value. A wide line fails
    // the first width because units are left over, then matches the second, so the array must have
    // room for the wide record.
    for (std::size_t width : {grammar::classinfounits, grammar::classinfounits64}) {
        if (readunits(line, grammar::classinfoprefix, units, width)) {
            count = width;
            return true;
        }
    }
    return false;
}

bool readextra(std::string_view line, std::string_view prefix, extrabytes& extra) {
    std::uint32_t count;
    if (!readliteral(line, prefix) || !readhex(line, grammar::atomdigits, count, true) ||
        !readliteral(line, grammar::extracountend))
        return false;
    // Set before the bytes are read: a false result from here on leaves the record marked present
    // with the bytes read so far.
    extra.present = true;
    extra.bytes.clear();
    while (!line.empty()) {
        std::uint32_t byte;
        if (!readliteral(line, grammar::unitlead) || !readhex(line, 2, byte))
            return false;
        extra.bytes.push_back(static_cast<unsigned char>(byte));
    }
    // A count of 3 followed by two bytes is refused here.
    return extra.bytes.size() == count;
}

bool unquote(std::string_view text, std::string_view& inner) {
    // The size is tested first because front() and back() need a byte to look at. Quotes inside
    // the text are not looked at.
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
        return false;
    inner = text.substr(1, text.size() - 2);
    return true;
}

// Takes a placeholder that fills the whole text, or an atom followed by a quoted name, by a second
// atom, or by a second atom and a quoted name. Fields are filled as they are read, so a false
// result can leave some of them set.
bool readclasstext(std::string_view rest, windowclass& cls) {
    for (std::string_view placeholder : grammar::classplaceholders) {
        if (rest == placeholder) {
            cls.placeholder = std::string(placeholder);
            return true;
        }
    }
    std::uint32_t atom;
    if (!readhex(rest, grammar::atomdigits, atom) || !readliteral(rest, grammar::fieldseparator))
        return false;
    cls.hasatom = true;
    cls.atom = static_cast<std::uint16_t>(atom);
    std::string_view name;
    if (unquote(rest, name)) {
        cls.hasname = true;
        cls.name = std::string(name);
        cls.source = classsource::classinfo;
        return true;
    }
    std::uint32_t nameatom;
    if (!readhex(rest, grammar::atomdigits, nameatom))
        return false;
    cls.hasnameatom = true;
    cls.nameatom = static_cast<std::uint16_t>(nameatom);
    if (rest.empty())
        return true;
    if (!readliteral(rest, grammar::fieldseparator) || !unquote(rest, name))
        return false;
    cls.hasname = true;
    cls.name = std::string(name);
    cls.source = classsource::classinfo;
    return true;
}

bool readproperty(std::string_view body, bool cut, property& prop) {
    prop.cut = cut;
    // A value runs to the end of the body, so it is printable exactly when this position lies
    // before its start. With the last unprintable byte at 5, a value from 6 passes and one from 5
    // does not; no split needs another scan.
    std::size_t unprintable = lastunprintable(body);
    auto readany = [&](std::size_t at, valuekind& kind) {
        bool printable = unprintable == std::string_view::npos || unprintable < at;
        std::string_view value = body.substr(at);
        return cut ? readcutvalue(value, printable, kind) : readvalue(value, printable, kind);
    };
    std::string_view rest = body;
    std::uint32_t atom;
    if (readhex(rest, grammar::handledigits, atom) && readliteral(rest, grammar::propertyequals)) {
        prop.nameform = namekind::atom;
        prop.name = std::string(body.substr(0, grammar::handledigits));
        prop.value = std::string(rest);
        // The difference of the sizes is where the value starts in the body. Name and value are
        // stored even if the value's form is then refused.
        return readany(body.size() - rest.size(), prop.kind);
    }
    if (!startswith(body, grammar::quote))
        return false;
    // A name is any text, a value one of the regular forms: the first split that leaves a
    // value of those forms is taken.
    for (std::size_t at = body.find(nameend, 1); at != std::string_view::npos;
         at = body.find(nameend, at + 1)) {
        if (readany(at + nameend.size(), prop.kind)) {
            prop.nameform = namekind::text;
            // Leaves out both quotes: with the closing one at 4, the name is the three bytes 1 to
            // 3.
            prop.name = std::string(body.substr(1, at - 1));
            prop.value = std::string(body.substr(at + nameend.size()));
            return true;
        }
    }
    return false;
}

bool readatomline(std::string_view line, std::string_view prefix, std::uint16_t& index,
                  std::string_view& name) {
    std::uint32_t value;
    if (!readliteral(line, prefix) || !readhex(line, grammar::atomdigits, value) ||
        !readliteral(line, grammar::atomseparator))
        return false;
    index = static_cast<std::uint16_t>(value);
    // Whatever is left is the name, unchecked and possibly empty; index and name change only on
    // success.
    name = line;
    return true;
}

bool readblockheader(std::string_view line, std::string_view prefix, std::uint32_t& handle) {
    // Nothing may follow the opening of the block, but the handle is already stored when that last
    // comparison fails.
    return readliteral(line, prefix) && readhex(line, grammar::handledigits, handle) &&
           line == grammar::blockopen;
}

} // namespace deskreport
