// A trend per host, for a share of series from many machines: ranked by the time until a
// table of the host is full, the soonest first.
#include "report/trend.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace deskreport {

namespace {

// The hours until the first table of a trend is full: 0 when one is, infinite when none fills.
double hourstofull(const trend& t) {
    double soonest = std::numeric_limits<double>::infinity();
    for (const trendtable& table : t.tables)
        if (table.fullinhours)
            soonest = std::min(soonest, *table.fullinhours);
    return soonest;
}

} // namespace

void rankhosts(std::vector<hosttrend>& hosts) {
    std::stable_sort(hosts.begin(), hosts.end(), [](const hosttrend& a, const hosttrend& b) {
        double x = hourstofull(a.t), y = hourstofull(b.t);
        return x != y ? x < y : a.host < b.host;
    });
}

void writehoststext(std::ostream& out, const std::vector<hosttrend>& hosts, codepage page,
                    std::size_t rows) {
    bool first = true;
    for (const hosttrend& h : hosts) {
        out << (first ? "" : "\n") << "host "
            << (h.host.empty() ? "unnamed (reports without a snapshot section)"
                               : printabletext(h.host, codepage::utf8))
            << '\n';
        first = false;
        writetrend(out, h.t, page, rows);
    }
}

} // namespace deskreport
