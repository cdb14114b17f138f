// The listings of a window after its first one. The tool lists a window again in the children
// block of each of its ancestors below the top level (a window k levels down is listed 2^(k-1)
// times), and each of those listings must be the first one again but for its indent and its
// index in the block. The texts of a listing are compared byte for byte with the first
// listing's as they come, and a line that repeats the first listing is counted, not parsed.
//
// A top-level window begins a subtree in which no window of the ones before it is listed
// again: the texts of their first listings are let go there, and a listing that still comes
// (the desktop changed while it was read) is compared by a digest of its texts.
#include "report/parser.h"

#include "grammar/grammar.h"
#include "report/linesplitter.h"
#include "report/report.h"
#include "text/hexdigits.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace deskreport {

namespace {

// Each text of a listing is kept as its length, then its bytes. The length's top bit marks a
// text that a run of lines is not compared with: one of several lines (a title with line
// breaks) or one that ends in a carriage return (which the line end's could be taken for).
constexpr std::uint32_t notinrun = 0x80000000u;

constexpr std::uint64_t blanks = 0x2020202020202020u; // eight blanks of an indent

void append(std::string& texts, std::string_view text) {
    std::uint32_t size = static_cast<std::uint32_t>(text.size());
    if (text.find('\n') != std::string_view::npos || (!text.empty() && text.back() == '\r'))
        size |= notinrun;
    char length[sizeof size];
    std::memcpy(length, &size, sizeof size);
    texts.append(length, sizeof size);
    texts.append(text);
}

std::uint64_t digestof(std::string_view texts) {
    return std::hash<std::string_view>{}(texts) ^ texts.size();
}

} // namespace

void parserstate::startlisting(std::size_t window, bool first) {
    listing_.active = true;
    listing_.first = first;
    listing_.window = window;
    listing_.texts.clear();
    listing_.held = !first && !firsttexts_[window].empty();
    listing_.cursor = 0;
    listing_.differs = false;
}

bool parserstate::repeats(std::string_view text) {
    const std::string& first = firsttexts_[listing_.window];
    std::uint32_t size = 0;
    if (listing_.differs || first.size() - listing_.cursor < sizeof size)
        return false;
    std::memcpy(&size, first.data() + listing_.cursor, sizeof size);
    size &= ~notinrun;
    std::size_t at = listing_.cursor + sizeof size;
    if (size != text.size() || first.size() - at < size ||
        std::memcmp(first.data() + at, text.data(), size) != 0)
        return false;
    listing_.cursor = at + size;
    return true;
}

void parserstate::digest(std::string_view text) {
    if (!listing_.held)
        append(listing_.texts, text);
    else if (!repeats(text))
        listing_.differs = true;
}

bool parserstate::replay(std::string_view line, bool cut) {
    if (!listing_.active || listing_.first || !listing_.held || listing_.differs || inerror_ || cut)
        return false;
    // Every line taken repeats a text: none is left once the listing has repeated them all, as
    // when the window line of the next window comes.
    if (firsttexts_[listing_.window].size() - listing_.cursor < sizeof(std::uint32_t))
        return false;
    std::size_t indent = indentof(line);
    if (indent == line.size())
        return false;
    std::string_view body = line.substr(indent);
    const window& w = model_.windows[listing_.window];
    // Each case is a line that place() would count and take the text of, and do no more with,
    // in a later listing.
    // A text of the first listing that this line repeats came from a line of the same form,
    // so the form is told by the text; what is checked before the comparison is what place()
    // would check of the line beyond its text.
    switch (body[0]) {
    case 'w': {
        // "winNN  " and the rest of a class or module line, the index left unread.
        std::size_t at = grammar::windowprefix.size();
        while (at < body.size() && body[at] >= '0' && body[at] <= '9')
            ++at;
        if (body.size() < at + 2 || !startswith(body, grammar::windowprefix) || at < 5 || at > 12 ||
            body[at] != ' ' || body[at + 1] != ' ' || !repeats(body.substr(at + 2)))
            return false;
        break;
    }
    case 'p':
        if (blocks_.empty() || blocks_.back().children || blocks_.back().handle != w.handle ||
            !repeats(body))
            return false;
        ++blocks_.back().count;
        break;
    case '-':
        if ((indent != 0 && body != grammar::noproperties) || !repeats(body))
            return false;
        break;
    case 'E':
    case 'c':
    case '}':
        return false;
    default:
        if (indent != 0 || !repeats(body))
            return false;
        break;
    }
    ++model_.placed;
    return true;
}

