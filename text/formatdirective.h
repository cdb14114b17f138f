// One directive of a format (a "%" and what follows it): flags, width, precision, length and
// conversion.
#pragma once

#include <climits>

// The length modifiers of C and of the Windows runtime, by the argument type they select.
enum class lengthmod {
    none,
    hh,
    h,
    l,
    ll, // also glibc's q, and L on an integer conversion
    j,
    z, // also glibc's Z and Windows' I
    t,
    L,
    i32, // Windows' I32
    i64, // Windows' I64
    w,   // Windows' w: wide character or text
};

struct directive {
    bool minus = false;
    bool plus = false;
    bool space = false;
    bool hash = false;
    bool zero = false;
    bool widthstar = false;
    bool precisionstar = false;
    long width = 0;
    long precision = -1; // -1: none given
    lengthmod length = lengthmod::none;
};

template <typename C> bool isdigitchar(C c) {
    return c >= C('0') && c <= C('9');
}

// Parses a decimal number, saturating at INT_MAX so that no width can overflow.
template <typename C> long parsenumber(const C*& p) {
    long value = 0;
    while (isdigitchar(*p)) {
        if (value <= (INT_MAX - 9) / 10)
            value = value * 10 + static_cast<long>(*p - C('0'));
        else
            value = INT_MAX;
        ++p;
    }
    return value;
}

template <typename C> bool isintegerconversion(C c) {
    for (const char* q = "diouxXbBDOUn"; *q != 0; ++q)
        if (c == C(*q))
            return true;
    return false;
}

template <typename C> lengthmod parselength(const C*& p) {
    switch (*p) {
    case C('h'):
        ++p;
        if (*p != C('h'))
            return lengthmod::h;
        ++p;
        return lengthmod::hh;
    case C('l'):
        ++p;
        if (*p != C('l'))
            return lengthmod::l;
        ++p;
        return lengthmod::ll;
    case C('q'):
        ++p;
        return lengthmod::ll;
    case C('L'):
        ++p;
        return lengthmod::L;
    case C('j'):
        ++p;
        return lengthmod::j;
    case C('z'):
        ++p;
        return lengthmod::z;
    case C('t'):
        ++p;
        return lengthmod::t;
    case C('Z'):
        // glibc's size_t modifier before an integer conversion; Windows' %Z conversion otherwise.
        if (!isintegerconversion(p[1]))
            return lengthmod::none;
        ++p;
        return lengthmod::z;
    case C('w'):
        ++p;
        return lengthmod::w;
    case C('I'):
        ++p;
        if (p[0] == C('3') && p[1] == C('2')) {
            p += 2;
            return lengthmod::i32;
        }
        if (p[0] == C('6') && p[1] == C('4')) {
            p += 2;
            return lengthmod::i64;
        }
        return lengthmod::z;
    default:
        return lengthmod::none;
    }
}

// Parses what follows a '%' up to the conversion character, which `p` is left on.
template <typename C> directive parsedirective(const C*& p) {
    directive s;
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
        else if (*p == C('\''))
            continue; // POSIX's grouping flag: the C locale, which the system keeps, has none
        else
            break;
    }
    if (*p == C('*')) {
        s.widthstar = true;
        ++p;
    } else {
        s.width = parsenumber(p);
    }
    if (*p == C('.')) {
        ++p;
        if (*p == C('*')) {
            s.precisionstar = true;
            ++p;
        } else {
            s.precision = parsenumber(p);
        }
    }
    s.length = parselength(p);
    return s;
}
