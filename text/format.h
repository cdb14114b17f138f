// Our own bounded printf-style formatter, used for every format of the system on every target.
//
// The whole printf language of C: the flags "-+ #0", widths and precisions (also "*"; a
// negative "*" width left-aligns, a negative "*" precision counts as none), the length
// modifiers hh h l ll j z t L, glibc's q and Z and Windows' I I32 I64 and w, and the
// conversions d i u o x X c s p n % f F e E g G a A, C23's b B, the old D O U (long) and
// Windows' Z (a counted text: 16-bit length in bytes, 16-bit room, pointer to the characters).
// Floating results are glibc's, digit for digit. An unknown conversion is written as it stands
// and takes no argument.
//
// Dialect: "%s" and "%hs" take narrow text, "%ls", "%ws" and "%S" wide text, in narrow and wide
// formats alike; "%C" and "%lc" a wide character. In a narrow result wide text maps each
// character below 256 to the byte of the same value and ends that argument at its first
// character of 256 or more. "%p" is the address in lower-case hex of pointer width, without
// "0x". "%n" takes its pointer and writes nothing through it.
//
// The formatter writes at most `count` characters to `out`; a terminator follows only when
// the text is shorter than `count`. With a null `out` or a count of 0 it only counts. The
// result is always the length of the whole text, whatever was written, counted in 64 bits on
// every target.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

std::uint64_t textformat(char* out, std::size_t count, const char* format, ...);
std::uint64_t vtextformat(char* out, std::size_t count, const char* format, va_list args);
std::uint64_t textformatw(wchar_t* out, std::size_t count, const wchar_t* format, ...);
std::uint64_t vtextformatw(wchar_t* out, std::size_t count, const wchar_t* format, va_list args);
