// The trend as text, the answer first: each table's count from the first snapshot to the last,
// its rate, capacity and when it would be full; the groups that grew with a sparkline of their
// counts and who uses them; last the time table, thinned to rows spread over the series.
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

// Draws each sampled count as one of eight bars, scaled between the lowest and highest count
// sampled. The scale is the group's own, so the heights of two lines can't be compared.
std::string sparkline(const std::vector<std::optional<std::size_t>>& counts) {
    static const char* const bars[] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                       "\u2585", "\u2586", "\u2587", "\u2588"};
    std::size_t points = std::min(counts.size(), sparkpoints);
    std::vector<std::optional<std::size_t>> sampled;
    // Each point takes the last count of its share of the series, so the newest count is always
    // drawn. With 96 counts and 48 points the indexes are 1, 3, 5 up to 95; with 48 counts or
    // fewer each one is taken. An empty series gives no points, and the division is not reached.
    for (std::size_t j = 0; j < points; ++j)
        sampled.push_back(counts[(j + 1) * counts.size() / points - 1]);
    std::size_t low = SIZE_MAX, high = 0;
    for (const auto& v : sampled)
        if (v) {
            low = std::min(low, *v);
            high = std::max(high, *v);
        }
    std::string line;
    for (const auto& v : sampled) {
        if (!v) {
            line += ' '; // unknown: the report lacks the table
            continue;
        }
        // Only the highest count reaches level 7, as the division rounds down: between 10 and 24,
        // a count of 17 gives 7 * 7 / 14 = 3. A flat series has no range to divide by and takes
        // the lowest bar.
        std::size_t level = high == low ? 0 : (*v - low) * 7 / (high - low);
        line += bars[level];
    }
    return line;
}

// A negative number brings its own minus sign and zero stays bare, so only a rise needs a sign
// added.
std::string signednumber(long long value) {
    return (value > 0 ? "+" : "") + std::to_string(value);
}

std::string fixed(double value, int digits) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(digits) << value;
    return text.str();
}

std::string signedrate(double rate) {
    // The sign is chosen before rounding, so a slight rise still shows its direction: 0.04 becomes
    // "+0.0".
    return (rate > 0 ? "+" : "") + fixed(rate, 1);
}

std::string snapshotname(const trendsnapshot& s) {
    return printabletext(s.source, codepage::utf8) + "#" + std::to_string(s.index);
}

// "2027-01-04T13:30Z": the nearest minute to a projection's time.
std::string minutetime(std::int64_t seconds) {
    // Half a minute is added and the remainder of the minute taken off: 89 becomes 119 - 59 = 60,
    // and 90 becomes 120. The second modulo keeps the remainder from being negative for times
    // before 1970.
    std::string text = isotime(seconds + 30 - ((seconds + 30) % 60 + 60) % 60);
    return text.substr(0, 16) + "Z";
}

// The rows of the time table: every row, or about `rows` spread evenly, the first and the
// last among them.
std::vector<std::size_t> tablerows(std::size_t n, std::size_t rows) {
    std::vector<std::size_t> out;
    if (rows == 0 || n <= rows) {
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(i);
        return out;
    }
    // More snapshots than rows means a step above 1, so no row comes twice. For 100 snapshots in
    // 20 rows the indexes are 0, 5, 10 and so on to 99. A single row is the last snapshot, which
    // also avoids dividing by zero.
    for (std::size_t k = 0; k < rows; ++k)
        out.push_back(rows == 1 ? n - 1 : k * (n - 1) / (rows - 1));
    return out;
}

