// Recognising the line forms of the extended report's sections.
#include "report/lineforms.h"

#include "text/text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace deskreport {

namespace {

// Reads single lines of the extended report into values by taking literals and fields off the
// front of a string_view. Small readers handle one field each, and the line readers chain them
// with &&, so reading stops at the first mismatch and the order of the calls is the order of the
// fields. A line is accepted only when nothing is left over at its end. The process and window
// readers fill the caller's object as they go, so it can be partly written when they return false.
bool readflag(std::string_view& text, bool& flag) {
    if (text.empty() || (text[0] != '0' && text[0] != '1'))
        return false;
    flag = text[0] == '1';
    text.remove_prefix(1);
    return true;
}

// "-" for a failed call, a value on its own (a negative number goes on with a digit):
// `present` tells which.
bool readfailed(std::string_view& text, bool& present) {
    // The min keeps substr from throwing when the text is shorter than the marker.
    std::string_view after = text.substr(std::min(text.size(), grammar::failedvalue.size()));
    // The marker counts only at the end or before a blank: "-" and "- class" mean failed, while
    // "-5,0" stays a value because a digit follows.
    present = !(startswith(text, grammar::failedvalue) && (after.empty() || after[0] == ' '));
    if (!present)
        text = after;
    // Returning true lets the call stand inside an && chain; the outcome is in `present` alone.
    return true;
}

// Works on a copy of the view, so a failed read leaves both `text` and `value` as they were.
bool readsigned(std::string_view& text, std::int32_t& value) {
    std::string_view rest = text;
    bool negative = readliteral(rest, "-");
    std::int64_t number = 0;
    std::size_t n = 0;
    // Eleven digits stay far below the 64-bit limit, so the sum cannot overflow before the range
    // check. A twelfth digit stays in the text, where the caller's next literal or end check
    // refuses it.
    while (n < rest.size() && n < 11 && rest[n] >= '0' && rest[n] <= '9')
        number = number * 10 + (rest[n++] - '0');
    if (n == 0)
        return false;
    // Negating in 64 bits lets -2147483648 through, whose magnitude does not fit a signed 32-bit
    // number.
    number = negative ? -number : number;
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(number);
    text = rest.substr(n);
    return true;
}

// "-" or a hex number of eight digits.
bool readoptionalhex(std::string_view& text, bool& present, std::uint32_t& value) {
    // For a failed value the marker is consumed and `value` keeps its old content, so callers must
    // look at `present` first.
    readfailed(text, present);
    return !present || readhex(text, grammar::handledigits, value);
}

bool readoptionalquoted(std::string_view& text, bool& present, quotedwide& value) {
    readfailed(text, present);
    return !present || readquotedwide(text, value);
}

// Blank-free text up to the next blank or the end.
std::string_view readword(std::string_view& text) {
    // Without a blank, find gives npos and substr takes the whole rest. The blank itself stays in
    // the text for the caller to match, and a leading blank yields an empty word.
    std::size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    text.remove_prefix(word.size());
    return word;
}

bool readtime(std::string_view text, std::string& time) {
    // "YYYY-MM-DDTHH:MM:SSZ": digits but at the separators.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != shape.size())
        return false;
    // Only the shape is checked, not the calendar: a month of 99 passes, but a blank in place of
    // the "T" does not.
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != shape[i])
            return false;
    time = std::string(text);
    return true;
}

bool readversion(std::string_view text, std::string& version) {
    // "MAJOR.MINOR.BUILD", three decimal numbers.
    std::string_view rest = text;
    std::uint32_t number;
    for (int part = 0; part < 3; ++part)
        if ((part > 0 && !readliteral(rest, ".")) || !readdecimal(rest, number, 1))
            return false;
    if (!rest.empty())
        return false;
    version = std::string(text);
    return true;
}

bool readmonitor(std::string_view line, monitor& m) {
    std::uint32_t index;
    if (!readliteral(line, grammar::monitorprefix) || !readdecimal(line, index) ||
        !readliteral(line, grammar::fieldblank))
        return false;
    // A failed monitor has the marker in place of all its fields. Its rectangles and primary flag
    // are not set here, so `read` must be tested before they are used.
    if (line == grammar::failedvalue) {
        m.read = false;
        return true;
    }
    m.read = true;
    return readrect(line, m.rect) && readliteral(line, grammar::workfield) &&
           readrect(line, m.work) && readliteral(line, grammar::primaryfield) &&
           readflag(line, m.primary) && line.empty();
}

} // namespace

bool readquotedwide(std::string_view& text, quotedwide& value) {
    std::size_t length = quotedwidelength(text);
    if (length == 0)
        return false;
    // The text is kept as written, with its quotes, and is not decoded here.
    value = std::string(text.substr(0, length));
    text.remove_prefix(length);
    return true;
}

// The sides go into `r` one by one, so a failure may leave some of them changed, while `text`
// moves on only after all four.
bool readrect(std::string_view& text, rectangle& r) {
    std::string_view rest = text;
    if (!(readsigned(rest, r.left) && readliteral(rest, ",") && readsigned(rest, r.top) &&
          readliteral(rest, ",") && readsigned(rest, r.right) && readliteral(rest, ",") &&
          readsigned(rest, r.bottom)))
        return false;
    text = rest;
    return true;
}

