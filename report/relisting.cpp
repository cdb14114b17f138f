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

#include "report/report.h"

#include <cstring>
#include <functional>

namespace deskreport {

namespace {

// Each text of a listing is kept as its length, then its bytes.
void append(std::string& texts, std::string_view text) {
    std::uint32_t size = static_cast<std::uint32_t>(text.size());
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
        std::size_t at = 3;
        while (at < body.size() && body[at] >= '0' && body[at] <= '9')
            ++at;
        if (body.size() < at + 2 || body[1] != 'i' || body[2] != 'n' || at < 5 || at > 12 ||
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
        if ((indent != 0 && body != "- no properties found") || !repeats(body))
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
