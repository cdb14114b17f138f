// The trend of the atom tables: each snapshot summed up as it is added, its groups' counts kept
// as changes from the snapshot before; then put in time order, and each table's rate and
// projection worked out over its last run of snapshots.
#include "report/trend.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace deskreport {

namespace {

// `finish` builds the tables in this order, so it is also their order in the finished trend.
constexpr atomtable alltables[] = {atomtable::local, atomtable::global, atomtable::user};

// The counts of a group in the order of adding, spread to one per snapshot and put in time
// order (`order[i]` is the adding place of the i-th snapshot), then taken back to changes.
std::vector<countchange> reorder(const std::vector<countchange>& changes,
                                 const std::vector<std::size_t>& order) {
    // `changes` must be sorted by `at`, since one pass spreads them. With changes 5 at 0 and 9 at
    // 2, `byadding` becomes 5, 5, 9; under the order 2, 0, 1 that reads 9, 5, 5 and goes back to
    // the changes 9 at 0 and 5 at 1.
    std::vector<std::size_t> byadding(order.size(), 0);
    std::size_t next = 0, count = 0;
    for (std::size_t a = 0; a < byadding.size(); ++a) {
        while (next < changes.size() && changes[next].at == a)
            count = changes[next++].count;
        byadding[a] = count;
    }
    std::vector<countchange> out;
    // Starting from 0 means that leading zeros yield no change, which agrees with `countat` giving
    // 0 before the first entry.
    count = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (byadding[order[i]] != count)
            out.push_back({i, count = byadding[order[i]]});
    return out;
}

// The rate and projection of a table over its last run.
void project(trendtable& table, const std::vector<trendsnapshot>& snapshots) {
    // `last` is one past the last snapshot that has a count, and `first` then walks back to the
    // nearest gap. For counts none, 3, none, 5, 6, none, the run is places 3 to 4; the 3 before
    // the gap plays no part.
    std::size_t last = table.counts.size();
    while (last > 0 && !table.counts[last - 1])
        --last;
    if (last == 0)
        return;
    std::size_t first = last - 1;
    while (first > 0 && table.counts[first - 1])
        --first;
    table.runfirst = first;
    table.runlast = last - 1;
    const std::size_t from = *table.counts[first], to = *table.counts[last - 1];
    // Converted before subtracting: the counts are unsigned, so a shrinking table would otherwise
    // wrap to a huge number instead of giving a negative growth.
    const double growth = static_cast<double>(to) - static_cast<double>(from);
    const auto& start = snapshots[first].seconds;
    const auto& end = snapshots[last - 1].seconds;
    // A rate per hour needs times at both ends and a later end, which also rules out a division by
    // zero. From 100 to 130 in 1800 seconds is 60 per hour. Failing that, a run of several
    // snapshots gets a rate per step, and a single snapshot gets neither.
    if (start && end && *end > *start)
        table.perhour = growth * 3600.0 / static_cast<double>(*end - *start);
    else if (last - 1 > first)
        table.persnapshot = growth / static_cast<double>(last - 1 - first);
    table.full = to >= table.capacity;
    if (table.full) {
        // Full since the first snapshot of the run that was full, and full at its time.
        std::size_t since = last - 1;
        // Goes back only through the unbroken full stretch at the end. With capacity 100 and
        // counts 100, 95, 100, 100, the table counts as full since the third snapshot, not the
        // first.
        while (since > first && *table.counts[since - 1] >= table.capacity)
            --since;
        table.fullinhours = 0.0;
        table.fullat = snapshots[since].seconds;
    } else if (table.perhour && *table.perhour > 0) {
        // The table is not full in this branch, so `capacity - to` cannot wrap. With 600 places
        // left at 60 per hour this gives 10 hours, and the time is set 36000 seconds after the end
        // of the run.
        table.fullinhours = static_cast<double>(table.capacity - to) / *table.perhour;
        if (end)
            table.fullat =
                *end + static_cast<std::int64_t>(std::llround(*table.fullinhours * 3600));
    }
}

} // namespace

// Finds the first change after `i` and takes the one before it. With changes 5 at 0 and 7 at 3,
// place 2 gives 5 and place 3 gives 7; a place before the first change gives 0.
std::size_t countat(const trendgroup& g, std::size_t i) {
    auto after = std::upper_bound(g.counts.begin(), g.counts.end(), i,
                                  [](std::size_t at, const countchange& c) { return at < c.at; });
    return after == g.counts.begin() ? 0 : std::prev(after)->count;
}

// Gives null for a table that had no count in any snapshot, since `finish` leaves it out. The
// pointer leads into `t.tables` and lasts only while that list is unchanged.
const trendtable* tableof(const trend& t, atomtable table) {
    for (const trendtable& each : t.tables)
        if (each.table == table)
            return &each;
    return nullptr;
}

