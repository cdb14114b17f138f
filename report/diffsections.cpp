// The sections of two snapshots beside their windows: the atom tables, whose changes group by
// the shape of the names (a leak of 600 atoms is one line), and the processes by pid.
#include "report/diffparts.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace deskreport {

// Both kinds of section end up in addchange, which appends to the caller's list, so the order of
// calls is the order of the output. An atom table is decoded to UTF-8 on both sides, subtracted in
// each direction, and each remainder grouped by shape, losses before gains. Processes are looked
// up in one map per snapshot: the gone ones come first, then the new and renamed ones in the later
// report's order.
void addchange(std::vector<change>& out, char mark, const char* what, std::string text,
               changefacts facts) {
    out.push_back({mark, what, std::move(text), std::move(facts)});
}

namespace {

struct namedatom {
    std::uint16_t index;
    std::string name; // UTF-8
};

std::vector<namedatom> decoded(const std::vector<atom>& atoms, codepage page) {
    std::vector<namedatom> names;
    names.reserve(atoms.size());
    for (const atom& x : atoms)
        names.push_back({x.index, toutf8(x.name, page)});
    return names;
}

// The atoms of `from` that `other` does not hold, as many times as `from` holds them more.
std::vector<const namedatom*> without(const std::vector<namedatom>& from,
                                      const std::vector<namedatom>& other) {
    // The keys only view the names held in `from` and `other`, so neither list may change while
    // this map is in use.
    std::map<std::pair<std::uint16_t, std::string_view>, std::size_t> count;
    for (const namedatom& x : other)
        ++count[{x.index, x.name}];
    std::vector<const namedatom*> left;
    for (const namedatom& x : from) {
        // A pair that `other` lacks starts at zero here and is left over at once. If `from` holds
        // a pair three times and `other` once, the first uses up the count and the other two are
        // left.
        std::size_t& n = count[{x.index, x.name}];
        if (n > 0)
            --n;
        else
            left.push_back(&x);
    }
    return left;
}

// Relies on handletext giving at least four characters, since substr throws when it starts past
// the end.
std::string indextext(std::uint16_t index) {
    return handletext(index).substr(4);
}

// The changes of one mark, one per shape, in the order of each shape's first atom.
void grouped(std::vector<change>& out, char mark, const char* table,
             const std::vector<const namedatom*>& atoms) {
    // The vector keeps the shapes in order of first appearance, which the hash map cannot; the map
    // holds positions, which stay valid as the vector grows.
    std::vector<std::pair<std::string, std::vector<const namedatom*>>> groups;
    std::unordered_map<std::string, std::size_t> byshape;
    for (const namedatom* x : atoms) {
        std::string shape = atomshape(x->name);
        // A known shape keeps its stored position; a new one gets the position its group is about
        // to take. Shapes A, B, A give 0, 1, 0.
        auto at = byshape.emplace(shape, groups.size());
        if (at.second)
            groups.push_back({std::move(shape), {}});
        groups[at.first->second].second.push_back(x);
    }
    for (const auto& [shape, members] : groups) {
        // A group is created just before its first atom is added, so front() always has an
        // element.
        const namedatom& first = *members.front();
        atomseen example{first.index, first.name};
        if (members.size() == 1) {
            addchange(out, mark, table,
                      std::string(table) + " " + indextext(first.index) + " " +
                          printabletext(first.name, codepage::utf8),
                      example);
            continue;
        }
        addchange(out, mark, table,
                  std::string(table) + " " + std::to_string(members.size()) + " atoms " +
                      printabletext(shape, codepage::utf8) + " e.g. " +
                      printabletext(first.name, codepage::utf8),
                  atomgroup{shape, members.size(), std::move(example)});
    }
}

} // namespace

void diffatomtable(std::vector<change>& out, const char* table, const std::vector<atom>& before,
                   codepage beforepage, const std::vector<atom>& after, codepage afterpage) {
    // These lists must outlive both grouped calls, which work on pointers into them. Atoms match
    // on index and name together, so a name that moved to another index is one loss and one gain.
    std::vector<namedatom> a = decoded(before, beforepage), b = decoded(after, afterpage);
    grouped(out, '-', table, without(a, b));
    grouped(out, '+', table, without(b, a));
}

namespace {

// The exe name of each pid, the first line of a pid where a report has two.
std::unordered_map<std::uint32_t, std::string> names(const report& model) {
    std::unordered_map<std::uint32_t, std::string> byid;
    for (const processentry& p : model.processes)
        byid.emplace(p.pid, widetext(p.name));
    return byid;
}

void process(std::vector<change>& out, char mark, std::uint32_t pid, const std::string& name) {
    addchange(out, mark, "process",
              "process " + handletext(pid) + " " + quotedtext(name, codepage::utf8),
              processseen{pid, name});
}

} // namespace

void diffprocesses(std::vector<change>& out, const report& before, const report& after) {
    // Without this, a report lacking the section would make each process of the other look gone or
    // new.
    if (!before.hasprocesses || !after.hasprocesses)
        return;
    std::unordered_map<std::uint32_t, std::string> old = names(before), now = names(after);
    std::unordered_set<std::uint32_t> gone, seen;
    // A pid listed twice is reported once, because only its first insertion into `gone` succeeds.
    for (const processentry& p : before.processes)
        if (now.count(p.pid) == 0 && gone.insert(p.pid).second)
            process(out, '-', p.pid, old[p.pid]);
    for (const processentry& p : after.processes) {
        if (!seen.insert(p.pid).second)
            continue;
        const std::string& name = now[p.pid];
        auto was = old.find(p.pid);
        if (was == old.end()) {
            process(out, '+', p.pid, name);
            continue;
        }
        if (was->second == name)
            continue;
        std::string from = quotedtext(was->second, codepage::utf8);
        std::string to = quotedtext(name, codepage::utf8);
        // The field carries the same quoted names as the line, while a process that came or went
        // carries its name unquoted.
        addchange(out, '~', "process",
                  "process " + handletext(p.pid) + " name: " + from + " -> " + to,
                  processchanged{p.pid, {{"name", from, to}}});
    }
}

} // namespace deskreport
