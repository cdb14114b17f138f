// The atom tables at a glance: how many of the 16,384 string atoms (0xC000 to 0xFFFF) each
// table uses, and the names grouped by shape, largest group first, which is how a leak shows,
// each group with the processes it is attributed to.
#include "report/atoms.h"
#include "report/json.h"
#include "report/namechars.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <ostream>

namespace deskreport {

using namespace namechars;

std::string atomshape(std::string_view name) {
    // Words of letters and digits: one that is all hex digits with a digit among them is a
    // number; in any other word each run of eight hex digits or more that begins with a digit
    // is, and each run of decimal digits.
    std::string shape;
    std::size_t i = 0;
    while (i < name.size()) {
        if (!isalnum(name[i])) {
            shape += name[i++];
            continue;
        }
        std::size_t end = i;
        bool allhex = true, digit = false;
        for (; end < name.size() && isalnum(name[end]); ++end) {
            allhex &= ishex(name[end]);
            digit |= isdigit(name[end]);
        }
        if (allhex && digit) {
            shape += '#';
        } else {
            for (std::size_t k = i; k < end; ++k) {
                // Eight hex digits or more from a digit on are a "%08X" number behind a word.
                std::size_t run = k;
                while (isdigit(name[k]) && run < end && ishex(name[run]))
                    ++run;
                if (run - k >= 8) {
                    shape += '#';
                    k = run - 1;
                } else if (!isdigit(name[k])) {
                    shape += name[k];
                } else if (k == i || !isdigit(name[k - 1])) {
                    shape += '#';
                }
            }
        }
        i = end;
    }
    return shape;
}

namespace {

// The processes that a group is attributed to, at most a few by name.
std::string attribution(const atomsurvey& survey, const shapegroup& g) {
    constexpr std::size_t named = 4;
    std::string text;
    for (std::size_t i = 0; i < g.pids.size() && i < named; ++i)
        text += (i ? ", " : "  used by ") + processlabel(survey, g.pids[i]);
    if (g.pids.size() > named)
        text += " and " + std::to_string(g.pids.size() - named) + " more";
    return text;
}

} // namespace

void writeatomsummary(std::ostream& out, const report& model, codepage page) {
    writeatomsummary(out, surveyatoms(model), page);
}

void writeatomsummary(std::ostream& out, const atomsurvey& survey, codepage page) {
    for (const atomtablesummary& s : survey.tables) {
        out << atomtablename(s.table) << " atoms: " << s.strings << " string atoms, " << std::fixed
            << std::setprecision(1) << usedpercent(s.strings) << "% of the " << stringatomlimit
            << " from c000 to ffff";
        if (s.others)
            out << "; " << s.others << " integer atoms with names of their own";
        out << '\n';
        // A group of one shows its name, a larger one its shape and one of its names.
        for (const shapegroup& g : s.groups)
            out << std::setw(7) << g.count << "  "
                << (g.count > 1
                        ? printabletext(g.shape, page) + "  e.g. " + printabletext(g.example, page)
                        : printabletext(g.example, page))
                << attribution(survey, g) << '\n';
    }
}

jsondoc atomsummaryjson(const report& model, codepage page) {
    atomsurvey survey = surveyatoms(model);
    jsondoc out;
    for (const atomtablesummary& s : survey.tables) {
        jsondoc groups = jsondoc::array();
        for (const shapegroup& g : s.groups) {
            jsondoc processes = jsondoc::array();
            for (std::uint32_t pid : g.pids) {
                std::string name = processname(survey, pid);
                processes.push_back(
                    {{"pid", pid}, {"name", name.empty() ? jsondoc() : jsondoc(name)}});
            }
            groups.push_back({{"shape", toutf8(g.shape, page)},
                              {"count", g.count},
                              {"example", toutf8(g.example, page)},
                              {"processes", std::move(processes)}});
        }
        out[atomtablename(s.table)] = {{"string_atoms", s.strings},
                                       {"of", stringatomlimit},
                                       {"integer_atoms", s.others},
                                       {"shapes", std::move(groups)}};
    }
    return out;
}

} // namespace deskreport
