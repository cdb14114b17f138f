// The formatter's fields: integers, texts, characters and floating values, each with its
// padding, written to a boundedout.
#pragma once

#include "text/formatdirective.h"
#include "text/formatfloat.h"
#include "text/formatwriter.h"
#include "text/hexdigits.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

// Pairs with trailing: a field calls both with the same length, one before and one after its text,
// and the minus flag decides which may write. Width 8 and length 5 give three spaces on one side.
template <typename C> void padded(boundedout<C>& o, const directive& s, std::uint64_t length) {
    std::uint64_t width = s.width > 0 ? static_cast<std::uint64_t>(s.width) : 0;
    if (width > length && !s.minus)
        o.fill(C(' '), width - length);
}

template <typename C> void trailing(boundedout<C>& o, const directive& s, std::uint64_t length) {
    std::uint64_t width = s.width > 0 ? static_cast<std::uint64_t>(s.width) : 0;
    if (width > length && s.minus)
        o.fill(C(' '), width - length);
}

struct integerform {
    unsigned base;
    bool upper;
    // The '+' and space flags act only when this is set, so "%+u" shows no sign.
    bool signedconv;
    // Lets the '#' prefix appear before a zero value as well.
    bool pointer;
    char prefixletter; // 'x', 'X', 'b', 'B' for '#', or 0
};

// Collects digits, zeros and prefix separately and writes only once the total length is known,
// since padding on the left comes first.
template <typename C>
void emitinteger(boundedout<C>& o, const directive& s, std::uintmax_t magnitude, bool negative,
                 const integerform& form) {
    // Base 2 is the longest case: a 64-bit value has up to 64 digits.
    char digits[64];
    int nd = 0;
    const char* alphabet = form.upper ? hexdigitsupper : hexdigits;
    // A zero value with precision 0 has no digits at all, so "%.0d" of 0 is empty. Otherwise the
    // do loops yield at least one digit, "0" for zero.
    if (!(s.precision == 0 && magnitude == 0)) {
        // Constant divisors and shifts: a division by a variable base costs far more.
        char rev[64];
        int n = 0;
        if (form.base == 16) {
            do {
                rev[n++] = alphabet[magnitude & 15];
                magnitude >>= 4;
            } while (magnitude != 0);
        } else if (form.base == 8) {
            do {
                rev[n++] = alphabet[magnitude & 7];
                magnitude >>= 3;
            } while (magnitude != 0);
        } else if (form.base == 2) {
            do {
                rev[n++] = alphabet[magnitude & 1];
                magnitude >>= 1;
            } while (magnitude != 0);
        } else if (magnitude <= 0xFFFFFFFFu) {
            // Values that fit 32 bits are divided at that width, which spares the costlier 64-bit
            // division.
            std::uint32_t small = static_cast<std::uint32_t>(magnitude);
            do {
                rev[n++] = alphabet[small % 10];
                small /= 10;
            } while (small != 0);
        } else {
            do {
                rev[n++] = alphabet[magnitude % 10];
                magnitude /= 10;
            } while (magnitude != 0);
        }
        // The loops produce the lowest digit first, so the order is turned round here.
        while (n > 0)
            digits[nd++] = rev[--n];
    }
    std::uint64_t zeros = 0;
    // "%.5d" of 42 has two digits and gets three zeros, giving 00042.
    if (s.precision > nd)
        zeros = static_cast<std::uint64_t>(s.precision - nd);
    // '#' in octal promises a leading zero but adds none where one is already there: "%#o" of 8
    // gives 010, "%#o" of 0 stays 0, and "%#.0o" of 0, which has no digits, gives 0.
    if (form.base == 8 && s.hash && zeros == 0 && (nd == 0 || digits[0] != '0'))
        zeros = 1;
    // Two places are enough because the signed conversions pass no prefix letter, so a sign and a
    // "0x" never meet.
    char prefix[2];
    int np = 0;
    if (form.signedconv) {
        if (negative)
            prefix[np++] = '-';
        else if (s.plus)
            prefix[np++] = '+';
        else if (s.space)
            prefix[np++] = ' ';
    }
    // Judged from the digits because the loops above have shifted or divided magnitude down to
    // zero.
    bool nonzero = nd > 0 && !(nd == 1 && digits[0] == '0');
    if (form.prefixletter != 0 && s.hash && (form.pointer || nonzero)) {
        prefix[np++] = '0';
        prefix[np++] = form.prefixletter;
    }
    std::uint64_t total = static_cast<std::uint64_t>(np) + zeros + static_cast<std::uint64_t>(nd);
    std::uint64_t width = s.width > 0 ? static_cast<std::uint64_t>(s.width) : 0;
    // A precision or the minus flag cancels the zero flag. "%06d" of -42 has a total of 3, so
    // three zeros go in after the sign: -00042. Raising total to the width keeps padded and
    // trailing from adding spaces.
    if (width > total && !s.minus && s.zero && s.precision < 0) {
        zeros += width - total;
        total = width;
    }
    padded(o, s, total);
    o.copy(prefix, static_cast<std::size_t>(np));
    o.fill(C('0'), zeros);
    o.copy(digits, static_cast<std::size_t>(nd));
    trailing(o, s, total);
}

