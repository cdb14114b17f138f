// The floating conversions: fixed texts that both targets must give (glibc's output), and on
// Linux the same conversions over many values compared with the C library itself.
#include "support/formatted.h"
#include "text/format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

struct fixedcase {
    std::string got;
    std::string want;
    // Without DESKSNAP_LIBC_REFERENCE this is a copy of want, so its check holds trivially and
    // just our own formatter is tested.
    std::string libc;
    // The macro's arguments as source text, printed on a failure to name the call.
    const char* call;
};

#ifdef DESKSNAP_LIBC_REFERENCE
// The arguments are expanded into two calls and one string, so they are evaluated twice and must
// have no side effects. The format is the first of them, and both formatters thereby get the same
// one.
#define CASE(want, ...)                                                                            \
    fixedcase {                                                                                    \
        formatted(__VA_ARGS__), want, libcformatted(__VA_ARGS__), #__VA_ARGS__                     \
    }
#else
// Same shape as above, but want is expanded twice, since there is no C library text to compare
// with.
#define CASE(want, ...)                                                                            \
    fixedcase {                                                                                    \
        formatted(__VA_ARGS__), want, want, #__VA_ARGS__                                           \
    }
#endif

// Taking the array by reference lets the compiler deduce N, so a table can grow without a count to
// maintain.
template <std::size_t N> void expectfixed(const fixedcase (&cases)[N]) {
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.call;
        // Checks the table itself: if this fails, the expected text is at issue, whatever our
        // formatter gave.
        EXPECT_EQ(c.libc, c.want) << "the expected text is not the C library's: " << c.call;
    }
}

