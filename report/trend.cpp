// The trend of the atom tables: each snapshot summed up as it is added, then put in time order
// and turned into counts per table and per shape group.
#include "report/trend.h"

#include <algorithm>
#include <numeric>

namespace deskreport {

namespace {

// Each snapshot is reduced to a table count per slot and a list of group index and count, while
// the keys, examples and pids of the groups are shared by all snapshots. The add overloads fill
// this, giving a group its index the first time it is met; finish then orders the snapshots,
// spreads the sparse counts into full rows and derives growth and rates. The value of an atomtable
// is used directly as an index, so it must stay below the number of entries in alltables. The
// marker absent keeps a missing table apart from one with 0 strings.
constexpr std::size_t absent = static_cast<std::size_t>(-1);
constexpr atomtable alltables[] = {atomtable::local, atomtable::global, atomtable::user};

// Takes exactly count digits off the front. On failure the text is not advanced, but value may
// already hold part of the number.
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
    // The year is made to start in March, so that a leap day comes last and shifts no other month.
    // 1970-01-01 thus counts as year 1969, day 306, and the result is 0.
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is moved down first: January of year 0
    // gives y = -1 and era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11. The fraction gives the days before the month:
    // for April (153 * 1 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the days in 400 Gregorian years, 719468 the days from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

// The form is fixed: each step consumes its part, the first mismatch ends the chain, and text left
// after the Z is refused too.
std::optional<std::int64_t> snapshotseconds(std::string_view time) {
    int year, month, day, hour, minute, second;
    if (!readdigits(time, 4, year) || !readchar(time, '-') || !readdigits(time, 2, month) ||
        !readchar(time, '-') || !readdigits(time, 2, day) || !readchar(time, 'T') ||
        !readdigits(time, 2, hour) || !readchar(time, ':') || !readdigits(time, 2, minute) ||
        !readchar(time, ':') || !readdigits(time, 2, second) || !readchar(time, 'Z') ||
        !time.empty())
        return std::nullopt;
    // Second 60 is let through for leap seconds; 23:59:60 gives the same number as the midnight
    // after it.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    return daysfromcivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second;
}

// The table comes first, so the same shape in two tables makes two groups.
bool trendbuilder::groupkey::operator<(const groupkey& other) const {
    return table != other.table ? table < other.table : shape < other.shape;
}

// Offers the next free index; if the key is known, emplace changes nothing and the old index is
// returned. keys_, examples_ and pids_ must grow together, as one index serves all three.
std::size_t trendbuilder::groupindex(atomtable table, const std::string& shape) {
    auto [at, added] = index_.emplace(groupkey{table, shape}, keys_.size());
    if (added) {
        keys_.push_back(at->first);
        examples_.emplace_back();
        pids_.emplace_back();
    }
    return at->second;
}

snapshotsummary summarizesnapshot(const report& model, atomnames& names, const std::string& source,
                                  std::size_t index) {
    snapshotsummary summary;
    summary.snapshot.source = source;
    summary.snapshot.index = index;
    summary.snapshot.time = model.snapshot.time;
    // An empty or malformed time gives none, and finish then leaves the snapshot at its place.
    summary.snapshot.seconds = snapshotseconds(model.snapshot.time);
    summary.survey = surveytables(model, names);
    return summary;
}

void trendbuilder::add(const report& model, const std::string& source, std::size_t index) {
    add(summarizesnapshot(model, names_, source, index));
}

void trendbuilder::add(snapshotsummary&& summary) {
    const atomsurvey& survey = summary.survey;
    seen snapshot;
    snapshot.snapshot = std::move(summary.snapshot);
    snapshot.tablecounts.assign(std::size(alltables), absent);
    for (const atomtablesummary& t : survey.tables) {
        snapshot.tablecounts[static_cast<std::size_t>(t.table)] = t.strings;
        for (const shapegroup& g : t.groups) {
            std::size_t group = groupindex(t.table, g.shape);
            // The first example that is not empty stays for the whole series.
            if (examples_[group].empty())
                examples_[group] = g.example;
            // A union over all snapshots, kept ascending and without duplicates: {4, 9} and {9, 2}
            // become {2, 4, 9}.
            std::vector<std::uint32_t>& pids = pids_[group];
            pids.insert(pids.end(), g.pids.begin(), g.pids.end());
            std::sort(pids.begin(), pids.end());
            pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
            snapshot.groups.emplace_back(group, g.count);
        }
    }
    // The latest name of every process, to name the pids of the groups.
    for (const processentry& p : survey.processes) {
        auto known = std::find_if(processes_.begin(), processes_.end(),
                                  [&](const processentry& q) { return q.pid == p.pid; });
        if (known == processes_.end())
            processes_.push_back(p);
        else
            known->name = p.name;
    }
    seen_.push_back(std::move(snapshot));
}

trend trendbuilder::finish() {
    // Snapshots with a time are sorted among the places of those with one; the others stay.
    std::vector<std::size_t> timed;
    for (std::size_t i = 0; i < seen_.size(); ++i)
        if (seen_[i].snapshot.seconds)
            timed.push_back(i);
    std::vector<std::size_t> bytime = timed;
    // Stable, so snapshots of the same second keep the order of adding.
    std::stable_sort(bytime.begin(), bytime.end(), [&](std::size_t a, std::size_t b) {
        return *seen_[a].snapshot.seconds < *seen_[b].snapshot.seconds;
    });
    std::vector<std::size_t> order(seen_.size());
    std::iota(order.begin(), order.end(), 0);
    // With times 30, none, 10, timed is {0, 2} and bytime {2, 0}, so order becomes {2, 1, 0}.
    for (std::size_t k = 0; k < timed.size(); ++k)
        order[timed[k]] = bytime[k];

    trend out;
    const std::size_t n = seen_.size();
    for (atomtable table : alltables) {
        trendtable t{table, std::vector<std::size_t>(n, 0)};
        bool present = false;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t count = seen_[order[i]].tablecounts[static_cast<std::size_t>(table)];
            // A table with 0 strings still counts as present; only one that no snapshot has is
            // dropped.
            present |= count != absent;
            t.counts[i] = count == absent ? 0 : count;
        }
        if (present)
            out.tables.push_back(std::move(t));
    }
    // Until the sort below, a group's position here is its index from groupindex, which the counts
    // rely on.
    std::vector<trendgroup> groups(keys_.size());
    for (std::size_t g = 0; g < keys_.size(); ++g) {
        groups[g].table = keys_[g].table;
        groups[g].shape = keys_[g].shape;
        groups[g].example = examples_[g];
        groups[g].counts.assign(n, 0);
        groups[g].pids = pids_[g];
    }
    for (std::size_t i = 0; i < n; ++i) {
        out.snapshots.push_back(seen_[order[i]].snapshot);
        for (auto [group, count] : seen_[order[i]].groups)
            groups[group].counts[i] = count;
    }
    // Strictly later, so that the division by hours below never meets 0.
    if (n > 0 && out.snapshots.front().seconds && out.snapshots.back().seconds &&
        *out.snapshots.back().seconds > *out.snapshots.front().seconds)
        out.hours =
            static_cast<double>(*out.snapshots.back().seconds - *out.snapshots.front().seconds) /
            3600.0;
    for (trendgroup& g : groups) {
        // After an earlier finish the keys remain while seen_ is empty; the counts then have no
        // first or last element to read.
        if (n == 0)
            continue;
        // Both are made signed before subtracting: from 5 to 3 is -2, where unsigned numbers would
        // wrap.
        g.growth = static_cast<long long>(g.counts.back()) - static_cast<long long>(g.counts[0]);
        if (out.hours)
            g.perhour = static_cast<double>(g.growth) / *out.hours;
        // Counts 2, 2, 5 rise; 2, 6, 5 grow by 3 but do not rise.
        g.rising = g.growth > 0 && std::is_sorted(g.counts.begin(), g.counts.end());
    }
    std::stable_sort(groups.begin(), groups.end(), [](const trendgroup& a, const trendgroup& b) {
        if (a.growth != b.growth)
            return a.growth > b.growth;
        return a.table != b.table ? a.table < b.table : a.shape < b.shape;
    });
    out.groups = std::move(groups);
    out.processes = std::move(processes_);
    seen_.clear();
    return out;
}

} // namespace deskreport
