// The difference of two snapshots: windows matched by handle, their properties by name, the
// processes by pid, atoms by table, index and name, grouped by shape. Each change is a plain
// record: its line, and the facts that its JSON form carries.
#pragma once

#include "report.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace deskreport {

// A field of a window or process that changed, each side as the line shows it.
struct changedfield {
    std::string field, old, now;
};
// A window that came or went: its class, title and parent, each absent when unknown (UTF-8).
struct windowseen {
    std::uint32_t handle = 0;
    std::optional<std::string> classname, title;
    std::uint32_t parent = 0; // 0: a top-level window
};
// A window in both snapshots, with the fields that changed in the order the line has them.
struct windowchanged {
    std::uint32_t handle = 0;
    std::vector<changedfield> fields;
};
// A property that came or went, decoded to UTF-8.
struct propertyseen {
    std::uint32_t handle = 0;
    std::string name, value;
};
// A property of one name whose value changed.
struct propertychanged {
    std::uint32_t handle = 0;
    std::string name, old, now;
};
// A process that came or went: its pid and exe name (UTF-8).
struct processseen {
    std::uint32_t pid = 0;
    std::string name;
};
// A process whose name changed for the same pid.
struct processchanged {
    std::uint32_t pid = 0;
    std::vector<changedfield> fields;
};
// One atom that came or went (UTF-8 name).
struct atomseen {
    std::uint16_t index = 0;
    std::string name;
};
// Atoms of one shape that came or went: how many, and the first of them.
struct atomgroup {
    std::string shape;
    std::size_t count = 0;
    atomseen example;
};
using changefacts = std::variant<windowseen, windowchanged, propertyseen, propertychanged,
                                 processseen, processchanged, atomseen, atomgroup>;

struct change {
    char mark;        // '+' added, '-' removed, '~' changed
    std::string what; // "window", "property", "process", "atom", "globalatom", "useratom"
    std::string text; // the line after the mark, decoded
    changefacts facts;
};
// The window facts come from each model's `facts` (`computefacts`), worked out here on a copy
// when a model has none. Each model's texts are read in its own code page: `beforepage` for
// `before`, `afterpage` for `after`, the pages its facts were worked out in.
std::vector<change> diffreports(const report& before, const report& after, codepage beforepage,
                                codepage afterpage);
// Both models read in one code page.
std::vector<change> diffreports(const report& before, const report& after, codepage page);
void writediff(std::ostream& out, const std::vector<change>& changes);
// The document's form: its `schema`, raised when a field changes meaning.
constexpr int diffschema = 2;
// The changes as one indented JSON document {"schema", "changes"} and a line end, written as
// it goes: each change its "mark" and "what", then the members of its facts.
void writediffjson(std::ostream& out, const std::vector<change>& changes);

} // namespace deskreport