// Rounding works on the exact binary value. 0.125 is a true tie at two places and goes to the even
// digit, 0.12, while 0.375 goes to 0.38. 1.005 is stored slightly below its decimal text and gives
// 1.00, with no tie involved.
TEST(FormatterFloating, ConversionsGiveTheCLibrarysTexts) {
    // For %a of a double the leading digit may become 2: 1.96875 is 0x1.f8, a tie at one hex
    // digit, and f is odd, so it rounds up to 0x2.0p+0 without a new exponent. %g turns to the
    // exponent form when the exponent reaches the precision, so 100000 stays plain and 1000000
    // becomes 1e+06. Infinities and NaNs ignore the zero flag and are padded with blanks.
    const fixedcase cases[] = {
        CASE("0.000000", "%f", 0.0),
        CASE("-0.000000", "%f", -0.0),
        CASE("1.000000", "%f", 1.0),
        CASE("-1.500000", "%f", -1.5),
        CASE("0", "%.0f", 0.5),
        CASE("2", "%.0f", 1.5),
        CASE("2", "%.0f", 2.5),
        CASE("0.12", "%.2f", 0.125),
        CASE("0.38", "%.2f", 0.375),
        CASE("1.00", "%.2f", 1.005),
        CASE("9.999999", "%.6f", 9.9999995),
        CASE("9.9999995", "%.7f", 9.9999995),
        CASE("1000000000000000000000.000000", "%f", 1e21),
        CASE("123456789.000", "%.3f", 123456789.0),
        CASE("1797693134862315708145274237317043567980705675258449965989174768031572607800285387605"
             "8955863276687817154045895351438246423432132688946418276846754670353751698604991057655"
             "1282076245490090389328944075868508455133942304583236903222948165808559332123348274797"
             "826204144723168738177180919299881250404026184124858368.000000",
             "%f", DBL_MAX),
        CASE("0.000", "%.3f", DBL_MIN),
        CASE("0", "%.0f", 4.9e-324),
        CASE("3.", "%#.0f", 3.0),
        CASE("     3.142|", "%10.3f|", 3.14159),
        CASE("3.142     |", "%-10.3f|", 3.14159),
        CASE("+2.000000", "%+f", 2.0),
        CASE(" 2.000000", "% f", 2.0),
        CASE("-000003.14", "%010.2f", -3.14159),
        CASE("+000003.14", "%+010.2f", 3.14159),
        CASE("3.14      |", "%-010.2f|", 3.14159),
        CASE("1000000000000000052504760255204420248704468581108159154915854115511802457988908195786"
             "3713750804478640437044438328838781769425232353604305756447921847867069828483872009265"
             "7580373783023379478809005936895323497079994508111903896764088007465274278014249457925"
             "8788820056842838115669472196386865459400540160.000000",
             "%F", 1e300),
        CASE("0.000000e+00", "%e", 0.0),
        CASE("-0.000000e+00", "%e", -0.0),
        CASE("1.000000e+00", "%e", 1.0),
        CASE("2e+00", "%.0e", 2.5),
        CASE("4e+00", "%.0e", 3.5),
        CASE("3.e+00", "%#.0e", 3.0),
        CASE("1.234568E+05", "%E", 123456.789),
        CASE("9.999e+00", "%.3e", 9.9995),
        CASE("9.999e+00", "%.3e", 9.9994),
        CASE("1.797693e+308", "%e", DBL_MAX),
        CASE("2.225074e-308", "%e", DBL_MIN),
        CASE("4.940656e-324", "%e", 4.9e-324),
        CASE("1.00000000000000005551e-01", "%.20e", 0.1),
        CASE(" -1.0000e-10|", "%12.4e|", -1e-10),
        CASE("0", "%g", 0.0),
        CASE("-0", "%g", -0.0),
        CASE("100000", "%g", 100000.0),
        CASE("1e+06", "%g", 1000000.0),
        CASE("0.0001", "%g", 0.0001),
        CASE("1e-05", "%g", 0.00001),
        CASE("1.23457e+08", "%g", 123456789.0),
        CASE("10", "%g", 9.9999995),
        CASE("0", "%.0g", 0.0),
        CASE("2e+01", "%.0g", 25.0),
        CASE("0.9", "%.1g", 0.95),
        CASE("1.00000", "%#g", 1.0),
        CASE("0.00000", "%#g", 0.0),
        CASE("0.", "%#.0g", 0.0),
        CASE("1.00e+05", "%#.3g", 100000.0),
        CASE("1.000000000e-05", "%#.10g", 1e-5),
        CASE("1E-10", "%G", 1e-10),
        CASE("1E+100", "%G", 1e100),
        CASE("0.10000000000000001", "%.17g", 0.1),
        CASE("1.79769e+308", "%g", DBL_MAX),
        CASE("4.94066e-324", "%g", 4.9e-324),
        CASE("+1.5| 1.5", "%+.3g|% .3g", 1.5, 1.5),
        CASE("+1.000000e+00|  +1.5|+0x1p+1", "% +e|%+ 6.2g|% +a", 1.0, 1.5, 2.0),
        CASE("0x0p+0", "%a", 0.0),
        CASE("-0x0p+0", "%a", -0.0),
        CASE("0x1p+0", "%a", 1.0),
        CASE("0x1.999999999999ap-4", "%a", 0.1),
        CASE("0X1.FFP+7", "%A", 255.5),
        CASE("0x2p+0", "%.0a", 1.5),
        CASE("0x1p+1", "%.0a", 2.5),
        CASE("0x2.0p+0", "%.1a", 1.96875),
        CASE("0x2.000p+0", "%.3a", 1.99999999),
        CASE("0x1.p+0", "%#a", 1.0),
        CASE("0x1.p+0", "%#.0a", 1.0),
        CASE("0x1.fffffffffffffp+1023", "%a", DBL_MAX),
        CASE("0x1p-1022", "%a", DBL_MIN),
        CASE("0x0.0000000000001p-1022", "%a", 4.9e-324),
        CASE("0x0.0p-1022", "%.1a", 4.9e-324),
        CASE("0x1.00000000000000000000p+0", "%.20a", 1.0),
        CASE("-0x000001p+0|", "%012a|", -1.0),
        CASE("0x1p+0      |", "%-12a|", 1.0),
        CASE("inf|INF", "%f|%F", INFINITY, INFINITY),
        CASE("-inf|-INF", "%e|%E", -INFINITY, -INFINITY),
        CASE("nan|NAN", "%g|%G", NAN, NAN),
        CASE("-nan|-NAN", "%a|%A", -NAN, -NAN),
        CASE("  inf|inf  |+inf| inf", "%05f|%-5f|%+f|% f", INFINITY, INFINITY, INFINITY, INFINITY),
        CASE("       nan|nan", "%#010.3e|%#.3a", NAN, NAN),
        CASE("2.500000|2.5", "%lf|%lg", 2.5, 2.5),
        CASE("     3.14|2.5e+00     |", "%*.*f|%-*.*e|", 9, 2, 3.14159, 12, 1, 2.5),
        CASE("0.500000|0.5     ", "%.*f|%*g", -1, 0.5, -8, 0.5),
        CASE("0.1000000000000000055511151", "%.25f", 0.1),
        CASE("1.0000000000000000000000000000000000000000e+00", "%.40e", 1.0),
    };
    expectfixed(cases);
}

