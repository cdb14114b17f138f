// Test support for the formatter: the same format and arguments through our stringformat and,
// on Linux, through the C library's vsnprintf (glibc), the reference for every conversion that
// the dialect leaves to the C standard. On Windows the C library is msvcrt, whose output
// differs from glibc's, so there the tests compare with fixed texts only.
#pragma once

#include <string>

std::string formatted(const char* format, ...);
// The same through the diagnostic facility's bounded message formatting, narrow and wide.
std::string debugformatted(const char* format, ...);
std::wstring debugformattedw(const wchar_t* format, ...);

// False where long double arithmetic is not the platform's own: valgrind computes the x87
// 80-bit type with 64 bits, so the values that a test passes are not those it wrote.
bool longdoublesareexact();

#ifndef _WIN32
#define DESKSNAP_LIBC_REFERENCE 1
std::string libcformatted(const char* format, ...);
#endif