std::size_t parserstate::replaylines(std::string_view bytes, std::size_t number,
                                     std::size_t& lines) {
    lines = 0;
    if (!listing_.active || listing_.first || !listing_.held || listing_.differs || inerror_)
        return 0;
    const char* const start = bytes.data();
    const char* const end = start + bytes.size();
    const char* line = start;
    if (intitle_) {
        line += closetitle(bytes, number);
        if (line == start)
            return 0;
        lines = 1;
        if (listing_.differs)
            return taken(start, line, number, lines);
    }
    // The run that an earlier listing of the window took from the same text on is taken whole
    // when the lines repeat it; otherwise this run is kept for the next listing, when none is.
    const bool outside = blocks_.empty() || blocks_.back().children;
    std::vector<run>* runs = nullptr;
    run* found = nullptr;
    if (outside) {
        runs = &runs_[listing_.window];
        for (run& each : *runs)
            if (each.from == listing_.cursor)
                found = &each;
    }
    if (found != nullptr)
        line = takerun(*found, line, end, lines);
    const bool keeping = outside && found == nullptr;
    run kept;
    kept.from = listing_.cursor;
    const std::size_t before = lines;
    int depth = 0; // properties blocks opened in the kept run and not closed
    while (true) {
        runline part{};
        const char* from = nullptr;
        int opened = 0;
        std::size_t length = replayline(line, end, part, from, opened);
        if (length == 0)
            break;
        ++model_.placed;
        ++lines;
        if (keeping) {
            depth += opened;
            std::size_t size = static_cast<std::size_t>(line + length - from);
            if (part.kind == runline::exact && !kept.parts.empty() &&
                kept.parts.back().kind == runline::exact) {
                kept.parts.back().size += static_cast<std::uint32_t>(size);
                ++kept.parts.back().lines;
            } else {
                part.lines = 1;
                part.at = static_cast<std::uint32_t>(kept.bytes.size());
                part.size = static_cast<std::uint32_t>(size);
                kept.parts.push_back(part);
            }
            kept.bytes.append(from, size);
        }
        line += length;
    }
    if (keeping && lines > before && depth == 0) {
        kept.to = listing_.cursor;
        kept.lines = lines - before;
        runs->push_back(std::move(kept));
    }
    return taken(start, line, number, lines);
}

namespace {

// The first byte behind the blanks at `at`: eight at a time, since the indent of a deep line
// is dozens of them.
const char* pastblanks(const char* at, const char* end) {
    std::uint64_t eight = 0;
    while (end - at >= 8 && (std::memcpy(&eight, at, 8), eight == blanks))
        at += 8;
    while (at < end && *at == ' ')
        ++at;
    return at;
}

// Whether the `count` bytes at `at` are all blanks: eight at a time, the last eight
// overlapping the ones before.
bool blanksat(const char* at, std::ptrdiff_t count) {
    std::uint64_t eight = 0;
    if (count < 8) {
        for (std::ptrdiff_t i = 0; i < count; ++i)
            if (at[i] != ' ')
                return false;
        return true;
    }
    for (std::ptrdiff_t i = 0; i + 8 <= count; i += 8)
        if ((std::memcpy(&eight, at + i, 8), eight != blanks))
            return false;
    std::memcpy(&eight, at + count - 8, 8);
    return eight == blanks;
}

// Behind "winNN  " at `body`, which begins with the window prefix: the rest of a class or
// module line, the index left unread; null when the index or its blanks are not there.
const char* pastindex(const char* body, const char* end) {
    std::ptrdiff_t at = grammar::windowprefix.size();
    while (body + at < end && *(body + at) >= '0' && *(body + at) <= '9')
        ++at;
    if (at < 5 || at > 12 || end - body < at + 2 || body[at] != ' ' || body[at + 1] != ' ')
        return nullptr;
    return body + at + 2;
}

} // namespace