TEST(FormatterFloating, LongDoubleConversionsGiveTheCLibrarysTexts) {
    // The expected texts need the full 64-bit significand, so the test is skipped where arithmetic
    // on long double is less exact.
    if (!longdoublesareexact())
        GTEST_SKIP() << "long double is computed with 64 bits of precision here (valgrind)";
    // The leading hex digit holds four bits here, so 1.0 prints as 0x8p-3. Rounding 15.5 (0xf.8)
    // to no hex digits carries past f, and unlike the double case the result is rescaled, to
    // 0x1p+4. 4e-4951 prints as 3.6452e-4951 because the nearest value the type can hold is its
    // smallest one.
    const fixedcase cases[] = {
        CASE("1.000000", "%Lf", 1.0L),
        CASE("0.100000000000000000001355252716", "%.30Lf", 0.1L),
        CASE("-2.500000e+00", "%Le", -2.5L),
        CASE("1e+4000", "%Lg", 1e4000L),
        CASE("0x8p-3", "%La", 1.0L),
        CASE("0xc.ccccccccccccccdp-7", "%La", 0.1L),
        CASE("0x1p+4", "%.0La", 15.5L),
        CASE("0x1.0p+4", "%.1La", 15.96875L),
        CASE("0XF.FFFFFFFFFFFFFFFP+16380", "%LA", LDBL_MAX),
        CASE("0x8p-16385", "%La", LDBL_MIN),
        CASE("-inf|INF", "%Lf|%LF", -(long double)INFINITY, (long double)INFINITY),
        CASE("nan|-nan", "%Lg|%Le", (long double)NAN, -(long double)NAN),
        CASE("2.500000", "%llf", 2.5L),
        CASE("2.001", "%.3Lf", 2.0005L),
        CASE("3.6452e-4951", "%Lg", 4e-4951L),
        CASE("    3.1416|+3.14e+00 |", "%10.4Lf|%-+10.2Le|", 3.14159L, 3.14159L),
    };
    // The infinities and NaNs in the table are cast because %L reads a long double from the
    // argument list; without the cast a double would be passed.
    expectfixed(cases);
}

