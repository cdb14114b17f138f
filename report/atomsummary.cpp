// The atom tables at a glance: how many of the 16,384 string atoms (0xC000 to 0xFFFF) each
// table uses, and the names grouped by shape, largest group first, which is how a leak shows,
// each group with the processes it is attributed to.
#include "report/atoms.h"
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

// The text's word for a kind of evidence: the JSON's, and for a name, that it is a weaker match.
const char* evidence(atomusekind how) {
    return how == atomusekind::name ? "id in the name, a weaker match" : atomusename(how);
}

} // namespace

std::string usedbytext(const std::vector<atomuser>& users,
                       const std::function<std::string(std::uint32_t)>& label) {
    if (users.empty())
        return "  creator unknown";
    std::string text;
    for (std::size_t i = 0; i < users.size() && i < usersnamed; ++i)
        text += (i ? "; " : "  used by ") + label(users[i].pid) + ": " + evidence(users[i].how);
    if (users.size() > usersnamed)
        text += " and " + std::to_string(users.size() - usersnamed) + " more";
    return text;
}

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
                << usedbytext(g.users, [&](std::uint32_t pid) { return processlabel(survey, pid); })
                << '\n';
    }
}

} // namespace deskreport