std::size_t parserstate::closetitle(std::string_view bytes, std::size_t number) {
    // The ids line of the window closes a title of one line, as online() takes it: no start
    // line nor the next report begins there, and no start line is glued to its end (it ends
    // in a hex digit). The title and the line are texts of the listing.
    constexpr std::size_t size = grammar::idsprefix.size() + grammar::handledigits +
                                 grammar::idspid.size() + grammar::handledigits +
                                 grammar::idstid.size() + grammar::handledigits;
    if (!titlelines_.empty() || !next_.empty() || section_ != section::tree || ended_ ||
        first_ == 0 || bytes.size() <= size || bytes[0] != grammar::idsprefix[0])
        return 0;
    std::size_t ending = bytes[size] == '\n' ? 1
                         : bytes[size] == '\r' && bytes.size() > size + 1 && bytes[size + 1] == '\n'
                             ? 2
                             : 0;
    if (ending == 0)
        return 0;
    std::string_view text = bytes.substr(0, size);
    // Where the first listing's ids line closed the same title, the same bytes again are an
    // ids line of the window: they are not read again.
    const std::size_t cursor = listing_.cursor;
    const std::size_t window = listing_.window;
    bool again = listing_.held && !listing_.differs && window < titleat_.size() &&
                 titleat_[window] == cursor && repeats(title_) && repeats(text);
    if (!again) {
        listing_.cursor = cursor;
        idsline ids;
        if (!readidsline(text, ids) || ids.handle != model_.windows[window].handle)
            return 0;
    }
    seen_ = std::max(seen_, number);
    topleadat_ = nullptr;
    number_ = number;
    intitle_ = false;
    titlebytes_ = 0;
    if (!again) {
        digest(title_);
        digest(text);
    }
    ++model_.placed;
    return size + ending;
}

const char* parserstate::takerun(run& kept, const char* line, const char* end, std::size_t& lines) {
    // The first indented line tells how much deeper or shallower this listing is than the
    // kept one; a run of that depth taken before is compared as one piece but for its indexes.
    std::size_t lead = 0; // the bytes of the lines before it, which are the same bytes again
    std::uint32_t firstindent = 0;
    for (const runline& part : kept.parts) {
        if (part.kind != runline::exact) {
            firstindent = part.indent;
            break;
        }
        lead += part.size;
    }
    std::ptrdiff_t shift = 0;
    if (lead < kept.bytes.size() && static_cast<std::size_t>(end - line) > lead) {
        shift = (pastblanks(line + lead, end) - (line + lead)) - firstindent;
        for (const shiftedrun& again : kept.shifted)
            if (again.shift == shift) {
                const char* at = takeshifted(again, line, end);
                if (at == line)
                    return line;
                listing_.cursor = kept.to;
                model_.placed += kept.lines;
                lines += kept.lines;
                return at;
            }
    }
    // Each part is the same bytes again, but for the indent of an indented line and the index
    // of a class or module line, which are read as replayline() reads them.
    const char* at = line;
    bool shifted = false;
    std::vector<std::pair<const char*, const char*>> digits;
    for (const runline& part : kept.parts) {
        const char* text = at;
        if (part.kind != runline::exact) {
            if (!shifted) {
                text = pastblanks(at, end);
                shift = (text - at) - static_cast<std::ptrdiff_t>(part.indent);
                shifted = true;
            } else {
                std::ptrdiff_t indent = static_cast<std::ptrdiff_t>(part.indent) + shift;
                if (indent < 0 || end - at < indent || !blanksat(at, indent))
                    return line;
                text = at + indent;
            }
            if (part.kind == runline::indexed) {
                constexpr std::size_t lead = grammar::windowprefix.size();
                const char* index = text + lead;
                if (static_cast<std::size_t>(end - text) < lead ||
                    std::memcmp(text, grammar::windowprefix.data(), lead) != 0 ||
                    (text = pastindex(text, end)) == nullptr)
                    return line;
                digits.emplace_back(index, text - 2);
            }
            if (static_cast<std::size_t>(text - at) + part.size - part.ending >= linelimit)
                return line;
        }
        if (static_cast<std::size_t>(end - text) < part.size ||
            std::memcmp(text, kept.bytes.data() + part.at, part.size) != 0)
            return line;
        at = text + part.size;
    }
    // Kept at this depth when no line of it can reach the line limit with any index.
    constexpr std::size_t mostdigits = 9;
    std::size_t size = static_cast<std::size_t>(at - line);
    for (const auto& [from, to] : digits)
        size -= static_cast<std::size_t>(to - from);
    if (shifted && size + mostdigits * digits.size() < linelimit) {
        shiftedrun again;
        again.shift = shift;
        const char* from = line;
        for (const auto& [index, behind] : digits) {
            again.bytes.append(from, index);
            again.holes.push_back(static_cast<std::uint32_t>(again.bytes.size()));
            from = behind;
        }
        again.bytes.append(from, at);
        kept.shifted.push_back(std::move(again));
    }
    listing_.cursor = kept.to;
    model_.placed += kept.lines;
    lines += kept.lines;
    return at;
}

