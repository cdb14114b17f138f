// The atom tables over a series of snapshots: each table's string atoms per snapshot, how fast
// it fills and when it would be full, the shape groups that grow, and who they are attributed
// to. Snapshots are taken one at a time, each summed up and let go: memory grows with the
// groups and a small record per snapshot, and a group's counts are kept as their changes.
#pragma once

#include "atoms.h"
#include "report.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace deskreport {

struct trendsnapshot {
    std::string source;    // the file it came from, as named
    std::size_t index = 0; // its place in that file's series, from 1
    std::string time;      // the snapshot's UTC time as the report gives it; empty without
    std::optional<std::int64_t> seconds; // that time in seconds since 1970
    std::string host;                    // the computer's name (UTF-8); empty without
};

struct trendtable {
    atomtable table = atomtable::global;
    // String atoms, one per snapshot; none where the report lacks the table (a plain report
    // has no user atoms): unknown, not zero.
    std::vector<std::optional<std::size_t>> counts;
    std::size_t capacity = stringatomlimit;
    // What is derived is derived over the last run of snapshots that have the table, from its
    // first to its last, never across a gap.
    std::size_t runfirst = 0, runlast = 0;
    std::optional<double> perhour;     // with the run's times, and a span between them
    std::optional<double> persnapshot; // without them, over more than one snapshot
    // While the table rises at `perhour`: the hours from the last snapshot until full, and
    // that time; 0 hours and the time of the first snapshot of the run that was full when the
    // table is full now.
    std::optional<double> fullinhours;
    std::optional<std::int64_t> fullat;
    bool full = false; // the last count is the capacity
};

// A group's count from snapshot `at` on (in time order), until the next change.
struct countchange {
    std::size_t at = 0;
    std::size_t count = 0;
};

struct trendgroup {
    atomtable table = atomtable::global;
    std::string shape, example;      // the report's bytes
    std::vector<countchange> counts; // its changes, 0 before the first; ascending `at`
    long long growth = 0;            // over the table's run: its last count minus its first
    std::optional<double> perhour;   // over the run's times
    bool rising = false;             // never falls over the run, and grew
    std::vector<atomuser> users;     // over all its snapshots (`sortusers`)
};

struct trend {
    std::vector<trendsnapshot> snapshots; // in time order
    std::vector<trendtable> tables;       // local, global, user: those any snapshot has
    std::vector<trendgroup> groups;       // largest growth first
    std::unordered_map<std::uint32_t, std::string> processnames; // of the users, the latest
    std::optional<double> hours; // from the first snapshot to the last, with times
};

// The count of a group at snapshot `i`, as a number (0 where the table is absent too).
std::size_t countat(const trendgroup& g, std::size_t i);
// Its counts, one per snapshot, none where the group's table is absent.
std::vector<std::optional<std::size_t>> groupcounts(const trend& t, const trendgroup& g);
const trendtable* tableof(const trend& t, atomtable table);

// "YYYY-MM-DDTHH:MM:SSZ" in seconds since 1970, or none; and back, "2027-01-04T13:30:00Z".
std::optional<std::int64_t> snapshotseconds(std::string_view time);
std::string isotime(std::int64_t seconds);
// "3 min", "5.5 hours", "12 days": the unit that fits.
std::string durationtext(double hours);
// "full in about 3 min, at 2027-01-04T13:30Z", "full since 2027-01-04T13:30Z", or empty when
// the table is not filling.
std::string projectiontext(const trendtable& table);

// What the trend keeps of one snapshot: its place and time, and its tables with their groups
// (`survey.atoms` empty). Independent of other snapshots, so that many can be summed up at
// once, each thread with `names` of its own.
struct snapshotsummary {
    trendsnapshot snapshot;
    atomsurvey survey;
};
snapshotsummary summarizesnapshot(const report& model, atomnames& names, const std::string& source,
                                  std::size_t index);
// The same of a report whose atoms `atoms` took as it was read.
snapshotsummary summarizesnapshot(const report& model, atomcollector& atoms,
                                  const std::string& source, std::size_t index);

class trendbuilder {
  public:
    // One snapshot, from report `index` (from 1) of the series in `source`.
    void add(const report& model, const std::string& source, std::size_t index);
    void add(snapshotsummary&& summary);
    std::size_t size() const { return seen_.size(); }
    // The snapshots in time order: by their times, and by the order of adding where they
    // have none (snapshots without a time keep their places).
    trend finish();

  private:
    struct groupkey {
        atomtable table;
        std::string shape;
        bool operator<(const groupkey& other) const;
    };
    struct seen {
        trendsnapshot snapshot;
        std::optional<std::size_t> tablecounts[3]; // by table
    };
    struct building {
        groupkey key;
        std::string example;
        std::vector<countchange> counts; // in the order of adding
        std::unordered_map<std::uint32_t, atomusekind> users;
    };
    std::vector<seen> seen_;
    std::vector<building> groups_;
    std::map<groupkey, std::size_t> index_;
    std::vector<std::pair<std::size_t, std::size_t>> last_; // the groups of the last snapshot
    std::unordered_map<std::uint32_t, std::string> names_;
    atomnames atomnames_;
    std::size_t groupindex(atomtable table, const std::string& shape);
};

// Text, the answer first: each table's count from the first snapshot to the last, its rate,
// capacity and projection; then the groups that grew, largest first, with a sparkline and
// who uses them; then the time table, thinned to about `rows` rows (0: every row).
constexpr std::size_t trendrows = 20;
void writetrend(std::ostream& out, const trend& t, codepage page, std::size_t rows = trendrows);
// {"snapshots": [{"source", "index", "time", "host"}], "tables": {NAME: {"counts", "capacity",
// "rate_per_hour", "full_in_hours", "full_at"}}, "groups": [{"table", "shape", "example",
// "counts", "growth", "rate_per_hour", "rising", "used_by": [{"how", "pid", "process"}]}],
// "string_atom_limit"}
void writetrendjson(std::ostream& out, const trend& t, codepage page, bool compact = false);
// One trend per host, ranked by time to full: {"hosts": [{"host", "snapshots", "tables",
// "groups"}], "string_atom_limit"}
struct hosttrend {
    std::string host; // empty: the snapshots that name no computer
    trend t;
};
void rankhosts(std::vector<hosttrend>& hosts);
void writehostsjson(std::ostream& out, const std::vector<hosttrend>& hosts, codepage page);
void writehoststext(std::ostream& out, const std::vector<hosttrend>& hosts, codepage page,
                    std::size_t rows = trendrows);
// The page of the trend: a chart of each table's count over time and the rising groups with
// their attribution, self-contained as the snapshot page is.
void writetrendpage(std::ostream& out, const trend& t, codepage page);

} // namespace deskreport
