// Our own bounded printf-style formatter, used for every format of the system on every target.
//
// Dialect: "%s" and "%hs" take narrow text and "%ls" wide text, in narrow and wide formats
// alike. In a narrow result "%ls" maps each character below 256 to the byte of the same value
// and ends that argument at its first character of 256 or more. Flags "-+ #0", widths and
// precisions (also "*"), the length modifiers h, hh, l, ll, z (and j, t), the conversions
// d i u x X o c s p %. A conversion that is not known is written as it stands and takes no
// argument ("%n" among them: nothing is ever written through an argument).
//
// The formatter writes at most `count` characters to `out`; a terminator follows only when
// the text is shorter than `count`. With a null `out` or a count of 0 it only counts. The
// result is always the length of the whole text, whatever was written.
#pragma once

#include <cstdarg>
#include <cstddef>

std::size_t textformat(char* out, std::size_t count, const char* format, ...);
std::size_t vtextformat(char* out, std::size_t count, const char* format, va_list args);
std::size_t textformatw(wchar_t* out, std::size_t count, const wchar_t* format, ...);
std::size_t vtextformatw(wchar_t* out, std::size_t count, const wchar_t* format, va_list args);