const char* parserstate::takeshifted(const shiftedrun& again, const char* line, const char* end) {
    // The bytes between the indexes are the same again; an index is two to nine digits, as
    // pastindex() reads it, and the blanks behind it begin the bytes after it.
    const char* at = line;
    std::size_t from = 0;
    for (std::size_t hole = 0; hole <= again.holes.size(); ++hole) {
        std::size_t to = hole < again.holes.size() ? again.holes[hole] : again.bytes.size();
        std::size_t size = to - from;
        if (static_cast<std::size_t>(end - at) < size ||
            std::memcmp(at, again.bytes.data() + from, size) != 0)
            return line;
        at += size;
        from = to;
        if (hole == again.holes.size())
            break;
        const char* index = at;
        while (at < end && *at >= '0' && *at <= '9')
            ++at;
        if (at - index < 2 || at - index > 9)
            return line;
    }
    return at;
}

std::size_t parserstate::replayline(const char* line, const char* end, runline& part,
                                    const char*& from, int& opened) {
    // What replay() takes, straight from the input: the indent and index are skipped, the
    // rest is compared with the next text of the first listing, and the line end must follow
    // it.
    const std::string& first = firsttexts_[listing_.window];
    const std::uint32_t handle = model_.windows[listing_.window].handle;
    const char* body = pastblanks(line, end);
    if (body == end)
        return 0;
    std::size_t indent = static_cast<std::size_t>(body - line);
    const char* text = body;
    bool property = false;
    part.kind = indent == 0 ? runline::exact : runline::indented;
    part.indent = static_cast<std::uint32_t>(indent);
    switch (*body) {
    case 'w': {
        constexpr std::size_t lead = grammar::windowprefix.size();
        if (end - body < static_cast<std::ptrdiff_t>(lead))
            return 0;
        if (std::memcmp(body, grammar::windowprefix.data(), lead) != 0) {
            // Not a window line: a description line such as the window's extra bytes.
            if (indent != 0)
                return 0;
            break;
        }
        text = pastindex(body, end);
        if (text == nullptr)
            return 0;
        part.kind = runline::indexed;
        break;
    }
    case 'p':
    case '}':
        if (std::size_t length = blockline(body, end, handle, indent)) {
            opened = *body == '}' ? -1 : 1;
            from = part.kind == runline::exact ? line : body;
            // The form ends in a brace: a carriage return before the line feed is the line end's.
            part.ending = line[length - 2] == '\r' ? 2 : 1;
            return length;
        }
        if (*body == '}' ||
            (blocks_.empty() || blocks_.back().children || blocks_.back().handle != handle))
            return 0;
        property = true;
        break;
    case 'E':
    case 'c':
        return 0;
    case '-':
        break;
    default:
        if (indent != 0)
            return 0;
        break;
    }
    std::uint32_t size = 0;
    if (first.size() - listing_.cursor < sizeof size)
        return 0;
    std::memcpy(&size, first.data() + listing_.cursor, sizeof size);
    std::size_t at = listing_.cursor + sizeof size;
    if ((size & notinrun) != 0 || first.size() - at < size)
        return 0;
    std::size_t room = static_cast<std::size_t>(end - text);
    if (room <= size || std::memcmp(text, first.data() + at, size) != 0)
        return 0;
    std::size_t ending = text[size] == '\n'                                                ? 1
                         : text[size] == '\r' && room > size + 1 && text[size + 1] == '\n' ? 2
                                                                                           : 0;
    std::size_t length = static_cast<std::size_t>(text - line) + size;
    if (ending == 0 || length >= linelimit)
        return 0;
    if (*body == '-' && indent != 0 && std::string_view(text, size) != grammar::noproperties)
        return 0;
    listing_.cursor = at + size;
    if (property)
        ++blocks_.back().count;
    from = part.kind == runline::exact ? line : text;
    part.ending = static_cast<std::uint32_t>(ending);
    return length + ending;
}

