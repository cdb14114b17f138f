// The system's own printf-style formatter: one template for narrow and wide output.
#include "platform/format.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <type_traits>

namespace {

// Writes into a bounded buffer and counts every character, written or not.
template <typename C> struct boundedout {
    // May be null as long as count is 0, since each write is guarded by pos < count.
    C* out;
    // Room in characters, not bytes, with the terminator's place included.
    std::size_t count;
    // Length of the whole text so far. It runs past count when the text is cut, so it is an index
    // into out only while below count.
    std::size_t pos;

    void put(C c) {
        if (pos < count)
            out[pos] = c;
        ++pos;
    }
    void fill(C c, std::size_t n) {
        // Tested before the subtraction, which would wrap once pos has passed count. With count 8,
        // pos 6 and n 5, two characters are written and pos becomes 11.
        if (pos < count) {
            std::size_t room = count - pos;
            std::size_t k = n < room ? n : room;
            for (std::size_t i = 0; i < k; ++i)
                out[pos + i] = c;
        }
        pos += n;
    }
    // Copies n characters of source type S, each taken as its unsigned value.
    template <typename S> void copy(const S* s, std::size_t n) {
        if (pos < count) {
            std::size_t room = count - pos;
            std::size_t k = n < room ? n : room;
            if constexpr (sizeof(S) == sizeof(C)) {
                std::memcpy(out + pos, s, k * sizeof(C));
            } else if constexpr (sizeof(S) == 1) {
                // The step through unsigned char keeps a signed char from being sign-extended:
                // byte E9 becomes 00E9, not FFE9.
                for (std::size_t i = 0; i < k; ++i)
                    out[pos + i] = static_cast<C>(static_cast<unsigned char>(s[i]));
            } else {
                for (std::size_t i = 0; i < k; ++i)
                    out[pos + i] = static_cast<C>(s[i]);
            }
        }
        pos += n;
    }
};

// Selects the type that is read from the argument list. For c and s, l and ll mean wide and h and
// hh mean narrow.
enum class lengthmod { none, hh, h, l, ll, z, j, t };

// One conversion's flags and sizes, started afresh at each percent sign. Width is not negative by
// the time an emitter sees it, as a negative star argument has become minus and a positive width.
struct convspec {
    bool minus = false;
    bool plus = false;
    bool space = false;
    bool hash = false;
    bool zero = false;
    long width = 0;
    long precision = -1; // -1: none given
};

template <typename C> bool isdigitchar(C c) {
    return c >= C('0') && c <= C('9');
}

// Parses a decimal number, saturating at INT_MAX so that no width can overflow.
template <typename C> long parsenumber(const C*& p) {
    // Without any digit the result is 0, so "%.d" has precision 0 and "%d" has width 0.
    long value = 0;
    while (isdigitchar(*p)) {
        // The bound leaves room for one more digit: 214748363 * 10 + 9 is 2147483639, still below
        // INT_MAX even where long has 32 bits. INT_MAX itself fails the test, so further digits
        // leave it unchanged.
        if (value <= (INT_MAX - 9) / 10)
            value = value * 10 + static_cast<long>(*p - C('0'));
        else
            value = INT_MAX;
        ++p;
    }
    return value;
}

// Blanks before the content. Each emitter calls padded and trailing with the same length around
// what it writes, and at most one of the two writes, depending on minus. Width 5 and length 3 give
// two blanks on one side.
template <typename C> void padded(boundedout<C>& o, const convspec& s, std::size_t length) {
    std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    if (width > length && !s.minus)
        o.fill(C(' '), width - length);
}

template <typename C> void trailing(boundedout<C>& o, const convspec& s, std::size_t length) {
    std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    if (width > length && s.minus)
        o.fill(C(' '), width - length);
}

// Builds the digits, then the precision's zeros, then sign or prefix, and only then knows the
// total that the width is compared with. Output order is blanks, prefix, zeros, digits, blanks.
// The caller passes the magnitude without its sign.
template <typename C>
void emitinteger(boundedout<C>& o, const convspec& s, std::uintmax_t magnitude, bool negative,
                 bool signedconv, unsigned base, bool upper, bool pointer) {
    char digits[64];
    int nd = 0;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Precision 0 with value 0 has no digits: "%.0d" of 0 writes only its sign flag and padding.
    if (!(s.precision == 0 && magnitude == 0)) {
        // Constant divisors and shifts: a division by a variable base costs far more.
        char rev[64];
        // The loops yield the lowest digit first, hence the reversal below. They run at least
        // once, so that 0 becomes "0". Octal needs the most room, 22 digits for 64 bits.
        int n = 0;
        if (base == 16) {
            do {
                rev[n++] = alphabet[magnitude & 15];
                magnitude >>= 4;
            } while (magnitude != 0);
        } else if (base == 8) {
            do {
                rev[n++] = alphabet[magnitude & 7];
                magnitude >>= 3;
            } while (magnitude != 0);
        } else if (magnitude <= 0xFFFFFFFFu) {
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
        while (n > 0)
            digits[nd++] = rev[--n];
    }
    std::size_t zeros = 0;
    if (s.precision > nd)
        zeros = static_cast<std::size_t>(s.precision - nd);
    // The octal mark is one leading zero, added only if none is there yet: "%#o" of 8 gives 010,
    // of 0 gives 0, and "%#.3o" of 8 stays 010.
    if (base == 8 && s.hash && zeros == 0 && (nd == 0 || digits[0] != '0'))
        zeros = 1;
    char prefix[2];
    int np = 0;
    if (signedconv) {
        if (negative)
            prefix[np++] = '-';
        else if (s.plus)
            prefix[np++] = '+';
        else if (s.space)
            prefix[np++] = ' ';
    }
    // Zero gets no hex prefix unless it is a pointer: "%#x" of 0 is 0, of 255 is 0xff.
    bool hexprefix =
        base == 16 && s.hash && (pointer || nd > 0) && (pointer || !(nd == 1 && digits[0] == '0'));
    if (hexprefix) {
        prefix[np++] = '0';
        prefix[np++] = upper ? 'X' : 'x';
    }
    std::size_t total = static_cast<std::size_t>(np) + zeros + static_cast<std::size_t>(nd);
    std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    // The zero flag counts only without minus and without a precision. The zeros go between sign
    // and digits: "%+05d" of 42 has total 3, gains two zeros and prints +0042. Total is then the
    // width, so no blanks are added.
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

// Narrow also for wide output, where the copy widens it.
const char nulltext[] = "(null)";

// Narrow text argument.
template <typename C> void emitnarrow(boundedout<C>& o, const convspec& s, const char* text) {
    if (text == nullptr)
        text = nulltext;
    // With a precision at most that many bytes are looked at, so such a text needs no terminator.
    // The precision cuts the null text too: "%.3s" of null gives "(nu".
    std::size_t length =
        s.precision >= 0 ? strnlen(text, static_cast<std::size_t>(s.precision)) : std::strlen(text);
    padded(o, s, length);
    o.copy(text, length);
    trailing(o, s, length);
}

// Wide text argument: into narrow output it ends at the first character of 256 or more.
template <typename C> void emitwide(boundedout<C>& o, const convspec& s, const wchar_t* text) {
    if (text == nullptr) {
        emitnarrow(o, s, nulltext);
        return;
    }
    std::size_t limit =
        s.precision >= 0 ? static_cast<std::size_t>(s.precision) : static_cast<std::size_t>(-1);
    std::size_t length = 0;
    // The limit is tested before the character is read, so a text of exactly precision characters
    // may lack its terminator.
    while (length < limit && text[length] != 0) {
        if (sizeof(C) == 1 && static_cast<std::uint32_t>(text[length]) >= 256)
            break;
        ++length;
    }
    padded(o, s, length);
    o.copy(text, length);
    trailing(o, s, length);
}

// A zero character is written and counted like any other, so the output may hold a zero before its
// end.
template <typename C> void emitchar(boundedout<C>& o, const convspec& s, C c) {
    padded(o, s, 1);
    o.put(c);
    trailing(o, s, 1);
}

// Alternates between copying literal text and handling one conversion: flags, width, precision,
// length modifier, conversion letter, then the arguments. Everything goes through one boundedout,
// so the count stays right after the buffer is full.
template <typename C>
std::size_t formatcore(C* out, std::size_t count, const C* format, va_list args) {
    // A null out gets room 0: the text is only measured.
    boundedout<C> o{out, out == nullptr ? 0 : count, 0};
    va_list ap;
    // Arguments are taken from a copy, so the caller's list is not advanced.
    va_copy(ap, args);
    const C* p = format;
    while (*p != 0) {
        const C* run = p;
        while (*p != 0 && *p != C('%'))
            ++p;
        o.copy(run, static_cast<std::size_t>(p - run));
        if (*p == 0)
            break;
        const C* start = p++;
        convspec s;
        // Flags may come in any order and repeat. A leading 0 is taken here and not as part of the
        // width: "%08x" is the zero flag and width 8.
        for (;; ++p) {
            if (*p == C('-'))
                s.minus = true;
            else if (*p == C('+'))
                s.plus = true;
            else if (*p == C(' '))
                s.space = true;
            else if (*p == C('#'))
                s.hash = true;
            else if (*p == C('0'))
                s.zero = true;
            else
                break;
        }
        // Stars are only noted while parsing, as it is not yet known whether the conversion will
        // take arguments.
        bool widthstar = false;
        bool precisionstar = false;
        if (*p == C('*')) {
            widthstar = true;
            ++p;
        } else {
            s.width = parsenumber(p);
        }
        if (*p == C('.')) {
            ++p;
            if (*p == C('*')) {
                precisionstar = true;
                ++p;
            } else {
                s.precision = parsenumber(p);
            }
        }
        lengthmod len = lengthmod::none;
        if (*p == C('h')) {
            ++p;
            len = lengthmod::h;
            if (*p == C('h')) {
                ++p;
                len = lengthmod::hh;
            }
        } else if (*p == C('l')) {
            ++p;
            len = lengthmod::l;
            if (*p == C('l')) {
                ++p;
                len = lengthmod::ll;
            }
        } else if (*p == C('z')) {
            ++p;
            len = lengthmod::z;
        } else if (*p == C('j')) {
            ++p;
            len = lengthmod::j;
        } else if (*p == C('t')) {
            ++p;
            len = lengthmod::t;
        }
        // May be the format's end, as in "50%"; the unfinished piece is then copied and the loop
        // left without stepping over the terminator.
        C conv = *p;
        bool known = false;
        switch (conv) {
        case C('d'):
        case C('i'):
        case C('u'):
        case C('x'):
        case C('X'):
        case C('o'):
        case C('c'):
        case C('s'):
        case C('p'):
        case C('%'):
            known = true;
            break;
        default:
            break;
        }
        if (!known) {
            // Written as it stands; no argument is taken.
            if (conv == 0) {
                o.copy(start, static_cast<std::size_t>(p - start));
                break;
            }
            ++p;
            o.copy(start, static_cast<std::size_t>(p - start));
            continue;
        }
        ++p;
        // Width, precision and value must be taken in this order, the one in which the caller
        // passed them.
        if (widthstar) {
            int w = va_arg(ap, int);
            if (w < 0) {
                s.minus = true;
                // INT_MIN has no positive counterpart in a 32-bit long, so it becomes INT_MAX.
                s.width = w == INT_MIN ? static_cast<long>(INT_MAX) : -static_cast<long>(w);
            } else {
                s.width = w;
            }
        }
        if (precisionstar) {
            int pr = va_arg(ap, int);
            // A negative star precision counts as none given.
            s.precision = pr < 0 ? -1 : pr;
        }
        switch (conv) {
        case C('%'):
            o.put(C('%'));
            break;
        case C('d'):
        case C('i'): {
            std::intmax_t v;
            // Types narrower than int arrive promoted to int, so they are read as int and cut
            // back: "%hhd" of 255 gives -1. Reading a type of another size would put the following
            // arguments out of step.
            switch (len) {
            case lengthmod::hh:
                v = static_cast<signed char>(va_arg(ap, int));
                break;
            case lengthmod::h:
                v = static_cast<short>(va_arg(ap, int));
                break;
            case lengthmod::l:
                v = va_arg(ap, long);
                break;
            case lengthmod::ll:
                v = va_arg(ap, long long);
                break;
            case lengthmod::z:
                v = static_cast<std::intmax_t>(
                    static_cast<std::make_signed_t<std::size_t>>(va_arg(ap, std::size_t)));
                break;
            case lengthmod::j:
                v = va_arg(ap, std::intmax_t);
                break;
            case lengthmod::t:
                v = va_arg(ap, std::ptrdiff_t);
                break;
            default:
                v = va_arg(ap, int);
                break;
            }
            // Negated as unsigned, since the lowest intmax_t cannot be negated as signed. For -5
            // the cast gives 2^64 - 5, and 0 minus that wraps to 5.
            std::uintmax_t magnitude =
                v < 0 ? static_cast<std::uintmax_t>(0) - static_cast<std::uintmax_t>(v)
                      : static_cast<std::uintmax_t>(v);
            emitinteger(o, s, magnitude, v < 0, true, 10, false, false);
            break;
        }
        case C('u'):
        case C('x'):
        case C('X'):
        case C('o'): {
            std::uintmax_t v;
            switch (len) {
            case lengthmod::hh:
                // The cut drops the sign extension of a promoted negative: "%hhx" of -1 gives ff.
                v = static_cast<unsigned char>(va_arg(ap, unsigned int));
                break;
            case lengthmod::h:
                v = static_cast<unsigned short>(va_arg(ap, unsigned int));
                break;
            case lengthmod::l:
                v = va_arg(ap, unsigned long);
                break;
            case lengthmod::ll:
                v = va_arg(ap, unsigned long long);
                break;
            case lengthmod::z:
                v = va_arg(ap, std::size_t);
                break;
            case lengthmod::j:
                v = va_arg(ap, std::uintmax_t);
                break;
            case lengthmod::t:
                v = static_cast<std::uintmax_t>(
                    static_cast<std::make_unsigned_t<std::ptrdiff_t>>(va_arg(ap, std::ptrdiff_t)));
                break;
            default:
                v = va_arg(ap, unsigned int);
                break;
            }
            unsigned base = conv == C('u') ? 10 : conv == C('o') ? 8 : 16;
            emitinteger(o, s, v, false, false, base, conv == C('X'), false);
            break;
        }
        case C('p'): {
            void* v = va_arg(ap, void*);
            convspec ps = s;
            // Pads to the full pointer size, 8 or 16 digits. As a precision is then set, the zero
            // flag has no effect on pointers.
            if (ps.precision < 0)
                ps.precision = static_cast<long>(sizeof(void*) * 2);
            emitinteger(o, ps, reinterpret_cast<std::uintptr_t>(v), false, false, 16, false, true);
            break;
        }
        case C('c'): {
            unsigned int v = va_arg(ap, unsigned int);
            bool wide = len == lengthmod::l || len == lengthmod::ll;
            bool narrow = len == lengthmod::h || len == lengthmod::hh;
            // Narrow output keeps the low byte of a plain character. Only a wide one of 256 or
            // more is dropped, and its width remains: "%3lc" then gives three blanks.
            if (sizeof(C) == 1) {
                if (wide && v >= 256) {
                    // A wide character that has no byte of its own writes nothing.
                    padded(o, s, 0);
                    trailing(o, s, 0);
                } else {
                    emitchar(o, s, static_cast<C>(static_cast<unsigned char>(v)));
                }
            } else {
                emitchar(o, s,
                         narrow ? static_cast<C>(static_cast<unsigned char>(v))
                                : static_cast<C>(v));
            }
            break;
        }
        case C('s'):
            if (len == lengthmod::l || len == lengthmod::ll)
                emitwide(o, s, va_arg(ap, const wchar_t*));
            else
                emitnarrow(o, s, va_arg(ap, const char*));
            break;
        default:
            break;
        }
    }
    va_end(ap);
    // The terminator needs room of its own and is not counted. With count 4, "abc" gets one at
    // index 3, while "abcd" fills the buffer and has none.
    if (o.pos < o.count)
        o.out[o.pos] = 0;
    return o.pos;
}

} // namespace

// Returns the length of the whole text, even if it was cut: a result below count means that it
// fitted with its terminator. A first call with a null out gives the length to allocate, plus one.
std::size_t vtextformat(char* out, std::size_t count, const char* format, va_list args) {
    return formatcore<char>(out, count, format, args);
}

std::size_t textformat(char* out, std::size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::size_t n = vtextformat(out, count, format, args);
    va_end(args);
    return n;
}

// Count and result are in wchar_t units, not bytes. Here too a plain %s takes a narrow text, and a
// wide one needs %ls.
std::size_t vtextformatw(wchar_t* out, std::size_t count, const wchar_t* format, va_list args) {
    return formatcore<wchar_t>(out, count, format, args);
}

std::size_t textformatw(wchar_t* out, std::size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::size_t n = vtextformatw(out, count, format, args);
    va_end(args);
    return n;
}
