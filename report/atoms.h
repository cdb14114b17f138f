// The atom tables of one snapshot: how full each is, the names grouped by shape, and who uses
// each atom, with the evidence: the windows whose class it is, the windows that hold a property
// of it, and the processes and threads whose id its name holds as eight hex digits.
#pragma once

#include "report.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace deskreport {

// Each table holds this many string atoms, 0xC000 to 0xFFFF; then adding one fails.
constexpr std::size_t stringatomlimit = 0x4000;

const char* atomtablename(atomtable table); // "local", "global", "user"

// How a snapshot shows an atom in use, strongest evidence first.
enum class atomusekind {
    classname, // the class atom of a window's record
    property,  // a property named by the atom, or by its name
    name       // the name holds, as eight hex digits, a pid of the snapshot or a window's tid:
               // a weaker match, since any such field may equal an id by chance
};
const char* atomusename(atomusekind how); // "class", "property", "name"

struct atomuse {
    atomusekind how = atomusekind::name;
    std::uint32_t window = 0; // the window of a class or a property; 0 for a name
    std::uint32_t pid = 0;    // the process: the window's, or the one the name holds
};

// A process that uses atoms of a group, with its strongest evidence.
struct atomuser {
    std::uint32_t pid = 0;
    atomusekind how = atomusekind::name;
};
// Each pid once with its strongest evidence; the strongest first, then by pid.
void sortusers(std::vector<atomuser>& users);

struct atomrecord {
    atomtable table = atomtable::global;
    std::uint16_t index = 0;
    std::string name; // the report's bytes
    std::string shape;
    std::vector<atomuse> usedby;
};

struct shapegroup {
    std::string shape;
    std::size_t count = 0;
    std::string example;
    std::vector<atomuser> users; // who uses its atoms (`sortusers`); empty: creator unknown
};

struct atomtablesummary {
    atomtable table = atomtable::global;
    std::size_t strings = 0;        // atoms from 0xC000 up
    std::size_t others = 0;         // integer atoms listed under a name of their own
    std::vector<shapegroup> groups; // largest first
};

struct atomsurvey {
    std::vector<atomtablesummary> tables; // local, global, and user when the report has it
    std::vector<atomrecord> atoms;        // in table and report order
    std::vector<processentry> processes;  // the report's processes section, to name pids
};

// The survey of a report's atom tables. Ids are pids and tids that the windows and the
// processes section give. A name holds one as a field of eight hex digits, in either case: a
// word of such fields, a run of them from a digit on inside a word, or after "0x":
// "Prefix000002A4", "ControlOfs00400000000002A8", "0x000002a4". Decimal numbers and shorter
// hex runs are no evidence: "leak.676" and "Thread0x2a8" name no one.
atomsurvey surveyatoms(const report& model);

// What a survey learns of a name alone, its shape and the ids it holds; kept across the
// snapshots of a trend, which mostly repeat their names.
class atomnames {
  public:
    // A shape of names, kept once: where the group of it stands in the table being surveyed.
    struct shape {
        std::string text;
        std::size_t survey = 0; // the table's survey (`surveyof`) that `group` is of
        std::size_t group = 0;
    };
    struct facts {
        std::string_view name; // the report's bytes, kept by the names
        shape* form;
        std::vector<std::uint32_t> ids;
    };
    atomnames() = default;
    // A copy starts empty, since what is kept points into the names' own store; a move keeps
    // it all where it is.
    atomnames(const atomnames&) {}
    atomnames& operator=(const atomnames&) { return *this = atomnames(); }
    atomnames(atomnames&&) = default;
    atomnames& operator=(atomnames&&) = default;
    // The facts of the name of the atom at `place` of `table`: a series mostly lists the same
    // names in the same places, and the name there last time is checked before any lookup.
    // Each name's facts stay where they are until `trim`.
    const facts& of(std::string_view name, atomtable table, std::size_t place);
    // A number of its own for the survey of one table, for `shape::survey`.
    std::size_t surveyof() { return ++surveys_; }
    // Lets go of what is held once it has grown large; call between surveys.
    void trim();

  private:
    std::string_view keep(std::string_view name);
    std::deque<facts> known_;                                  // each name once
    std::unordered_map<std::string_view, const facts*> index_; // by the names kept
    std::unordered_map<std::string, shape> shapes_;
    std::vector<const facts*> last_[3]; // by table and place; or null
    // The names' bytes, one after another in blocks, in the order they came.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blocksize_ = 0, blockused_ = 0; // of the last block
    std::size_t surveys_ = 0;
};
// The tables and their groups only (`atoms` stays empty), the names' facts taken from `names`.
atomsurvey surveytables(const report& model, atomnames& names);

// The atoms of the reports of a series, taken as their lines are read (`atomlinesink`)
// and each name looked up in names of its own at once (kept across the reports, as
// `atomnames` keeps them): no report keeps a copy of its names.
class atomcollector {
  public:
    atomcollector() = default;
    atomcollector(const atomcollector&) = delete; // what it took points into its names
    atomcollector& operator=(const atomcollector&) = delete;
    // For the series reader: the atom lines go to this collector, which stays where it is
    // while the reader holds this.
    atomlinesink sink();
    // `surveytables` of the report that ended, its atoms the ones taken since the last survey
    // or `clear`; then the collector is empty for the next report.
    atomsurvey survey(const report& model);
    // Lets go of the atoms taken: they are of a report that is left out.
    void clear();

    // An atom of a table as a survey reads it: its index and the facts of its name.
    struct taken {
        std::uint16_t index;
        const atomnames::facts* facts;
    };

  private:
    atomnames names_;
    std::vector<taken> taken_[3]; // by table
};

// The eight-hex-digit fields of a name, in the order found (duplicates possible).
std::vector<std::uint32_t> idsinname(std::string_view name);

// The name of a process of the survey (UTF-8), or empty.
std::string processname(const atomsurvey& survey, std::uint32_t pid);
// "name (pid N)" or "pid N", printable.
std::string processlabel(const atomsurvey& survey, std::uint32_t pid);

// The tables that reach `percent` of the 16,384 string atoms.
std::vector<atomtable> tablesatorabove(const atomsurvey& survey, double percent);
double usedpercent(std::size_t strings);

// Users listed by name in a text or on a page; the rest are counted.
constexpr std::size_t usersnamed = 5;
// "  used by a.exe (pid 1): class; pid 7: id in the name, a weaker match and 2 more", the
// strongest evidence first, each pid by `label` ("a.exe (pid 1)"); "  creator unknown" for
// none.
std::string usedbytext(const std::vector<atomuser>& users,
                       const std::function<std::string(std::uint32_t)>& label);

// `desksnap-view atoms`: per table its string atoms in use, then its groups, largest first,
// each with who uses it and the evidence.
void writeatomsummary(std::ostream& out, const atomsurvey& survey, codepage page);
// `desksnap-view atoms --json`: {"tables": {NAME: table}, "atoms": [{"table", "index", "name",
// "shape", "used_by": [{"how", "window", "pid", "process"}]}]}, streamed; a table as the page's
// `atom_summary` has it (atomtablesjson.h).
void writeatomsjson(std::ostream& out, const atomsurvey& survey, codepage page);

} // namespace deskreport
