// The text of one floating conversion (f F e E g G a A), with its digits from std::to_chars.
//
// A precision beyond what any value of the type can show only adds zeros; those are counted
// in `zeros` rather than produced, so "%.100000f" costs no more than the digits themselves.
#pragma once

#include <cstddef>
#include <cstdint>

// What the conversion asks for.
struct floatrequest {
    char conversion; // one of f F e E g G a A
    bool plus;
    bool space;
    bool hash;
    long precision; // -1: none given
};

// The conversion's text: sign, prefix ("0x" or "0X" for a and A), head, `zeros` zeros, tail.
// Zero padding goes between the prefix and the head, and only for a finite value.
struct floattext {
    char sign; // '-', '+', ' ' or 0 for none
    const char* prefix;
    const char* head;
    std::size_t headlength;
    std::uint64_t zeros;
    const char* tail;
    std::size_t taillength;
    bool finite;
};

// Room for the longest head and tail of each type: every integer digit of the largest value
// and every fraction digit of the smallest subnormal.
constexpr std::size_t doubletextroom = 1536;
constexpr std::size_t longdoubletextroom = 21504;

// Render `value` as `request` says into `buffer` (doubletextroom or longdoubletextroom
// characters); the result points into the buffer.
floattext renderfloat(double value, const floatrequest& request, char* buffer);
floattext renderfloat(long double value, const floatrequest& request, char* buffer);