bool readprocessline(std::string_view line, processentry& p) {
    if (!(readliteral(line, grammar::processprefix) &&
          readhex(line, grammar::handledigits, p.pid) &&
          readliteral(line, grammar::atomseparator) && readliteral(line, grammar::parentfield) &&
          readhex(line, grammar::handledigits, p.parent) &&
          readliteral(line, grammar::fieldblank) && readliteral(line, grammar::threadsfield) &&
          readhex(line, grammar::atomdigits, p.threads, true) &&
          readliteral(line, grammar::fieldblank) && readliteral(line, grammar::sessionfield) &&
          readoptionalhex(line, p.hassession, p.session) &&
          readliteral(line, grammar::fieldblank) && readliteral(line, grammar::bitsfield)))
        return false;
    std::string_view bits = readword(line);
    // Zero stands for a failed value. The check below tells it from an unknown word, which makes
    // the whole line invalid.
    p.bits = bits == grammar::bits32 ? 32 : bits == grammar::bits64 ? 64 : 0;
    if (p.bits == 0 && bits != grammar::failedvalue)
        return false;
    return readliteral(line, grammar::fieldblank) && readliteral(line, grammar::exefield) &&
           readquotedwide(line, p.name) && readliteral(line, grammar::fieldblank) &&
           readliteral(line, grammar::imagefield) &&
           readoptionalquoted(line, p.hasimage, p.image) && line.empty();
}

bool readwindowstate(std::string_view line, std::uint32_t& handle, windowstate& s) {
    if (!(readliteral(line, grammar::windowstateprefix) &&
          readhex(line, grammar::handledigits, handle) &&
          readliteral(line, grammar::atomseparator)))
        return false;
    // A window destroyed while the report was written: no fields.
    if (line == grammar::gonevalue) {
        // The handle is already set at this point; the other fields of `s` keep what they had, so
        // `gone` has to be tested before them.
        s.gone = true;
        return true;
    }
    // Where the normal rectangle failed, readfailed has already taken the marker and readrect is
    // skipped. The title may be followed by nothing or by exactly the cut mark; the assignment
    // inside the last condition records that mark and yields true.
    return readliteral(line, grammar::ownerfield) &&
           readhex(line, grammar::handledigits, s.owner) &&
           readliteral(line, grammar::fieldblank) && readliteral(line, grammar::visiblefield) &&
           readflag(line, s.visible) && readliteral(line, grammar::fieldblank) &&
           readliteral(line, grammar::minimizedfield) && readflag(line, s.minimized) &&
           readliteral(line, grammar::fieldblank) && readliteral(line, grammar::maximizedfield) &&
           readflag(line, s.maximized) && readliteral(line, grammar::fieldblank) &&
           readliteral(line, grammar::enabledfield) && readflag(line, s.enabled) &&
           readliteral(line, grammar::fieldblank) && readliteral(line, grammar::normalfield) &&
           readfailed(line, s.hasnormal) && (!s.hasnormal || readrect(line, s.normal)) &&
           readliteral(line, grammar::fieldblank) && readliteral(line, grammar::classfield) &&
           readoptionalquoted(line, s.hasclass, s.classname) &&
           readliteral(line, grammar::fieldblank) && readliteral(line, grammar::titlefield) &&
           readquotedwide(line, s.title) &&
           (line.empty() || (line == grammar::titlecutfield && (s.titlecut = true)));
}

// A matching prefix is consumed and settles which form the line has: its branch returns the
// result, and no later form is tried.
bool readsnapshotline(std::string_view line, snapshotinfo& snap, std::uint32_t& codepage) {
    if (readliteral(line, grammar::toolprefix)) {
        std::string_view tool = readword(line);
        // The version must be a single word as well: "name 1.2" passes, "name 1.2 x" does not.
        if (!readliteral(line, grammar::titleseparator) || line.empty() || tool.empty() ||
            line.find(' ') != std::string_view::npos)
            return false;
        snap.tool = std::string(tool);
        snap.version = std::string(line);
        snap.hastool = true;
        return true;
    }
    if (readliteral(line, grammar::timeprefix))
        return (snap.hastime = readtime(line, snap.time));
    // A line out of its form keeps nothing: each value is read aside and kept when whole.
    if (readliteral(line, grammar::computerprefix)) {
        bool has;
        quotedwide host;
        if (!(readoptionalquoted(line, has, host) && line.empty()))
            return false;
        snap.hashost = has;
        snap.host = std::move(host);
        return true;
    }
    if (readliteral(line, grammar::sessionprefix)) {
        bool has;
        std::uint32_t session = 0;
        if (!(readoptionalhex(line, has, session) && line.empty()))
            return false;
        snap.hassession = has;
        snap.session = session;
        return true;
    }
    if (readliteral(line, grammar::osprefix)) {
        // The marker must be the whole rest of the line. It is a valid line that stores an empty
        // version with `hasos` false.
        bool has = line != grammar::failedvalue;
        std::string os;
        if (has && !readversion(line, os))
            return false;
        snap.hasos = has;
        snap.os = std::move(os);
        return true;
    }
    if (readliteral(line, grammar::codepagesprefix)) {
        std::uint32_t ansi, oem;
        if (!(readliteral(line, grammar::ansifield) && readdecimal(line, ansi, 1) &&
              readliteral(line, grammar::oemfield) && readdecimal(line, oem, 1) && line.empty()))
            return false;
        // The ANSI page leaves through the parameter and the OEM page through `snap`, yet the one
        // flag `hascodepages` covers both.
        codepage = ansi;
        snap.oemcodepage = oem;
        return snap.hascodepages = true;
    }
    // The rectangle is filled in place, so `hasscreen` must turn false on trailing text even when
    // all four sides were read.
    if (readliteral(line, grammar::screenprefix))
        return (snap.hasscreen = readrect(line, snap.screen) && line.empty());
    monitor m;
    if (!readmonitor(line, m))
        return false;
    // A monitor whose data failed is kept too, with `read` false. Its written index is parsed but
    // not stored; only the order of the lines remains.
    snap.monitors.push_back(m);
    return true;
}

} // namespace deskreport