void writetable(std::ostream& out, const trend& t, const trendtable& table) {
    const std::size_t n = t.snapshots.size();
    out << atomtablename(table.table) << " atoms: ";
    // The run ends at the last snapshot that has the table, so no count there means there is no
    // run to report on. Past this point both ends of the run are read as present.
    if (!table.counts[table.runlast]) {
        out << "unknown\n";
        return;
    }
    std::size_t from = *table.counts[table.runfirst], to = *table.counts[table.runlast];
    out << from << " -> " << to << " of " << table.capacity << " string atoms, "
        << signednumber(static_cast<long long>(to) - static_cast<long long>(from));
    if (table.perhour)
        out << ", " << signedrate(*table.perhour) << " per hour";
    else if (table.persnapshot)
        out << ", " << signedrate(*table.persnapshot) << " per snapshot";
    std::string projection = projectiontext(table);
    // The projection in time comes first. The one in snapshots stands in for a rising table
    // without it: 300 atoms left at 15 per snapshot is 20 snapshots.
    if (!projection.empty())
        out << "; " << projection;
    else if (table.persnapshot && *table.persnapshot > 0 && !table.full)
        out << "; full in about "
            << std::llround(static_cast<double>(table.capacity - to) / *table.persnapshot)
            << " snapshots at this rate";
    std::size_t missing = static_cast<std::size_t>(
        std::count(table.counts.begin(), table.counts.end(), std::nullopt));
    // Said only when the figures don't cover the whole series. If the fifth of ten snapshots lacks
    // the table, the run is snapshots 6 to 10 and 1 of 10 lacks it.
    if (table.runfirst > 0 || table.runlast + 1 < n)
        out << " (over snapshots " << table.runfirst + 1 << " to " << table.runlast + 1 << "; "
            << missing << " of " << n << " lack the table)";
    out << '\n';
}

} // namespace

std::string projectiontext(const trendtable& table) {
    // Being full is tested first, because a full table also has 0 in `fullinhours` and would
    // otherwise read as still filling.
    if (table.full)
        return table.fullat ? "full since " + minutetime(*table.fullat) : "full";
    if (!table.fullinhours)
        return {};
    std::string text = "full in about " + durationtext(*table.fullinhours);
    if (table.fullat)
        text += ", at " + minutetime(*table.fullat);
    return text;
}

void writetrend(std::ostream& out, const trend& t, codepage page, std::size_t rows) {
    const std::size_t n = t.snapshots.size();
    if (n == 0)
        return;
    out << "snapshots: " << n;
    if (t.hours)
        out << ", " << t.snapshots.front().time << " to " << t.snapshots.back().time << " ("
            << fixed(*t.hours, 2) << " hours)";
    out << "\n\n";
    for (const trendtable& table : t.tables)
        writetable(out, t, table);
    bool any = false;
    for (const trendgroup& g : t.groups) {
        // The groups come with the largest growth first, so the first one that did not grow ends
        // the list.
        if (g.growth <= 0)
            break;
        if (!any)
            out << "\ngroups that grew:\n";
        any = true;
        // The group's table must be among `t.tables`, since its run gives the two ends of the
        // count printed below.
        const trendtable* table = tableof(t, g.table);
        out << std::setw(7) << signednumber(g.growth) << "  " << atomtablename(g.table) << "  "
            << printabletext(g.shape, page) << "  " << sparkline(groupcounts(t, g)) << "  "
            << countat(g, table->runfirst) << " -> " << countat(g, table->runlast);
        if (g.perhour)
            out << " (" << signedrate(*g.perhour) << " per hour)";
        if (g.example != g.shape)
            out << "  e.g. " << printabletext(g.example, page);
        out << usedbytext(g.users, [&](std::uint32_t pid) {
            auto name = t.processnames.find(pid);
            std::string number = "pid " + std::to_string(pid);
            return name == t.processnames.end() || name->second.empty()
                       ? number
                       : printabletext(name->second, codepage::utf8) + " (" + number + ")";
        }) << '\n';
    }
    if (!any)
        out << "\nno group grew\n";
    std::vector<std::size_t> shown = tablerows(n, rows);
    out << '\n';
    if (shown.size() < n)
        out << "time table, " << shown.size() << " of " << n
            << " snapshots spread over the series (--rows all for every one):\n";
    // A width holds for one field only, while left and right alignment last until changed, so the
    // alignment is set back for the numbers.
    out << std::left << std::setw(22) << "time" << std::right;
    for (const trendtable& table : t.tables)
        out << std::setw(8) << atomtablename(table.table);
    out << "  snapshot\n";
    for (std::size_t i : shown) {
        const trendsnapshot& s = t.snapshots[i];
        out << std::left << std::setw(22) << (s.time.empty() ? "-" : printabletext(s.time, page))
            << std::right;
        // A missing count leaves its column blank at full width, so the later columns stay in
        // line.
        for (const trendtable& table : t.tables)
            out << std::setw(8) << (table.counts[i] ? std::to_string(*table.counts[i]) : "");
        out << "  " << snapshotname(s) << '\n';
    }
}

} // namespace deskreport
