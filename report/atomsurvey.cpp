// Who uses each atom of a snapshot: the class atoms of the windows' records, the properties
// named by an atom or by its name, and the ids of processes and threads inside the names.
#include "report/atoms.h"
#include "report/namechars.h"

#include "text/text.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace deskreport {

namespace {

using namespace namechars;

std::uint32_t readhexdigits(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits)
        value = value << 4 | static_cast<std::uint32_t>(::hexvalue(c, true));
    return value;
}

// The ids of the snapshot: each pid names itself, each tid the process of its thread.
std::unordered_map<std::uint32_t, std::uint32_t> snapshotids(const report& model) {
    std::unordered_map<std::uint32_t, std::uint32_t> ids;
    for (const processentry& p : model.processes)
        if (p.pid != 0)
            ids.emplace(p.pid, p.pid);
    for (const window& w : model.windows) {
        if (w.pid != 0)
            ids.emplace(w.pid, w.pid);
        if (w.tid != 0)
            ids.emplace(w.tid, w.pid);
    }
    return ids;
}

// The class atom of a window: the one its record names, else the one of the window's record.
bool classatom(const window& w, std::uint16_t& atom) {
    if (w.classname.hasatom)
        atom = w.classname.atom;
    else if (w.haswindowinfo && w.info.atom != 0)
        atom = w.info.atom;
    else
        return false;
    return true;
}

struct windowsbyatom {
    std::unordered_map<std::uint16_t, std::vector<const window*>> classes, properties;
    std::unordered_map<std::string, std::vector<const window*>> propertynames; // lower case
};

windowsbyatom indexwindows(const report& model) {
    windowsbyatom index;
    for (const window& w : model.windows) {
        std::uint16_t atom = 0;
        if (classatom(w, atom))
            index.classes[atom].push_back(&w);
        for (const property& p : w.properties) {
            if (p.nameform == namekind::atom) {
                if (p.name.size() == 8 && std::all_of(p.name.begin(), p.name.end(), ishex)) {
                    std::uint32_t value = readhexdigits(p.name);
                    if (value <= 0xffff)
                        index.properties[static_cast<std::uint16_t>(value)].push_back(&w);
                }
            } else {
                index.propertynames[lowercase(p.name)].push_back(&w);
            }
        }
    }
    return index;
}

const std::pair<atomtable, const std::vector<atom> report::*> tablemembers[] = {
    {atomtable::local, &report::localatoms},
    {atomtable::global, &report::globalatoms},
    {atomtable::user, &report::useratoms}};

void adduse(std::vector<atomuse>& uses, atomusekind how, std::uint32_t window, std::uint32_t pid) {
    uses.push_back({how, window, pid});
}

// Each use once, in the order of kind, window and pid: a class atom of a busy desktop has
// thousands of windows.
void uniqueuses(std::vector<atomuse>& uses) {
    auto key = [](const atomuse& u) { return std::tuple(u.how, u.window, u.pid); };
    std::sort(uses.begin(), uses.end(),
              [&](const atomuse& a, const atomuse& b) { return key(a) < key(b); });
    uses.erase(std::unique(uses.begin(), uses.end(),
                           [&](const atomuse& a, const atomuse& b) { return key(a) == key(b); }),
               uses.end());
}

// Who uses one atom of `table`, into `uses` (emptied first: one buffer serves every atom).
void usesof(atomtable table, std::uint16_t index, const atomnames::facts& facts,
            const windowsbyatom& windows,
            const std::unordered_map<std::uint32_t, std::uint32_t>& ids,
            std::vector<atomuse>& uses) {
    uses.clear();
    // Classes and properties are atoms of the system: the local table is the tool's own.
    if (table != atomtable::local && !windows.classes.empty()) {
        auto classes = windows.classes.find(index);
        if (classes != windows.classes.end()) {
            for (const window* w : classes->second) {
                // A window whose class has a name of its own uses the atom only by that name.
                if (w->classname.hasname &&
                    comparenocase(w->classname.name, std::string(facts.name)) != 0)
                    continue;
                adduse(uses, atomusekind::classname, w->handle, w->pid);
            }
        }
    }
    // A property holds a global atom: the one its name gives, or the one of its name.
    if (table == atomtable::global) {
        auto byatom =
            windows.properties.empty() ? windows.properties.end() : windows.properties.find(index);
        if (byatom != windows.properties.end())
            for (const window* w : byatom->second)
                adduse(uses, atomusekind::property, w->handle, w->pid);
        auto byname = windows.propertynames.empty()
                          ? windows.propertynames.end()
                          : windows.propertynames.find(lowercase(std::string(facts.name)));
        if (byname != windows.propertynames.end())
            for (const window* w : byname->second)
                adduse(uses, atomusekind::property, w->handle, w->pid);
    }
    for (std::uint32_t id : facts.ids) {
        auto known = ids.find(id);
        if (known != ids.end())
            adduse(uses, atomusekind::name, 0, known->second);
    }
    if (uses.size() > 1)
        uniqueuses(uses);
}

} // namespace