inline const char nulltext[] = "(null)";

// n characters of text of any character type, precision and padding applied by the caller.
template <typename C, typename S>
void emittext(boundedout<C>& o, const directive& s, const S* text, std::size_t length) {
    padded(o, s, length);
    o.copy(text, length);
    trailing(o, s, length);
}

// Narrow text argument.
template <typename C> void emitnarrow(boundedout<C>& o, const directive& s, const char* text) {
    if (text == nullptr)
        text = nulltext;
    // With a precision, strnlen looks at no more than that many bytes, so the text then needs no
    // terminator within them.
    std::size_t length =
        s.precision >= 0 ? strnlen(text, static_cast<std::size_t>(s.precision)) : std::strlen(text);
    emittext(o, s, text, length);
}

// Wide text of `limit` units at most: into narrow output it ends at the first character of 256
// or more.
template <typename C, typename W>
void emitwideunits(boundedout<C>& o, const directive& s, const W* text, std::size_t limit) {
    if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < limit)
        limit = static_cast<std::size_t>(s.precision);
    std::size_t length = 0;
    // The limit is tested before the unit is read, so text cut by a precision needs no terminator
    // either.
    while (length < limit && text[length] != 0) {
        // The cast makes a negative wchar_t a large number, so it ends the text as well.
        if (sizeof(C) == 1 && static_cast<std::uint32_t>(text[length]) >= 256)
            break;
        ++length;
    }
    emittext(o, s, text, length);
}

// Wide text argument, ended by its terminator.
template <typename C> void emitwide(boundedout<C>& o, const directive& s, const wchar_t* text) {
    // The replacement text is narrow, and a precision cuts it too: "%.3ls" of null gives "(nu".
    if (text == nullptr)
        emitnarrow(o, s, nulltext);
    else
        emitwideunits(o, s, text, static_cast<std::size_t>(-1));
}

// The counted text of Windows' "%Z": its length in bytes, the room it has, and its characters.
struct countedtext {
    // Counts bytes for wide text too: 6 means three 16-bit units.
    std::uint16_t length;
    std::uint16_t maximum;
    const void* buffer;
};

// "%Z" writes the length's bytes as narrow text, "%wZ" (or "%lZ") half as many 16-bit units
// as wide text; both NULs and all, as the length says.
template <typename C>
void emitcounted(boundedout<C>& o, const directive& s, const countedtext* text, bool wide) {
    if (text == nullptr || text->buffer == nullptr) {
        emitnarrow(o, s, nulltext);
        return;
    }
    // An odd byte count loses its last byte, 7 giving three units. Halving comes before the
    // precision is applied, so the precision counts units, not bytes.
    std::size_t length = wide ? text->length / 2u : text->length;
    if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < length)
        length = static_cast<std::size_t>(s.precision);
    if (!wide) {
        emittext(o, s, static_cast<const char*>(text->buffer), length);
        return;
    }
    // Read as 16-bit units rather than wchar_t, which is 32 bits wide on some targets.
    const std::uint16_t* units = static_cast<const std::uint16_t*>(text->buffer);
    std::size_t shown = 0;
    while (shown < length && !(sizeof(C) == 1 && units[shown] >= 256))
        ++shown;
    emittext(o, s, units, shown);
}

// A NUL is written like any other character and counts as one; the precision plays no part.
template <typename C> void emitchar(boundedout<C>& o, const directive& s, C c) {
    padded(o, s, 1);
    o.put(c);
    trailing(o, s, 1);
}

template <typename C> void emitfloat(boundedout<C>& o, const directive& s, const floattext& t) {
    std::size_t prefixlength = std::strlen(t.prefix);
    std::uint64_t total =
        (t.sign != 0 ? 1u : 0u) + prefixlength + t.headlength + t.zeros + t.taillength;
    std::uint64_t width = s.width > 0 ? static_cast<std::uint64_t>(s.width) : 0;
    std::uint64_t leadingzeros = 0;
    // Values that are not finite get spaces instead of zeros even under the zero flag.
    if (t.finite && s.zero && !s.minus && width > total)
        leadingzeros = width - total;
    // With leading zeros the sum equals the width, so neither this call nor trailing adds a space.
    padded(o, s, total + leadingzeros);
    if (t.sign != 0)
        o.put(C(t.sign));
    o.copy(t.prefix, prefixlength);
    // These zeros follow the sign and prefix, so that both stay at the front of the number.
    o.fill(C('0'), leadingzeros);
    o.copy(t.head, t.headlength);
    // The zeros between head and tail come as a count and are filled in here, not copied from
    // rendered text.
    o.fill(C('0'), t.zeros);
    o.copy(t.tail, t.taillength);
    trailing(o, s, total + leadingzeros);
}
