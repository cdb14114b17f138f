// Floating conversions: std::to_chars gives the digits; this file adds what printf adds around
// them (sign, "0x", '#', upper case, inf and nan) and stops producing zeros past the last digit
// that the type can hold.
#include "text/formatfloat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The most fraction digits any value of F has in decimal (those of its smallest subnormal),
// and in hexadecimal. A longer precision only adds zeros.
template <typename F> constexpr long decimalcap() {
    return std::numeric_limits<F>::digits - std::numeric_limits<F>::min_exponent;
}
template <typename F> constexpr long hexcap() {
    return (std::numeric_limits<F>::digits + 3) / 4 + 1;
}

// The longest text: every integer digit of the largest value, the point, every fraction digit,
// and room for a sign, an exponent and the point that '#' inserts.
template <typename F> constexpr std::size_t longesttext() {
    return static_cast<std::size_t>(std::numeric_limits<F>::max_exponent10 + 1 + decimalcap<F>()) +
           16;
}
static_assert(doubletextroom >= longesttext<double>());
static_assert(longdoubletextroom >= longesttext<long double>());

long capped(std::int64_t precision, long cap) {
    return precision < cap ? static_cast<long>(precision) : cap;
}

// Splits the text [buffer, end) at `marker` ('e', 'p', or 0 for none) into head and tail. With
// '#' the head always holds a decimal point: one is inserted before the marker if missing.
void split(floattext& text, char* buffer, char* end, char marker, bool hash) {
    char* mark = marker != 0 ? std::find(buffer, end, marker) : end;
    if (hash && std::find(buffer, mark, '.') == mark) {
        std::memmove(mark + 1, mark, static_cast<std::size_t>(end - mark));
        *mark++ = '.';
        ++end;
    }
    text.head = buffer;
    text.headlength = static_cast<std::size_t>(mark - buffer);
    text.tail = mark;
    text.taillength = static_cast<std::size_t>(end - mark);
}

// The decimal exponent of a text in e-style ("1.5e+07" gives 7).
long exponentof(const char* begin, const char* end) {
    const char* e = std::find(begin, end, 'e');
    long exponent = 0;
    for (const char* p = e + 2; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    return e + 1 < end && e[1] == '-' ? -exponent : exponent;
}

template <typename F>
void renderdigits(floattext& text, F magnitude, const floatrequest& request, char* buffer,
                  std::size_t room) {
    char* limit = buffer + room - 1; // one place kept for the point that '#' may insert
    char conversion = static_cast<char>(request.conversion | 0x20);
    std::int64_t precision = request.precision;
    std::to_chars_result r{};
    char marker = 'e';
    switch (conversion) {
    case 'f':
    case 'e': {
        if (precision < 0)
            precision = 6;
        long used = capped(precision, decimalcap<F>());
        auto format = conversion == 'f' ? std::chars_format::fixed : std::chars_format::scientific;
        r = std::to_chars(buffer, limit, magnitude, format, used);
        text.zeros = static_cast<std::uint64_t>(precision - used);
        marker = conversion == 'f' ? 0 : 'e';
        break;
    }
    case 'g': {
        // At most P significant digits: e-style when the exponent X of the value rounded to P
        // digits is below -4 or at least P, fixed with P-1-X fraction digits otherwise.
        if (precision < 0)
            precision = 6;
        if (precision == 0)
            precision = 1;
        if (!request.hash) {
            r = std::to_chars(buffer, limit, magnitude, std::chars_format::general,
                              capped(precision, decimalcap<F>()));
            break;
        }
        // '#' keeps the trailing zeros that the general form removes.
        long used = capped(precision - 1, decimalcap<F>());
        r = std::to_chars(buffer, limit, magnitude, std::chars_format::scientific, used);
        std::int64_t exponent = exponentof(buffer, r.ptr);
        std::int64_t fraction = precision - 1;
        if (exponent >= -4 && exponent < precision) {
            fraction = precision - 1 - exponent;
            used = capped(fraction, decimalcap<F>());
            r = std::to_chars(buffer, limit, magnitude, std::chars_format::fixed, used);
            marker = 0;
        }
        text.zeros = static_cast<std::uint64_t>(fraction - used);
        break;
    }
    default: {
        text.prefix = request.conversion == 'A' ? "0X" : "0x";
        if (precision < 0) {
            r = std::to_chars(buffer, limit, magnitude, std::chars_format::hex);
        } else {
            long used = capped(precision, hexcap<F>());
            r = std::to_chars(buffer, limit, magnitude, std::chars_format::hex, used);
            text.zeros = static_cast<std::uint64_t>(precision - used);
        }
        marker = 'p';
        break;
    }
    }
    split(text, buffer, r.ptr, marker, request.hash);
}

template <typename F>
floattext render(F value, const floatrequest& request, char* buffer, std::size_t room) {
    floattext text{};
    text.prefix = "";
    text.tail = "";
    if (std::signbit(value))
        text.sign = '-';
    else if (request.plus)
        text.sign = '+';
    else if (request.space)
        text.sign = ' ';
    bool upper = request.conversion >= 'A' && request.conversion <= 'Z';
    if (!std::isfinite(value)) {
        bool nan = std::isnan(value);
        text.head = nan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        text.headlength = 3;
        return text;
    }
    text.finite = true;
    renderdigits(text, std::fabs(value), request, buffer, room);
    if (upper) {
        for (char* p = buffer; p < text.tail + text.taillength; ++p)
            if (*p >= 'a' && *p <= 'z')
                *p = static_cast<char>(*p - 0x20);
    }
    return text;
}

} // namespace

floattext renderfloat(double value, const floatrequest& request, char* buffer) {
    return render(value, request, buffer, doubletextroom);
}

floattext renderfloat(long double value, const floatrequest& request, char* buffer) {
    return render(value, request, buffer, longdoubletextroom);
}