// "%#g" keeps its trailing zeros also when rounding carries into a new leading digit. glibc
// drops them in that one case ("1.e+06"); the C standard, msvcrt and musl write them.
TEST(FormatterFloating, HashGKeepsItsZerosWhenRoundingCarries) {
    // 999999.5 is a tie at six digits and rounds to 1000000. Its exponent is now 6, equal to the
    // precision, so the exponent form is chosen after rounding and not before.
    EXPECT_EQ(formatted("%#g", 999999.5), "1.00000e+06");
    EXPECT_EQ(formatted("%#.3g", 999.5), "1.00e+03");
    // The long double conversion must make the same choice as the double one above.
    EXPECT_EQ(formatted("%#.3Lg", 999.5L), "1.00e+03");
    // This carry stays in the plain form: 99.95 becomes 100, whose exponent 2 is still below the
    // precision 3. No decimals are left, but # keeps the point.
    EXPECT_EQ(formatted("%#.3g", 99.95), "100.");
    // One significant digit leaves nothing after the point, so there are no zeros to keep, just
    // the point itself.
    EXPECT_EQ(formatted("%#.1g", 9.5), "1.e+01");
}

TEST(FormatterFloating, PrecisionBeyondTheLastDigitIsCountedAsZeros) {
    // One digit, the point and INT_MAX zeros: counted without being produced.
    EXPECT_EQ(textformat(nullptr, 0, "%.2147483647f", 1.0), 2u + 2147483647u);
    // The last 4 are the exponent text e+00. The sums are unsigned because 2 + 2147483647 would
    // overflow an int.
    EXPECT_EQ(textformat(nullptr, 0, "%.2147483647e", 1.0), 2u + 2147483647u + 4u);
    // For %g the precision counts significant digits, and the 1 is one of them, which leaves
    // 2147483646 zeros after it.
    EXPECT_EQ(textformat(nullptr, 0, "%#.2147483647g", 1.0), 2u + 2147483646u);
    // 4 for "0x1." in front and 3 for "p+0" behind the zeros.
    EXPECT_EQ(textformat(nullptr, 0, "%.2147483647a", 1.0), 4u + 2147483647u + 3u);
    EXPECT_EQ(textformat(nullptr, 0, "%.2147483647Lf", 1.0L), 2u + 2147483647u);
    // The smallest subnormal has 1074 fraction digits; the 26 asked beyond them are zeros.
    std::string longest = formatted("%.1100f", 4.9e-324);
    // "0." and 1100 decimals. An assertion, because the substr calls below throw if the text is
    // too short.
    ASSERT_EQ(longest.size(), 1102u);
    EXPECT_EQ(longest.substr(0, 6), "0.0000");
    // The decimals start at index 2, so the 1074th stands at index 1075 and these are the last 20
    // digits that are not filler.
    EXPECT_EQ(longest.substr(1056, 20), "19718265533447265625");
    EXPECT_EQ(longest.substr(1076), std::string(26, '0'));
    // The double nearest to 0.1 has an exact decimal expansion of a few dozen digits, so nearly
    // all of these 3000 places are counted zeros.
    std::string scientific = formatted("%.3000e", 0.1);
    // 1 digit, the point, 3000 decimals and the 4 characters of e-01.
    ASSERT_EQ(scientific.size(), 3006u);
    // The exponent begins at index 3002, so the zeros must reach right up to it: 12 of them from
    // index 2990.
    EXPECT_EQ(scientific.substr(2990), std::string(12, '0') + "e-01");
    EXPECT_EQ(formatted("%.30a", 1.0), "0x1." + std::string(30, '0') + "p+0");
    // The 0 before the point is not a significant digit: the 5 is the first of the 40, and 39
    // zeros follow.
    EXPECT_EQ(formatted("%#.40g", 0.5), "0.5" + std::string(39, '0'));
    // Without # the trailing zeros are dropped, however large the precision is.
    EXPECT_EQ(formatted("%.40g", 0.5), "0.5");
}

