// The start line of a report: "desksnap report GRAMMAR YYYY-MM-DDTHH:MM:SSZ", alone on its line
// or, where a killed writer stopped mid-line, right behind the cut text on the same line.
#include "grammar/grammar.h"
#include "report/parser.h"

namespace deskreport {

namespace {

// "YYYY-MM-DDTHH:MM:SSZ": digits where the form has them, its separators elsewhere.
constexpr std::string_view timeshape = "0000-00-00T00:00:00Z";

bool digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool readstartline(std::string_view line, std::string* time) {
    if (line.substr(0, grammar::startprefix.size()) != grammar::startprefix)
        return false;
    line.remove_prefix(grammar::startprefix.size());
    std::size_t version = 0;
    while (version < line.size() && digit(line[version]))
        ++version;
    if (version == 0 || version > 9)
        return false;
    line.remove_prefix(version);
    if (line.substr(0, grammar::startfieldblank.size()) != grammar::startfieldblank)
        return false;
    line.remove_prefix(grammar::startfieldblank.size());
    if (line.size() != timeshape.size())
        return false;
    for (std::size_t i = 0; i < timeshape.size(); ++i)
        if (timeshape[i] == '0' ? !digit(line[i]) : line[i] != timeshape[i])
            return false;
    if (time != nullptr)
        *time = std::string(line);
    return true;
}

std::size_t gluedstart(std::string_view line) {
    // The start line has a fixed length but for its version: it can only begin in the last
    // few dozen bytes, and only its last occurrence can reach the line's end.
    constexpr std::size_t longest =
        grammar::startprefix.size() + 9 + grammar::startfieldblank.size() + timeshape.size();
    if (line.empty() || line.back() != 'Z')
        return std::string_view::npos;
    std::size_t from = line.size() > longest ? line.size() - longest : 0;
    std::size_t at = line.substr(from).rfind(grammar::startprefix);
    if (at == std::string_view::npos || from + at == 0 ||
        !readstartline(line.substr(from + at), nullptr))
        return std::string_view::npos;
    return from + at;
}

} // namespace deskreport
