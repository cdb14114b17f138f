// The system's own printf-style formatter: one template for narrow and wide output. This file
// walks the format and takes each conversion's arguments; formatemit.h writes the fields.
#include "text/format.h"

#include "text/formatemit.h"

#include <climits>
#include <cstdint>
#include <type_traits>

namespace {

using signedsize = std::make_signed_t<std::size_t>;
using unsignedptrdiff = std::make_unsigned_t<std::ptrdiff_t>;

// ll counts as wide like l and w, so "%lls" reads a wchar_t pointer.
bool iswidetext(lengthmod length) {
    return length == lengthmod::l || length == lengthmod::ll || length == lengthmod::w;
}

bool isnarrowtext(lengthmod length) {
    return length == lengthmod::h || length == lengthmod::hh;
}

// The list comes by reference so that the caller's position moves on with each argument. Types
// narrower than int arrive promoted, so they are read as int and cut back afterwards: 300 under hh
// gives 44.
std::intmax_t signedargument(lengthmod length, va_list& ap) {
    switch (length) {
    case lengthmod::hh:
        return static_cast<signed char>(va_arg(ap, int));
    case lengthmod::h:
        return static_cast<short>(va_arg(ap, int));
    case lengthmod::l:
        return va_arg(ap, long);
    case lengthmod::ll:
    case lengthmod::L:
        return va_arg(ap, long long);
    case lengthmod::i64:
        return va_arg(ap, std::int64_t);
    case lengthmod::j:
        return va_arg(ap, std::intmax_t);
    case lengthmod::z:
        // Read as the unsigned type and then reinterpreted, so a size_t with all bits set prints
        // as -1.
        return static_cast<signedsize>(va_arg(ap, std::size_t));
    case lengthmod::t:
        return va_arg(ap, std::ptrdiff_t);
    // Covers no modifier, i32 and w, all of which take a plain int here.
    default:
        return va_arg(ap, int);
    }
}

// Must take the same argument sizes as signedargument, or the arguments after this one would be
// misread. The cut back to the narrow type drops sign extension: -1 passed under hh gives 255.
std::uintmax_t unsignedargument(lengthmod length, va_list& ap) {
    switch (length) {
    case lengthmod::hh:
        return static_cast<unsigned char>(va_arg(ap, unsigned int));
    case lengthmod::h:
        return static_cast<unsigned short>(va_arg(ap, unsigned int));
    case lengthmod::l:
        return va_arg(ap, unsigned long);
    case lengthmod::ll:
    case lengthmod::L:
        return va_arg(ap, unsigned long long);
    case lengthmod::i64:
        return va_arg(ap, std::uint64_t);
    case lengthmod::j:
        return va_arg(ap, std::uintmax_t);
    case lengthmod::z:
        return va_arg(ap, std::size_t);
    case lengthmod::t:
        return static_cast<unsignedptrdiff>(va_arg(ap, std::ptrdiff_t));
    default:
        return va_arg(ap, unsigned int);
    }
}

// Each floating type renders in a frame of its own, never inlined, so that its buffer is on
// the stack only while a value of that type is printed.
template <typename C>
[[gnu::noinline]] void emitdouble(boundedout<C>& o, const directive& s, char conversion,
                                  double value) {
    char buffer[doubletextroom];
    // Rendering and writing share one expression, so the buffer is still alive while emitfloat
    // reads the result. Width and the zero and minus flags are not passed to renderfloat;
    // emitfloat applies them.
    emitfloat(o, s, renderfloat(value, {conversion, s.plus, s.space, s.hash, s.precision}, buffer));
}

template <typename C>
[[gnu::noinline]] void emitlongdouble(boundedout<C>& o, const directive& s, char conversion,
                                      long double value) {
    char buffer[longdoubletextroom];
    emitfloat(o, s, renderfloat(value, {conversion, s.plus, s.space, s.hash, s.precision}, buffer));
}

// The conversion characters that take arguments (and "%"), as narrow characters; 0 for any
// other character.
template <typename C> char knownconversion(C c) {
    // The comparison is made at the full width of C, before the cast. A wide character such as
    // 0x164, whose low byte is 'd', is therefore not taken for a conversion.
    switch (c) {
    case C('d'):
    case C('i'):
    case C('u'):
    case C('o'):
    case C('x'):
    case C('X'):
    case C('b'):
    case C('B'):
    case C('D'):
    case C('O'):
    case C('U'):
    case C('c'):
    case C('C'):
    case C('s'):
    case C('S'):
    case C('Z'):
    case C('p'):
    case C('n'):
    case C('%'):
    case C('f'):
    case C('F'):
    case C('e'):
    case C('E'):
    case C('g'):
    case C('G'):
    case C('a'):
    case C('A'):
        return static_cast<char>(c);
    default:
        return 0;
    }
}

// Writes one conversion and takes its arguments. Returns false for a conversion character
// that no C library gives an argument to: it is written as it stands by the caller.
template <typename C> bool convert(boundedout<C>& o, directive& s, C conversion, va_list& ap) {
    char conv = knownconversion(conversion);
    // Decided before any star is read, so an unknown conversion takes no argument even when its
    // width or precision is "*".
    if (conv == 0)
        return false;
    // The argument order is fixed by C: width, then precision, then the value. A width of -5
    // becomes a left-aligned 5. INT_MIN is replaced by INT_MAX because its negation does not fit
    // where long has 32 bits.
    if (s.widthstar) {
        int w = va_arg(ap, int);
        if (w < 0) {
            s.minus = true;
            s.width = w == INT_MIN ? static_cast<long>(INT_MAX) : -static_cast<long>(w);
        } else {
            s.width = w;
        }
    }
    if (s.precisionstar) {
        int pr = va_arg(ap, int);
        s.precision = pr < 0 ? -1 : pr;
    }
    switch (conv) {
    // Flags and width have no effect here: "%5%" writes a single percent sign, though any star
    // arguments have been taken by now.
    case '%':
        o.put(C('%'));
        break;
    case 'd':
    case 'i':
    case 'D': {
        std::intmax_t v = signedargument(conv == 'D' ? lengthmod::l : s.length, ap);
        // Negated in the unsigned type, because the lowest value has no positive counterpart in
        // the signed one: for -2^63 the subtraction wraps to 2^63, the right magnitude.
        std::uintmax_t magnitude = v < 0 ? std::uintmax_t(0) - static_cast<std::uintmax_t>(v)
                                         : static_cast<std::uintmax_t>(v);
        emitinteger(o, s, magnitude, v < 0, {10, false, true, false, 0});
        break;
    }
    case 'u':
    case 'U':
    case 'o':
    case 'O':
    case 'x':
    case 'X':
    case 'b':
    case 'B': {
        bool longform = conv == 'U' || conv == 'O';
        std::uintmax_t v = unsignedargument(longform ? lengthmod::l : s.length, ap);
        // u and U come out as 8 here and are set to 10 just below.
        unsigned base = conv == 'x' || conv == 'X' ? 16 : conv == 'b' || conv == 'B' ? 2 : 8;
        if (conv == 'u' || conv == 'U')
            base = 10;
        // Octal gets no letter; emitinteger meets its '#' with a leading zero instead.
        char prefixletter = base == 16 || base == 2 ? conv : 0;
        emitinteger(o, s, v, false, {base, conv == 'X', false, false, prefixletter});
        break;
    }
    case 'p': {
        void* v = va_arg(ap, void*);
        directive ps = s;
        // Without a precision the address is filled with zeros to two digits per byte, so with
        // 8-byte pointers 0x1234 prints as 0000000000001234.
        if (ps.precision < 0)
            ps.precision = static_cast<long>(sizeof(void*) * 2);
        // The pointer flag makes '#' put "0x" before a null address too, where "%#x" of 0 has no
        // prefix.
        emitinteger(o, ps, reinterpret_cast<std::uintptr_t>(v), false,
                    {16, false, false, true, 'x'});
        break;
    }
    case 'n':
        // The count is never stored: a format must not be able to write to memory.
        (void)va_arg(ap, void*);
        break;
    case 'c':
    case 'C': {
        unsigned int v = va_arg(ap, unsigned int);
        // An h or hh modifier overrides even the wide conversion C.
        bool wide = !isnarrowtext(s.length) && (conv == 'C' || iswidetext(s.length));
        if (sizeof(C) == 1 && wide && v >= 256) {
            // A wide character that has no byte of its own writes nothing.
            padded(o, s, 0);
            // A length of 0 leaves the whole width to spaces, so "%5lc" with such a character
            // still gives a field of five.
            trailing(o, s, 0);
        } else if (sizeof(C) == 1 || isnarrowtext(s.length)) {
            // Going through unsigned char keeps bytes from 128 up positive when they are widened
            // to a wide output character.
            emitchar(o, s, static_cast<C>(static_cast<unsigned char>(v)));
        } else {
            emitchar(o, s, static_cast<C>(v));
        }
        break;
    }
    case 's':
    case 'S':
        if (!isnarrowtext(s.length) && (conv == 'S' || iswidetext(s.length)))
            emitwide(o, s, va_arg(ap, const wchar_t*));
        else
            emitnarrow(o, s, va_arg(ap, const char*));
        break;
    case 'Z':
        emitcounted(o, s, va_arg(ap, const countedtext*), iswidetext(s.length));
        break;
    // Only the floating conversions arrive here, since knownconversion has turned away everything
    // without a case above. A new character added there needs its own case, or it would read a
    // double.
    default:
        // glibc reads a long double for L, ll and q alike.
        if (s.length == lengthmod::L || s.length == lengthmod::ll)
            emitlongdouble(o, s, conv, va_arg(ap, long double));
        else
            emitdouble(o, s, conv, va_arg(ap, double));
        break;
    }
    return true;
}

// Works on a copy of args. As a parameter a va_list may have decayed to a pointer and could not
// bind to the va_list reference that convert takes; the local copy can.
template <typename C>
std::uint64_t formatcore(C* out, std::size_t count, const C* format, va_list args) {
    // A null out gets a count of 0, which also keeps the terminator below from being stored.
    boundedout<C> o{out, out == nullptr ? 0 : count, 0};
    va_list ap;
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
        directive s = parsedirective(p);
        // The format ended inside a directive: "%-5" at the end is written as those three
        // characters, and no argument is taken.
        if (*p == 0) {
            o.copy(start, static_cast<std::size_t>(p - start));
            break;
        }
        C conversion = *p++;
        // On refusal the text from the '%' through the conversion character is copied, flags and
        // digits included, so "%5y" appears unchanged.
        if (!convert(o, s, conversion, ap))
            o.copy(start, static_cast<std::size_t>(p - start)); // takes no argument
    }
    va_end(ap);
    // With a count of 4, "abc" gets its terminator, but "abcd" fills the room and gets none. A
    // result equal to or above count tells the caller so.
    if (o.pos < o.count)
        o.out[o.pos] = 0;
    return o.pos;
}

} // namespace

std::uint64_t vtextformat(char* out, std::size_t count, const char* format, va_list args) {
    return formatcore<char>(out, count, format, args);
}

std::uint64_t textformat(char* out, std::size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::uint64_t n = vtextformat(out, count, format, args);
    va_end(args);
    return n;
}

// Both count and the result are in wchar_t units, not bytes.
std::uint64_t vtextformatw(wchar_t* out, std::size_t count, const wchar_t* format, va_list args) {
    return formatcore<wchar_t>(out, count, format, args);
}

std::uint64_t textformatw(wchar_t* out, std::size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::uint64_t n = vtextformatw(out, count, format, args);
    va_end(args);
    return n;
}
