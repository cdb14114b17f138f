// The difference of two snapshots: windows matched by handle, their properties by name, the
// processes by pid, atoms by table, index and name, grouped by shape. Each change carries its
// JSON form, so this header stands on json.h.
#pragma once

#include "json.h"
#include "report.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace deskreport {

struct change {
    char mark;        // '+' added, '-' removed, '~' changed
    std::string what; // "window", "property", "process", "atom", "globalatom", "useratom"
    std::string text; // the line after the mark, decoded
    jsondoc detail;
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
jsondoc diffjson(const std::vector<change>& changes);

} // namespace deskreport
