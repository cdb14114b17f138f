// The difference of two snapshots: windows matched by handle, their properties by name, atoms
// by table, index and name. Each change carries its JSON form, so this header stands on json.h.
#pragma once

#include "json.h"
#include "report.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace deskreport {

struct change {
    char mark;        // '+' added, '-' removed, '~' changed
    std::string what; // "window", "property", "atom", "globalatom"
    std::string text; // the line after the mark, decoded
    jsondoc detail;
};
std::vector<change> diffreports(const report& before, const report& after, codepage page);
void writediff(std::ostream& out, const std::vector<change>& changes);
jsondoc diffjson(const std::vector<change>& changes);

} // namespace deskreport
