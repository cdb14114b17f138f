// The times of a trend: the snapshots' UTC times in seconds and back, and a span of hours in
// the unit that fits.
#include "report/trend.h"

#include <cmath>
#include <cstdio>

namespace deskreport {

namespace {

// Converts between the fixed UTC form of a snapshot's time and seconds since 1970, and words a
// span of hours. Reading takes the text apart from the front with two small readers that drop what
// they have matched, then counts days from the date; writing splits the seconds into days and a
// rest and goes the opposite way. Both date conversions count years from March in eras of 400
// years, so they must stay exact inverses of each other.
bool readdigits(std::string_view& text, std::size_t count, int& value) {
    if (text.size() < count)
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(count);
    return true;
}

bool readchar(std::string_view& text, char c) {
    if (text.empty() || text[0] != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysfromcivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year. For 1970-01-01 that gives year 1969, era 4, year 369 of the era and day 306,
    // which add up to day 719468, the offset taken off at the end.
    y -= m <= 2;
    // Division rounds toward zero, so a negative year is moved down first: year -1 belongs to era
    // -1 as its year 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The date of a day counted from 1970-01-01, in the proleptic Gregorian calendar.
void civilfromdays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365, so the last day of a leap year doesn't
    // spill into the next one.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Months 0 to 9 are March to December, and 10 and 11 are January and February, for which the
    // next line adds back the year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

std::string rounded(double value) {
    char text[32];
    if (value < 10)
        std::snprintf(text, sizeof text, "%.1f", value);
    else
        std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

} // namespace

std::optional<std::int64_t> snapshotseconds(std::string_view time) {
    int year, month, day, hour, minute, second;
    // The readers run from left to right and stop at the first mismatch. Text left over after the
    // Z is refused too, so fractions of a second or an offset give none.
    if (!readdigits(time, 4, year) || !readchar(time, '-') || !readdigits(time, 2, month) ||
        !readchar(time, '-') || !readdigits(time, 2, day) || !readchar(time, 'T') ||
        !readdigits(time, 2, hour) || !readchar(time, ':') || !readdigits(time, 2, minute) ||
        !readchar(time, ':') || !readdigits(time, 2, second) || !readchar(time, 'Z') ||
        !time.empty())
        return std::nullopt;
    // A second of 60 is let through for leap seconds and counts as the first second of the next
    // minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    return daysfromcivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second;
}

std::string isotime(std::int64_t seconds) {
    // Rounds down for times before 1970 as well, so the rest of the day is never negative: -1 is
    // day -1 with 86399 seconds, which is 1969-12-31T23:59:59Z.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    std::int64_t rest = seconds - days * 86400;
    std::int64_t year;
    unsigned month, day;
    civilfromdays(days, year, month, day);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<long long>(year), month, day, static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return text;
}

std::string durationtext(double hours) {
    if (hours * 60 < 1)
        return "less than a minute";
    if (hours < 1)
        return std::to_string(static_cast<long long>(std::lround(hours * 60))) + " min";
    // Hours are kept up to two days, so the text never says less than 2 days: 47 gives "47 hours"
    // and 60 gives "2.5 days".
    if (hours < 48)
        return rounded(hours) + " hours";
    return rounded(hours / 24) + " days";
}

} // namespace deskreport