std::size_t parserstate::blockline(const char* body, const char* end, std::uint32_t handle,
                                   std::size_t indent) {
    // The header and the closing brace of the current window's properties block, as
    // placeheader() and placecloser() take them when nothing is wrong with the blocks.
    constexpr std::size_t headersize =
        grammar::propertiesprefix.size() + grammar::handledigits + grammar::blockopen.size();
    char header[headersize];
    std::string_view form = grammar::blockclose;
    if (*body == grammar::propertiesprefix[0]) {
        if (!blocks_.empty() && !blocks_.back().children)
            return 0;
        char* at =
            std::copy(grammar::propertiesprefix.begin(), grammar::propertiesprefix.end(), header);
        for (std::size_t digit = 0; digit < grammar::handledigits; ++digit)
            *at++ = hexdigits[(handle >> (4 * (grammar::handledigits - 1 - digit))) & 0xf];
        std::copy(grammar::blockopen.begin(), grammar::blockopen.end(), at);
        form = std::string_view(header, headersize);
    } else if (blocks_.empty() || blocks_.back().children) {
        return 0;
    }
    std::size_t room = static_cast<std::size_t>(end - body);
    if (room <= form.size() || std::memcmp(body, form.data(), form.size()) != 0 ||
        indent + form.size() >= linelimit)
        return 0;
    std::size_t ending =
        body[form.size()] == '\n'                                                              ? 1
        : body[form.size()] == '\r' && room > form.size() + 1 && body[form.size() + 1] == '\n' ? 2
                                                                                               : 0;
    if (ending == 0)
        return 0;
    if (*body == 'p')
        blocks_.push_back({false, handle});
    else
        blocks_.pop_back();
    return indent + form.size() + ending;
}

std::size_t parserstate::taken(const char* start, const char* line, std::size_t number,
                               std::size_t lines) {
    if (lines > 0)
        number_ = number + lines - 1;
    return static_cast<std::size_t>(line - start);
}

void parserstate::keeplisting() {
    std::size_t index = listing_.window;
    if (listing_.first) {
        firsttexts_[index] = std::move(listing_.texts);
        listing_.texts = std::string();
        heldtexts_.push_back(index);
        return;
    }
    bool same = listing_.held ? !listing_.differs && listing_.cursor == firsttexts_[index].size()
                              : digestof(listing_.texts) == digests_[index];
    if (same)
        return;
    const window& w = model_.windows[index];
    problem("wnd" + handletext(w.handle) + " is listed differently from its listing at line " +
            std::to_string(w.firstline) + " (the desktop changed while it was read)");
}

void parserstate::letgotexts() {
    runs_.clear();
    for (std::size_t index : heldtexts_) {
        digests_[index] = digestof(firsttexts_[index]);
        std::string().swap(firsttexts_[index]);
    }
    heldtexts_.clear();
}

} // namespace deskreport
