/*
 * Passes variadic arguments on to the formatters under test and, where available, to the C
 * library, so that a test can compare the resulting strings.
 */
#include "support/formatted.h"

#include "diag/diag.h"
#include "text/text.h"

#include <cstdarg>
#include <cstdio>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vstringformat(format, args);
    va_end(args);
    return text;
}

std::string debugformatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = debugvformat(format, args);
    va_end(args);
    return text;
}

std::wstring debugformattedw(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = debugvformatw(format, args);
    va_end(args);
    return text;
}

bool longdoublesareexact() {
#ifdef RUNNING_ON_VALGRIND
    // The macro is 0 outside valgrind, so a native run counts as exact.
    return RUNNING_ON_VALGRIND == 0;
#else
    return true;
#endif
}

#ifdef DESKSNAP_LIBC_REFERENCE
std::string libcformatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call below uses up args, so the writing call needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    // The length leaves out the terminator, hence the + 1 below: "%d" with 42 gives n = 2 and a
    // size of 3. An error or empty result gives "".
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    return text;
}
#endif
