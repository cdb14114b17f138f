// The atom tables of one snapshot: how full each is, the names grouped by shape, and who uses
// each atom: the windows whose class it is, the windows that name a property by it, and the
// processes and threads whose id its name holds.
#pragma once

#include "report.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace deskreport {

// Each table holds this many string atoms, 0xC000 to 0xFFFF; then adding one fails.
constexpr std::size_t stringatomlimit = 0x4000;

enum class atomtable { local, global, user };
const char* atomtablename(atomtable table); // "local", "global", "user"

// How a snapshot shows an atom in use.
enum class atomusekind {
    classname, // the class atom of a window's record
    property,  // a property named by the atom, or by its name
    id         // the name holds the pid or the tid of a process or thread of the snapshot
};
const char* atomusename(atomusekind how); // "class", "property", "id"

struct atomuse {
    atomusekind how = atomusekind::id;
    std::uint32_t window = 0; // the window of a class or a property; 0 for an id
    std::uint32_t pid = 0;    // the process: the window's, or the one the id names
};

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
    std::vector<std::uint32_t> pids; // the processes its atoms are attributed to, ascending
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
// processes section give. A name holds one as a number word ("%08x" fields, eight hex digits
// each, or decimal digits without a leading zero), or inside a word as "0x" and hex digits,
// as eight hex digits (or a multiple of eight) from a digit on, or as decimal digits without
// a leading zero: "Prefix000002A4", "pid676", "Thread0x2a8".
atomsurvey surveyatoms(const report& model);

// What a survey learns of a name alone, its shape and the ids it holds; kept across the
// snapshots of a trend, which mostly repeat their names.
class atomnames {
  public:
    struct facts {
        std::string shape;
        std::vector<std::uint32_t> ids;
    };
    const facts& of(const std::string& name);
    // Lets go of what is held once it has grown large; call between surveys.
    void trim();

  private:
    std::unordered_map<std::string, facts> known_;
};
// The tables and their groups only (`atoms` stays empty), the names' facts taken from `names`.
atomsurvey surveytables(const report& model, atomnames& names);
// The ids that a name holds in those forms, in the order found (duplicates possible).
std::vector<std::uint32_t> idsinname(std::string_view name);

// The name of a process of the survey (UTF-8), or empty.
std::string processname(const atomsurvey& survey, std::uint32_t pid);
// "name (pid N)" or "pid N", printable.
std::string processlabel(const atomsurvey& survey, std::uint32_t pid);

// The tables that reach `percent` of the 16,384 string atoms.
std::vector<atomtable> tablesatorabove(const atomsurvey& survey, double percent);
double usedpercent(std::size_t strings);

// `desksnap-view atoms`: per table its string atoms in use, then its groups, largest first,
// each with the processes it is attributed to.
void writeatomsummary(std::ostream& out, const atomsurvey& survey, codepage page);
// `desksnap-view atoms --json`: {"tables": {NAME: {"string_atoms", "used_percent", "groups":
// [{"shape", "count", "example"}]}}, "atoms": [{"table", "index", "name", "shape", "used_by":
// [{"how", "window", "pid", "process"}]}]}, streamed.
void writeatomsjson(std::ostream& out, const atomsurvey& survey, codepage page);

} // namespace deskreport