const char* atomtablename(atomtable table) {
    switch (table) {
    case atomtable::local:
        return "local";
    case atomtable::global:
        return "global";
    case atomtable::user:
        return "user";
    }
    return "global";
}

const char* atomusename(atomusekind how) {
    switch (how) {
    case atomusekind::classname:
        return "class";
    case atomusekind::property:
        return "property";
    case atomusekind::name:
        return "name";
    }
    return "name";
}

std::vector<std::uint32_t> idsinname(std::string_view name) {
    // Eight hex digits in a row, or a multiple of eight: a word of its own, or from a digit on
    // inside a word, or after "0x". Shorter hex runs and
    // decimal numbers are counters as often as ids, and name no one.
    std::vector<std::uint32_t> ids;
    auto fields = [&](std::string_view digits) {
        if (digits.empty() || digits.size() % 8 != 0)
            return;
        for (std::size_t at = 0; at < digits.size(); at += 8)
            ids.push_back(readhexdigits(digits.substr(at, 8)));
    };
    std::size_t i = 0;
    while (i < name.size()) {
        if (!isalnum(name[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && isalnum(name[end]))
            ++end;
        std::string_view word = name.substr(i, end - i);
        i = end;
        if (std::all_of(word.begin(), word.end(), ishex)) {
            fields(word);
            continue;
        }
        for (std::size_t k = 0; k < word.size();) {
            if (!isdigit(word[k])) {
                ++k;
                continue;
            }
            // The digits after "0x" are a run of their own, a letter first as well (0xdeadbeef).
            if (word[k] == '0' && k + 1 < word.size() && (word[k + 1] | 0x20) == 'x')
                k += 2;
            std::size_t run = k;
            while (run < word.size() && ishex(word[run]))
                ++run;
            fields(word.substr(k, run - k));
            k = run;
        }
    }
    return ids;
}

namespace {

using surveyed = atomcollector::taken;
using surveyedtables = std::vector<surveyed>[3]; // by table

// The atoms of the model's lists, their names looked up in `names`.
void listedatoms(const report& model, atomnames& names, surveyedtables& tables) {
    for (const auto& [table, member] : tablemembers) {
        const std::vector<atom>& atoms = model.*member;
        std::vector<surveyed>& out = tables[static_cast<std::size_t>(table)];
        out.reserve(atoms.size());
        for (std::size_t place = 0; place < atoms.size(); ++place)
            out.push_back({atoms[place].index, &names.of(atoms[place].name, table, place)});
    }
}

atomsurvey survey(const report& model, const surveyedtables& tables, atomnames& names,
                  bool records) {
    atomsurvey survey;
    survey.processes = model.processes;
    windowsbyatom windows = indexwindows(model);
    std::unordered_map<std::uint32_t, std::uint32_t> ids = snapshotids(model);
    std::vector<atomuse> uses;
    for (const auto& entry : tablemembers) {
        const atomtable table = entry.first;
        if (table == atomtable::user && !model.hasuseratoms)
            continue;
        atomtablesummary summary;
        summary.table = table;
        // Each shape, kept once by the names, says where its group stands in this table.
        const std::size_t thissurvey = names.surveyof();
        for (const surveyed& a : tables[static_cast<std::size_t>(table)]) {
            const atomnames::facts& facts = *a.facts;
            (a.index >= 0xc000 ? summary.strings : summary.others) += 1;
            usesof(table, a.index, facts, windows, ids, uses);
            atomnames::shape& form = *facts.form;
            if (form.survey != thissurvey) {
                form.survey = thissurvey;
                form.group = summary.groups.size();
                summary.groups.push_back({form.text, 0, std::string(facts.name), {}});
            }
            shapegroup& group = summary.groups[form.group];
            ++group.count;
            // Atoms of one group mostly repeat their users: each user once in a row.
            for (const atomuse& u : uses)
                if (group.users.empty() || group.users.back().pid != u.pid ||
                    group.users.back().how != u.how)
                    group.users.push_back({u.pid, u.how});
            if (records)
                survey.atoms.push_back(
                    {table, a.index, std::string(facts.name), facts.form->text, uses});
        }
        for (shapegroup& g : summary.groups)
            sortusers(g.users);
        // Largest first; groups of one count in the order of their shapes.
        std::sort(summary.groups.begin(), summary.groups.end(),
                  [](const shapegroup& a, const shapegroup& b) {
                      return a.count != b.count ? a.count > b.count : a.shape < b.shape;
                  });
        survey.tables.push_back(std::move(summary));
    }
    return survey;
}

} // namespace

const atomnames::facts& atomnames::of(std::string_view name, atomtable table, std::size_t place) {
    std::vector<const facts*>& last = last_[static_cast<std::size_t>(table)];
    if (place < last.size() && last[place] != nullptr && last[place]->name == name)
        return *last[place];
    auto found = index_.find(name);
    const facts* known = nullptr;
    if (found != index_.end()) {
        known = found->second;
    } else {
        std::string text = atomshape(name);
        auto form = shapes_.find(text);
        if (form == shapes_.end())
            form = shapes_.emplace(text, shape{text}).first;
        known_.push_back({keep(name), &form->second, idsinname(name)});
        known = &known_.back();
        index_.emplace(known->name, known);
    }
    if (place >= last.size())
        last.resize(place + 1, nullptr);
    last[place] = known;
    return *known;
}

std::string_view atomnames::keep(std::string_view name) {
    // Blocks of 64 KiB: a series' names come in the same order each time, and are compared
    // one after another. A longer name has a block of its own.
    constexpr std::size_t blocksize = std::size_t{1} << 16;
    if (blocks_.empty() || name.size() > blocksize_ - blockused_) {
        blocksize_ = std::max(blocksize, name.size());
        blocks_.push_back(std::make_unique<char[]>(blocksize_));
        blockused_ = 0;
    }
    char* at = blocks_.back().get() + blockused_;
    std::copy(name.begin(), name.end(), at);
    blockused_ += name.size();
    return {at, name.size()};
}

void atomnames::trim() {
    // Four full tables of names: a series that keeps naming new atoms stays bounded.
    if (known_.size() > 4 * stringatomlimit) {
        index_.clear();
        known_.clear();
        shapes_.clear();
        for (std::vector<const facts*>& last : last_)
            last.clear();
        blocks_.clear();
    }
}

atomsurvey surveyatoms(const report& model) {
    atomnames names;
    surveyedtables tables;
    listedatoms(model, names, tables);
    return survey(model, tables, names, true);
}

atomsurvey surveytables(const report& model, atomnames& names) {
    names.trim();
    surveyedtables tables;
    listedatoms(model, names, tables);
    return survey(model, tables, names, false);
}

atomlinesink atomcollector::sink() {
    return [this](atomtable table, std::uint16_t index, std::string_view name) {
        std::vector<taken>& atoms = taken_[static_cast<std::size_t>(table)];
        atoms.push_back({index, &names_.of(name, table, atoms.size())});
    };
}

atomsurvey atomcollector::survey(const report& model) {
    atomsurvey out = deskreport::survey(model, taken_, names_, false);
    clear();
    return out;
}

void atomcollector::clear() {
    for (std::vector<taken>& atoms : taken_)
        atoms.clear();
    names_.trim(); // no atom taken points into the names now
}

std::string processname(const atomsurvey& survey, std::uint32_t pid) {
    for (const processentry& p : survey.processes)
        if (p.pid == pid)
            return widetext(p.name);
    return {};
}

std::string processlabel(const atomsurvey& survey, std::uint32_t pid) {
    std::string name = processname(survey, pid);
    std::string number = "pid " + std::to_string(pid);
    return name.empty() ? number : printabletext(name, codepage::utf8) + " (" + number + ")";
}

void sortusers(std::vector<atomuser>& users) {
    auto bypid = [](const atomuser& a, const atomuser& b) {
        return std::tie(a.pid, a.how) < std::tie(b.pid, b.how);
    };
    std::sort(users.begin(), users.end(), bypid);
    users.erase(std::unique(users.begin(), users.end(),
                            [](const atomuser& a, const atomuser& b) { return a.pid == b.pid; }),
                users.end());
    std::sort(users.begin(), users.end(), [](const atomuser& a, const atomuser& b) {
        return std::tie(a.how, a.pid) < std::tie(b.how, b.pid);
    });
}

double usedpercent(std::size_t strings) {
    return 100.0 * static_cast<double>(strings) / static_cast<double>(stringatomlimit);
}

std::vector<atomtable> tablesatorabove(const atomsurvey& survey, double percent) {
    std::vector<atomtable> full;
    for (const atomtablesummary& t : survey.tables)
        if (usedpercent(t.strings) >= percent)
            full.push_back(t.table);
    return full;
}

} // namespace deskreport