#ifdef DESKSNAP_LIBC_REFERENCE
// Every pairing of these formats and values against glibc.
TEST(FormatterFloating, MatchesTheCLibraryOverFormatsAndValues) {
    // Each format takes exactly one double. None may hold a star or an L, since the loop below
    // passes a single value and nothing else. The precisions range from none, through ones that
    // round, to 60, which is more than many of the values need.
    const char* const formats[] = {
        "%f",    "%.0f",  "%.1f", "%.3f",  "%.17f",     "%#.0f", "%015.3f", "%-+12.4f|",
        "% .2f", "%F",    "%e",   "%.0e",  "%.3e",      "%#.0e", "%+E",     "%-14.2e|",
        "%g",    "%.0g",  "%.1g", "%.3g",  "%.17g",     "%#g",   "%#.3g",   "%#.0g",
        "%G",    "%012g", "%a",   "%.0a",  "%.1a",      "%.5a",  "%.13a",   "%.15a",
        "%#a",   "%#.0a", "%A",   "%020a", "%-+20.3a|", "%.60f", "%.60e",   "%.60g"};
    // Includes both zeros and both NaNs for the sign, decimal ties such as 0.5 and 2.5, and
    // subnormals such as DBL_MIN / 3. 0x1.08, 0x1.18 and 0x1.28 are ties at one hex digit: they go
    // to 0x1.0, 0x1.2 and 0x1.2, each time to the even digit.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             1.5,
                             2.5,
                             0.125,
                             0.375,
                             1.005,
                             0.1,
                             0.2,
                             0.3,
                             1.0 / 3,
                             2.0 / 3,
                             9.9999995,
                             9.5,
                             99.5,
                             0.95,
                             0.05,
                             1e-5,
                             1e-4,
                             123456.0,

                             1e15,
                             1e16,
                             1e17,
                             1e21,
                             1e22,
                             1e100,
                             1e300,
                             1e-300,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             DBL_MIN / 3,
                             4.9e-324,
                             1.96875,
                             0x1.fffffffffffffp0,
                             0x1.08p0,
                             0x1.18p0,
                             0x1.28p0,
                             3.14159265358979,
                             -2.718281828,
                             65536.0,
                             INFINITY,
                             -INFINITY,
                             NAN,
                             -NAN};
    // Both calls get the format as a variable, so the compiler cannot match it against the
    // argument; a new entry has to be checked by hand.
    for (const char* format : formats)
        for (double value : values)
            EXPECT_EQ(formatted(format, value), libcformatted(format, value))
                << format << " of " << value;
}

TEST(FormatterFloating, MatchesTheCLibraryForLongDouble) {
    if (!longdoublesareexact())
        GTEST_SKIP() << "long double is computed with 64 bits of precision here (valgrind)";
    // Each entry needs its L: without it the formatter would read a double where a long double was
    // passed.
    const char* const formats[] = {"%Lf",    "%.0Lf",  "%.20Lf", "%#.0Lf",   "%Le",
                                   "%.0Le",  "%.25Le", "%Lg",    "%.0Lg",    "%.21Lg",
                                   "%#Lg",   "%La",    "%.0La",  "%.3La",    "%.15La",
                                   "%.17La", "%#La",   "%LA",    "%030.4La", "%-+14Lg|"};
    // 1e4000 and 1e-4000 lie outside the range of double, so a path that went through double would
    // lose them. LDBL_MIN / 7 and LDBL_TRUE_MIN are subnormal, and the long row of nines carries
    // into a new digit when rounded.
    const long double values[] = {0.0L,
                                  -0.0L,
                                  1.0L,
                                  0.1L,
                                  2.5L,
                                  15.5L,
                                  15.96875L,
                                  1.0L / 3,
                                  1e4000L,
                                  1e-4000L,
                                  LDBL_MAX,
                                  LDBL_MIN,
                                  LDBL_MIN / 7,
                                  LDBL_TRUE_MIN,
                                  123456789.125L,
                                  -9.99999999999999999995L,
                                  (long double)INFINITY,
                                  (long double)NAN};
    // The value in the message is converted to double, so 1e-4000 shows there as 0; the two
    // compared texts say more about which value failed.
    for (const char* format : formats)
        for (long double value : values)
            EXPECT_EQ(formatted(format, value), libcformatted(format, value))
                << format << " of " << static_cast<double>(value);
}
#endif

} // namespace
