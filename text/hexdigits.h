// The hex digits of the system: lower case first, then upper case, in one table.
#pragma once

// hexdigits[v] is the lower-case digit of v (0 to 15), hexdigits[16 + v] the upper-case one.
inline constexpr char hexdigits[] = "0123456789abcdef0123456789ABCDEF";
inline constexpr const char* hexdigitsupper = hexdigits + 16;