std::vector<std::optional<std::size_t>> groupcounts(const trend& t, const trendgroup& g) {
    const trendtable* table = tableof(t, g.table);
    std::vector<std::optional<std::size_t>> out(t.snapshots.size());
    std::size_t next = 0, count = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Changes are applied even at snapshots where the table has no count, so the running count
        // stays right for later ones. Such snapshots keep an empty value, which sets "not known"
        // apart from a count of 0.
        while (next < g.counts.size() && g.counts[next].at == i)
            count = g.counts[next++].count;
        if (table != nullptr && table->counts[i])
            out[i] = count;
    }
    return out;
}

bool trendbuilder::groupkey::operator<(const groupkey& other) const {
    return table != other.table ? table < other.table : shape < other.shape;
}

std::size_t trendbuilder::groupindex(atomtable table, const std::string& shape) {
    // The size is the place that the push below will fill, so the key and its group agree. For a
    // known key `emplace` changes nothing and returns the old place.
    auto [at, added] = index_.emplace(groupkey{table, shape}, groups_.size());
    if (added)
        groups_.push_back({at->first, {}, {}, {}});
    return at->second;
}

namespace {

trendsnapshot snapshotof(const report& model, const std::string& source, std::size_t index) {
    trendsnapshot snapshot;
    snapshot.source = source;
    snapshot.index = index;
    snapshot.time = model.snapshot.time;
    snapshot.seconds = snapshotseconds(model.snapshot.time);
    if (model.snapshot.hashost)
        snapshot.host = widetext(model.snapshot.host);
    return snapshot;
}

} // namespace

// Touches no state of a builder; the result holds all that `trendbuilder::add` needs. The overload
// below differs only in taking its survey from an `atomcollector`.
snapshotsummary summarizesnapshot(const report& model, atomnames& names, const std::string& source,
                                  std::size_t index) {
    return {snapshotof(model, source, index), surveytables(model, names)};
}

snapshotsummary summarizesnapshot(const report& model, atomcollector& atoms,
                                  const std::string& source, std::size_t index) {
    return {snapshotof(model, source, index), atoms.survey(model)};
}

void trendbuilder::add(const report& model, const std::string& source, std::size_t index) {
    add(summarizesnapshot(model, atomnames_, source, index));
}

void trendbuilder::add(snapshotsummary&& summary) {
    const atomsurvey& survey = summary.survey;
    // The place by order of adding, which the changes below record; `finish` turns it into a place
    // in time.
    const std::size_t at = seen_.size();
    seen snapshot;
    snapshot.snapshot = std::move(summary.snapshot);
    // The names of this snapshot's processes, for the users of its groups.
    std::unordered_map<std::uint32_t, const processentry*> processes;
    // The pointers lead into `survey`, which lives for the whole call. If a pid is listed twice,
    // the first entry stays.
    for (const processentry& p : survey.processes)
        processes.emplace(p.pid, &p);
    std::vector<std::pair<std::size_t, std::size_t>> now;
    for (const atomtablesummary& t : survey.tables) {
        snapshot.tablecounts[static_cast<std::size_t>(t.table)] = t.strings;
        for (const shapegroup& g : t.groups) {
            std::size_t index = groupindex(t.table, g.shape);
            building& group = groups_[index];
            if (group.example.empty())
                group.example = g.example;
            // Stores a count only when it differs from the last one stored, and a first count only
            // when it is not 0, so a group that holds steady costs nothing per snapshot.
            if (group.counts.empty() ? g.count != 0 : group.counts.back().count != g.count)
                group.counts.push_back({at, g.count});
            for (const atomuser& u : g.users) {
                auto [known, added] = group.users.emplace(u.pid, u.how);
                // A process can use a group in several snapshots in different ways; the smallest
                // `how` is the one kept.
                if (!added)
                    known->second = std::min(known->second, u.how);
                auto process = processes.find(u.pid);
                // A later added snapshot overwrites the name, so a pid ends up with the last name
                // seen in order of adding.
                if (process != processes.end())
                    names_[u.pid] = widetext(process->second->name);
            }
            now.emplace_back(index, g.count);
        }
    }
    // A group of the snapshot before that this one lacks counts 0 from here on.
    std::sort(now.begin(), now.end());
    // The comparison looks at the group index alone, so the 0 in the searched pair has no effect.
    // It relies on the sort above. Without these entries a vanished group would seem to keep its
    // old count.
    for (auto [index, count] : last_)
        if (!std::binary_search(now.begin(), now.end(), std::pair{index, std::size_t{0}},
                                [](const auto& a, const auto& b) { return a.first < b.first; }))
            groups_[index].counts.push_back({at, 0});
    last_ = std::move(now);
    seen_.push_back(std::move(snapshot));
}

