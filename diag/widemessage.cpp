// Wide formatted messages, made narrow for the sinks.
#include "diag/diag.h"
#include "text/format.h"
#include "text/text.h"

#include <cstdint>
#include <string>

std::wstring debugvformatw(const wchar_t* format, va_list args) {
    std::wstring text(debugtextlimit, L'\0');
    std::uint64_t whole = vtextformatw(&text[0], debugtextlimit, format, args);
    std::size_t n = whole < debugtextlimit ? static_cast<std::size_t>(whole) : debugtextlimit;
    // Cut at the first NUL that the output holds.
    const wchar_t* nul = std::char_traits<wchar_t>::find(text.data(), n, L'\0');
    text.resize(nul != nullptr ? static_cast<std::size_t>(nul - text.data()) : n);
    return text;
}

void debugvprintw(const wchar_t* format, va_list args) {
    // With every sink off the text would go nowhere: neither formatted nor converted.
    if ((debugflags & debugallsinks) == 0)
        return;
    std::string narrow = tonarrow(debugvformatw(format, args));
    debugoutput(narrow.c_str());
}

void debugprintw(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    debugvprintw(format, args);
    va_end(args);
}
