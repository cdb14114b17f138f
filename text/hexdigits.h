// The hex digits of the system: lower case first, then upper case, in one table, and the one
// reader of a hex digit.
#pragma once

// hexdigits[v] is the lower-case digit of v (0 to 15), hexdigits[16 + v] the upper-case one.
inline constexpr char hexdigits[] = "0123456789abcdef0123456789ABCDEF";
inline constexpr const char* hexdigitsupper = hexdigits + 16;

// The value of the hex digit `c` (0 to 15), or -1. The report writes its hex in lower case, so
// 'A' to 'F' are digits only with `anycase` (as in the names of atoms).
inline constexpr int hexvalue(char c, bool anycase = false) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (anycase && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
