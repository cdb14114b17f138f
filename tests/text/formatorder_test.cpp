// Conversions of every kind mixed in every order: a format of several conversions must give
// what each of them gives alone, joined. A conversion that takes the wrong argument, or the
// wrong size of argument, pairs every later conversion with the wrong one and breaks this.
#include "support/formatted.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

template <typename... A> struct piece {
    const char* format;
    std::tuple<A...> arguments;
};

template <typename... A> piece<A...> conversion(const char* format, A... arguments) {
    return {format, std::make_tuple(arguments...)};
}

template <typename P> std::string alone(const P& p) {
    return std::apply([&](auto... a) { return formatted(p.format, a...); }, p.arguments);
}

// Calls `check` with the pieces in each of their orders.
template <typename F, typename... P> void everyorder(F check, P... pieces);

template <std::size_t K, typename F, typename H, typename... T>
void rotations(F check, H head, T... tail) {
    everyorder([check, head](auto... rest) { check(head, rest...); }, tail...);
    if constexpr (K > 1)
        rotations<K - 1>(check, tail..., head);
}

template <typename F, typename... P> void everyorder(F check, P... pieces) {
    if constexpr (sizeof...(P) == 0)
        check();
    else
        rotations<sizeof...(P)>(check, pieces...);
}

struct mixedtext {
    std::string format, got, want;
};

template <typename... P> mixedtext mix(P... pieces) {
    mixedtext m;
    ((m.format += std::string("[") + pieces.format + "]"), ...);
    ((m.want += "[" + alone(pieces) + "]"), ...);
    auto arguments = std::tuple_cat(pieces.arguments...);
    m.got = std::apply([&](auto... a) { return formatted(m.format.c_str(), a...); }, arguments);
    return m;
}

#ifdef DESKSNAP_LIBC_REFERENCE
template <typename... P> std::string libcmix(const std::string& format, P... pieces) {
    auto arguments = std::tuple_cat(pieces.arguments...);
    return std::apply([&](auto... a) { return libcformatted(format.c_str(), a...); }, arguments);
}
#endif

// Conversions whose results the C library shares: checked against it too on Linux.
TEST(FormatterOrder, StandardConversionsMixInEveryOrder) {
    int orders = 0;
    auto check = [&](auto... pieces) {
        mixedtext m = mix(pieces...);
        EXPECT_EQ(m.got, m.want) << m.format;
#ifdef DESKSNAP_LIBC_REFERENCE
        EXPECT_EQ(m.got, libcmix(m.format, pieces...)) << m.format;
#endif
        ++orders;
    };
    everyorder(check, conversion("%s", "text"), conversion("%d", -42), conversion("%.3f", 3.14159),
               conversion("%Le", 2.5L));
    everyorder(check, conversion("%*.*g", 10, 3, 1e-5), conversion("%lld", 1LL << 40),
               conversion("%c", 'z'), conversion("%#a", -0.75));
    everyorder(check, conversion("%-*s", 5, "ab"), conversion("%+.0e", 12345.0),
               conversion("%hhx", 0x1ff), conversion("%.*Lf", 2, 0.125L),
               conversion("%zu", static_cast<std::size_t>(77)));
    EXPECT_EQ(orders, 24 + 24 + 120);
}

// The dialect's own conversions and the Windows length modifiers, in the same orders.
TEST(FormatterOrder, DialectConversionsMixInEveryOrder) {
    const wchar_t cut[] = {L'a', static_cast<wchar_t>(0x100), L'b', 0};
    int marker = 0;
    auto check = [&](auto... pieces) {
        mixedtext m = mix(pieces...);
        EXPECT_EQ(m.got, m.want) << m.format;
    };
    everyorder(check, conversion("%ls", cut), conversion("%I64u", 0xFFFFFFFFFULL),
               conversion("%S", L"wide"), conversion("%g", 0.5));
    everyorder(check, conversion("%n", &marker), conversion("%C", L'c'), conversion("%I32x", 0xabc),
               conversion("%Lg", 1e-30L));
    everyorder(check, conversion("%p", static_cast<void*>(&marker)), conversion("%Id", -1),
               conversion("%hs", "narrow"), conversion("%e", -0.0));
    EXPECT_EQ(marker, 0);
}

} // namespace
