// Marks that a shell left on a report's text. A pipe that passes ASCII only (PowerShell 5.1's
// to a program) turns every other character into '?' and leaves no mark of its own; it shows
// where a window's ANSI title differs from its Unicode title (which the extended report
// writes in 7-bit text) encoded in the report's ANSI code page.
#include "report/report.h"

namespace deskreport {

namespace {

bool ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::size_t pipedtitles(const report& model, codepage page) {
    std::size_t changed = 0;
    for (const window& w : model.windows) {
        if (!w.hastitle || !w.hasstate || w.state.title.empty() || w.state.title[0] != '"')
            continue;
        // GetWindowTextA gives '?' for a character that the page lacks, so only a title that
        // the page can hold tells a change.
        if (!ascii(w.title) || w.title.find('?') == std::string::npos)
            continue;
        std::size_t lacking = 0;
        std::string encoded =
            intocodepage(widetext(w.state.title), static_cast<std::uint32_t>(page), lacking);
        if (!ascii(encoded))
            ++changed;
    }
    return changed;
}

} // namespace deskreport
