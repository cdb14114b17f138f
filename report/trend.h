// The atom tables over a series of snapshots: each table's string atoms per snapshot, the
// shape groups that grow, how fast, and who they are attributed to. Snapshots are taken one at
// a time, each summed up and let go, so memory grows with the groups, not with the reports.
#pragma once

#include "atoms.h"
#include "report.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace deskreport {

struct trendsnapshot {
    std::string source;    // the file it came from, as named
    std::size_t index = 0; // its place in that file's series, from 1
    std::string time;      // the snapshot's UTC time as the report gives it; empty without
    std::optional<std::int64_t> seconds; // that time in seconds since 1970
};

struct trendtable {
    atomtable table = atomtable::global;
    std::vector<std::size_t> counts; // string atoms, one per snapshot; 0 where it is absent
};

struct trendgroup {
    atomtable table = atomtable::global;
    std::string shape, example;      // the report's bytes
    std::vector<std::size_t> counts; // one per snapshot, 0 where the group is absent
    long long growth = 0;            // the last count minus the first
    std::optional<double> perhour;   // without the times of the first and last: none
    bool rising = false;             // never falls, and the last exceeds the first
    std::vector<std::uint32_t> pids; // the processes it is attributed to, ascending
};

struct trend {
    std::vector<trendsnapshot> snapshots; // in time order
    std::vector<trendtable> tables;       // local, global, user: those any snapshot has
    std::vector<trendgroup> groups;       // largest growth first
    std::vector<processentry> processes;  // to name pids: the latest name of each
    std::optional<double> hours;          // from the first snapshot to the last, with times
};

// "YYYY-MM-DDTHH:MM:SSZ" in seconds since 1970, or none.
std::optional<std::int64_t> snapshotseconds(std::string_view time);

// What the trend keeps of one snapshot: its place and time, and its tables with their groups
// (`survey.atoms` empty). Independent of other snapshots, so that many can be summed up at
// once, each thread with `names` of its own.
struct snapshotsummary {
    trendsnapshot snapshot;
    atomsurvey survey;
};
snapshotsummary summarizesnapshot(const report& model, atomnames& names, const std::string& source,
                                  std::size_t index);

class trendbuilder {
  public:
    // One snapshot, from report `index` (from 1) of the series in `source`.
    void add(const report& model, const std::string& source, std::size_t index);
    void add(snapshotsummary&& summary);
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
        std::vector<std::size_t> tablecounts;                    // by table, npos where absent
        std::vector<std::pair<std::size_t, std::size_t>> groups; // group index and count
    };
    std::vector<seen> seen_;
    std::vector<groupkey> keys_;
    std::vector<std::string> examples_;
    std::vector<std::vector<std::uint32_t>> pids_;
    std::map<groupkey, std::size_t> index_;
    std::vector<processentry> processes_;
    atomnames names_;
    std::size_t groupindex(atomtable table, const std::string& shape);
};

// Text: a line per snapshot with each table's count, each table's growth per hour and, while
// it rises, when it would be full; then the groups that grew, largest growth first, each with
// a sparkline of its counts and the processes it is attributed to.
void writetrend(std::ostream& out, const trend& t, codepage page);
// {"snapshots": [{"source", "index", "time"}], "tables": {NAME: {"counts"}}, "groups":
// [{"table", "shape", "example", "counts", "growth", "per_hour", "rising", "processes":
// [{"pid", "name"}]}]}
void writetrendjson(std::ostream& out, const trend& t, codepage page, bool compact = false);
// The page of the trend: a chart of each table's count over time and the rising groups with
// their attribution, self-contained as the snapshot page is.
void writetrendpage(std::ostream& out, const trend& t, codepage page);

} // namespace deskreport
