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
    // The indent of a deep line is dozens of blanks: eight at a time.
    std::size_t indent = 0;
    while (line.size() - indent >= 8 && std::memcmp(line.data() + indent, "        ", 8) == 0)
        indent += 8;
    while (indent < line.size() && line[indent] == ' ')
        ++indent;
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
    if (!listing_.active || listing_.first || !listing_.held || listing_.differs || inerror_ ||
        intitle_)
        return 0;
    // What replay() takes, line by line, straight from the input: the indent and index are
    // skipped, the rest is compared with the next text of the first listing, and the line end
    // must follow it.
    const std::string& first = firsttexts_[listing_.window];
    const std::uint32_t handle = model_.windows[listing_.window].handle;
    const char* const start = bytes.data();
    const char* const end = start + bytes.size();
    const char* line = start;
    while (true) {
        const char* body = line;
        std::uint64_t eight = 0;
        while (end - body >= 8 && (std::memcpy(&eight, body, 8), eight == blanks))
            body += 8;
        while (body < end && *body == ' ')
            ++body;
        if (body == end)
            break;
        std::size_t indent = static_cast<std::size_t>(body - line);
        const char* text = body;
        bool property = false;
        switch (*body) {
        case 'w': {
            constexpr std::size_t lead = grammar::windowprefix.size();
            if (end - body < static_cast<std::ptrdiff_t>(lead))
                return taken(start, line, number, lines);
            if (std::memcmp(body, grammar::windowprefix.data(), lead) != 0) {
                // Not a window line: a description line such as the window's extra bytes.
                if (indent != 0)
                    return taken(start, line, number, lines);
                break;
            }
            std::ptrdiff_t at = lead;
            while (body + at < end && *(body + at) >= '0' && *(body + at) <= '9')
                ++at;
            if (at < 5 || at > 12 || end - body < at + 2 || body[at] != ' ' || body[at + 1] != ' ')
                return taken(start, line, number, lines);
            text = body + at + 2;
            break;
        }
        case 'p':
        case '}':
            if (std::size_t length = blockline(body, end, handle, indent)) {
                ++model_.placed;
                ++lines;
                line += length;
                continue;
            }
            if (*body == '}' ||
                (blocks_.empty() || blocks_.back().children || blocks_.back().handle != handle))
                return taken(start, line, number, lines);
            property = true;
            break;
        case 'E':
        case 'c':
            return taken(start, line, number, lines);
        case '-':
            break;
        default:
            if (indent != 0)
                return taken(start, line, number, lines);
            break;
        }
        std::uint32_t size = 0;
        if (first.size() - listing_.cursor < sizeof size)
            break;
        std::memcpy(&size, first.data() + listing_.cursor, sizeof size);
        std::size_t at = listing_.cursor + sizeof size;
        if ((size & notinrun) != 0 || first.size() - at < size)
            break;
        std::size_t room = static_cast<std::size_t>(end - text);
        if (room <= size || std::memcmp(text, first.data() + at, size) != 0)
            break;
        std::size_t ending = text[size] == '\n'                                                ? 1
                             : text[size] == '\r' && room > size + 1 && text[size + 1] == '\n' ? 2
                                                                                               : 0;
        std::size_t length = static_cast<std::size_t>(text - line) + size;
        if (ending == 0 || length >= linelimit)
            break;
        if (*body == '-' && indent != 0 && std::string_view(text, size) != grammar::noproperties)
            break;
        listing_.cursor = at + size;
        if (property)
            ++blocks_.back().count;
        ++model_.placed;
        ++lines;
        line = text + size + ending;
    }
    return taken(start, line, number, lines);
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
    for (std::size_t index : heldtexts_) {
        digests_[index] = digestof(firsttexts_[index]);
        std::string().swap(firsttexts_[index]);
    }
    heldtexts_.clear();
}

} // namespace deskreport