trend trendbuilder::finish() {
    // Snapshots with a time are sorted among the places of those with one; the others stay.
    std::vector<std::size_t> timed;
    for (std::size_t i = 0; i < seen_.size(); ++i)
        if (seen_[i].snapshot.seconds)
            timed.push_back(i);
    std::vector<std::size_t> bytime = timed;
    // A stable sort keeps snapshots of equal time in the order they were added.
    std::stable_sort(bytime.begin(), bytime.end(), [&](std::size_t a, std::size_t b) {
        return *seen_[a].snapshot.seconds < *seen_[b].snapshot.seconds;
    });
    std::vector<std::size_t> order(seen_.size());
    std::iota(order.begin(), order.end(), 0);
    // Puts the sorted snapshots into the places that timed ones held. With times 30, none and 10,
    // `timed` is 0, 2 and `bytime` is 2, 0, so the order becomes 2, 1, 0 and the untimed one stays
    // in the middle.
    for (std::size_t k = 0; k < timed.size(); ++k)
        order[timed[k]] = bytime[k];
    const bool inorder = timed == bytime;

    trend out;
    const std::size_t n = seen_.size();
    // Only the `snapshot` member is moved out; the table counts in `seen_` are still read below.
    // The times were compared before this, as they now live in `out`.
    for (std::size_t i = 0; i < n; ++i)
        out.snapshots.push_back(std::move(seen_[order[i]].snapshot));
    for (atomtable table : alltables) {
        trendtable t;
        t.table = table;
        t.counts.resize(n);
        bool present = false;
        for (std::size_t i = 0; i < n; ++i) {
            t.counts[i] = seen_[order[i]].tablecounts[static_cast<std::size_t>(table)];
            present |= t.counts[i].has_value();
        }
        // A table never counted is left out, so each table in the result has at least one count
        // and `project` has set its run.
        if (!present)
            continue;
        project(t, out.snapshots);
        out.tables.push_back(std::move(t));
    }
    if (n > 0 && out.snapshots.front().seconds && out.snapshots.back().seconds &&
        *out.snapshots.back().seconds > *out.snapshots.front().seconds)
        out.hours =
            static_cast<double>(*out.snapshots.back().seconds - *out.snapshots.front().seconds) /
            3600.0;
    for (building& b : groups_) {
        trendgroup g;
        g.table = b.key.table;
        g.shape = std::move(b.key.shape);
        g.example = std::move(b.example);
        // If the times were already in order, adding places equal time places and the changes can
        // be moved over as they are.
        g.counts = inorder ? std::move(b.counts) : reorder(b.counts, order);
        for (auto [pid, how] : b.users)
            g.users.push_back({pid, how});
        sortusers(g.users);
        // This pointer stays good because the list of tables is complete before the groups are
        // handled.
        const trendtable* table = tableof(out, g.table);
        if (table != nullptr && n > 0) {
            // Over the table's last run: from its first snapshot to its last.
            std::size_t first = table->runfirst, last = table->runlast;
            std::size_t from = countat(g, first), to = countat(g, last);
            g.growth = static_cast<long long>(to) - static_cast<long long>(from);
            const auto& start = out.snapshots[first].seconds;
            const auto& end = out.snapshots[last].seconds;
            if (start && end && *end > *start)
                g.perhour =
                    static_cast<double>(g.growth) * 3600.0 / static_cast<double>(*end - *start);
            bool falls = false;
            std::size_t previous = from;
            // Skips changes up to and including `first`, which `from` already covers. Counts 5, 7,
            // 6, 9 grow by 4 but fall once, so the group is not rising; 5, 5, 8 is.
            auto change =
                std::upper_bound(g.counts.begin(), g.counts.end(), first,
                                 [](std::size_t at, const countchange& c) { return at < c.at; });
            for (; change != g.counts.end() && change->at <= last; ++change) {
                falls |= change->count < previous;
                previous = change->count;
            }
            g.rising = g.growth > 0 && !falls;
        }
        out.groups.push_back(std::move(g));
    }
    // The fastest growing groups come first and shrinking ones last; ties go by table and then
    // shape, so the result does not depend on the order of adding.
    std::stable_sort(out.groups.begin(), out.groups.end(),
                     [](const trendgroup& a, const trendgroup& b) {
                         if (a.growth != b.growth)
                             return a.growth > b.growth;
                         return a.table != b.table ? a.table < b.table : a.shape < b.shape;
                     });
    // Only processes that use some group get their names into the result.
    for (const trendgroup& g : out.groups)
        for (const atomuser& u : g.users) {
            auto name = names_.find(u.pid);
            if (name != names_.end())
                out.processnames.emplace(u.pid, name->second);
        }
    // These go together: `index_` and `last_` hold places in `groups_`, and the changes count
    // places in `seen_`, so clearing only some would leave indices that point at nothing.
    seen_.clear();
    groups_.clear();
    index_.clear();
    last_.clear();
    return out;
}

} // namespace deskreport
