// The trend as text: the counts of each table per snapshot, their growth, when a table would be
// full, and the groups that grew with a sparkline of their counts.
#include "report/trend.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace deskreport {

namespace {

// At most this many points in a sparkline: a day at one a minute is 1,440 counts.
constexpr std::size_t sparkpoints = 48;

// The bars are scaled to the sampled counts of this one line, so they show the shape of a series
// and can't be compared in height between groups.
std::string sparkline(const std::vector<std::size_t>& counts) {
    static const char* const bars[] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                       "\u2585", "\u2586", "\u2587", "\u2588"};
    std::size_t points = std::min(counts.size(), sparkpoints);
    std::vector<std::size_t> sampled;
    // Takes the last count of each of the equal stretches, so the newest is always shown: of 100
    // counts in 48 points the first is number 1, the last number 99, counted from 0. With 48 or
    // fewer, every count is taken.
    for (std::size_t j = 0; j < points; ++j)
        sampled.push_back(counts[(j + 1) * counts.size() / points - 1]);
    // Without samples there is no minimum or maximum to dereference below.
    if (sampled.empty())
        return {};
    auto [low, high] = std::minmax_element(sampled.begin(), sampled.end());
    std::string line;
    for (std::size_t v : sampled) {
        // Level 0 to 7 between the lowest and the highest: 10, 15, 24 give 0, 5 * 7 / 14 = 2 and
        // 7. A flat series would divide by 0 and gets the lowest bar.
        std::size_t level = *high == *low ? 0 : (v - *low) * 7 / (*high - *low);
        line += bars[level];
    }
    return line;
}

// A negative number brings its own sign, and 0 gets none.
std::string signednumber(long long value) {
    return (value > 0 ? "+" : "") + std::to_string(value);
}

// Uses a stream of its own, so the precision and the fixed format do not stick to the caller's
// output.
std::string fixed(double value, int digits) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(digits) << value;
    return text.str();
}

// "about 13.5" below ten, "about 140" above.
std::string about(double value) {
    return value < 10 ? fixed(value, 1) : fixed(std::round(value), 0);
}

std::string snapshotname(const trendsnapshot& s) {
    return printabletext(s.source, codepage::utf8) + "#" + std::to_string(s.index);
}

// Names the first four pids and counts the rest: six pids end in " and 2 more". Without a known
// name the pid stands alone, and an empty list gives empty text, so the group's line simply ends
// there.
std::string processlist(const trend& t, const std::vector<std::uint32_t>& pids) {
    constexpr std::size_t named = 4;
    std::string text;
    for (std::size_t i = 0; i < pids.size() && i < named; ++i) {
        std::string name;
        for (const processentry& p : t.processes)
            if (p.pid == pids[i])
                name = widetext(p.name);
        std::string number = "pid " + std::to_string(pids[i]);
        text += (i ? ", " : "  used by ") +
                (name.empty() ? number : printabletext(name, codepage::utf8) + " (" + number + ")");
    }
    if (pids.size() > named)
        text += " and " + std::to_string(pids.size() - named) + " more";
    return text;
}

} // namespace

// Expects a trend as finish leaves it: one count per snapshot in each table and group, and groups
// sorted by growth. With no snapshots it writes nothing, and everything below may rely on a first
// and a last count.
void writetrend(std::ostream& out, const trend& t, codepage page) {
    const std::size_t n = t.snapshots.size();
    if (n == 0)
        return;
    out << "snapshots: " << n;
    if (t.hours)
        out << ", " << t.snapshots.front().time << " to " << t.snapshots.back().time << " ("
            << fixed(*t.hours, 2) << " hours)";
    out << "\n\n";
    // The width holds for one field only and is set each time, but the alignment sticks, so it is
    // put back to right for the numbers. A full time has 20 characters, which leaves two blanks.
    out << std::left << std::setw(22) << "time" << std::right;
    for (const trendtable& table : t.tables)
        out << std::setw(8) << atomtablename(table.table);
    out << "  snapshot\n";
    for (std::size_t i = 0; i < n; ++i) {
        const trendsnapshot& s = t.snapshots[i];
        out << std::left << std::setw(22) << (s.time.empty() ? "-" : printabletext(s.time, page))
            << std::right;
        for (const trendtable& table : t.tables)
            out << std::setw(8) << table.counts[i];
        out << "  " << snapshotname(s) << '\n';
    }
    out << '\n';
    for (const trendtable& table : t.tables) {
        std::size_t first = table.counts.front(), last = table.counts.back();
        long long growth = static_cast<long long>(last) - static_cast<long long>(first);
        out << atomtablename(table.table) << " atoms: " << first << " -> " << last
            << " string atoms, " << signednumber(growth);
        // The rate per hour where the snapshots have times, else per snapshot.
        std::optional<double> rate;
        const char* unit = "hours";
        // Hours, where given, are above 0, as finish sets them only if the last time is later than
        // the first.
        if (t.hours) {
            rate = static_cast<double>(growth) / *t.hours;
            out << ", " << (*rate > 0 ? "+" : "") << fixed(*rate, 1) << " per hour";
        } else if (n > 1) {
            // There is one step fewer than snapshots: 10 to 16 over three of them is +3.0 per
            // snapshot. A single snapshot has no rate at all.
            rate = static_cast<double>(growth) / static_cast<double>(n - 1);
            unit = "snapshots";
            out << ", " << (*rate > 0 ? "+" : "") << fixed(*rate, 1) << " per snapshot";
        }
        // A table that shrinks or stands still would never fill, so it gets no forecast.
        if (rate && *rate > 0) {
            // Subtracted as doubles, so a count beyond the limit gives a negative number instead
            // of wrapping. With 1000 left and a rate of 50 the forecast is 20.
            double left = static_cast<double>(stringatomlimit) - static_cast<double>(last);
            if (left <= 0)
                out << "; full";
            else
                out << "; full in about " << about(left / *rate) << ' ' << unit << " at this rate";
        }
        out << '\n';
    }
    bool any = false;
    for (const trendgroup& g : t.groups) {
        // The groups come with the largest growth first, so the first one that did not grow ends
        // the list.
        if (g.growth <= 0)
            break;
        if (!any)
            out << "\ngroups that grew:\n";
        any = true;
        out << std::setw(7) << signednumber(g.growth) << "  " << atomtablename(g.table) << "  "
            << printabletext(g.shape, page) << "  " << sparkline(g.counts) << "  "
            << g.counts.front() << " -> " << g.counts.back();
        if (g.perhour)
            out << " (" << (*g.perhour > 0 ? "+" : "") << fixed(*g.perhour, 1) << " per hour)";
        // The example is left out where it would only repeat the shape.
        if (g.example != g.shape)
            out << "  e.g. " << printabletext(g.example, page);
        out << processlist(t, g.pids) << '\n';
    }
    if (!any)
        out << "\nno group grew\n";
}

} // namespace deskreport
