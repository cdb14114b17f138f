// The atom tables at a glance: how many of the 16,384 string atoms (0xC000 to 0xFFFF) each
// table uses, and the names grouped by shape, largest group first, which is how a leak shows.
#include "report/json.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <ostream>

namespace deskreport {

namespace {

constexpr std::size_t stringatoms = 0x4000;

bool isdigit(char c) {
    return c >= '0' && c <= '9';
}
bool ishex(char c) {
    return isdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isalnum(char c) {
    return ishex(c) || (c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z');
}

struct shapegroup {
    std::string shape;
    std::size_t count = 0;
    std::string example;
};

struct tablesummary {
    std::size_t strings = 0; // atoms from 0xC000 up
    std::size_t others = 0;  // integer atoms listed under a name of their own
    std::vector<shapegroup> groups;
};

tablesummary summarize(const std::vector<atom>& atoms) {
    tablesummary out;
    std::map<std::string, shapegroup> byshape;
    for (const atom& a : atoms) {
        (a.index >= 0xc000 ? out.strings : out.others) += 1;
        shapegroup& g = byshape[atomshape(a.name)];
        if (g.count++ == 0)
            g.example = a.name;
    }
    for (auto& [shape, group] : byshape) {
        group.shape = shape;
        out.groups.push_back(std::move(group));
    }
    std::stable_sort(out.groups.begin(), out.groups.end(),
                     [](const shapegroup& a, const shapegroup& b) { return a.count > b.count; });
    return out;
}

const std::pair<const char*, const std::vector<atom> report::*> tables[] = {
    {"local", &report::localatoms}, {"global", &report::globalatoms}};

} // namespace

std::string atomshape(std::string_view name) {
    // Words of letters and digits: one that is all hex digits with a digit among them is a
    // number; in any other word each run of decimal digits is.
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
                if (!isdigit(name[k]))
                    shape += name[k];
                else if (k == i || !isdigit(name[k - 1]))
                    shape += '#';
            }
        }
        i = end;
    }
    return shape;
}

void writeatomsummary(std::ostream& out, const report& model, codepage page) {
    for (const auto& [name, table] : tables) {
        tablesummary s = summarize(model.*table);
        out << name << " atoms: " << s.strings << " string atoms, " << std::fixed
            << std::setprecision(1) << 100.0 * static_cast<double>(s.strings) / stringatoms
            << "% of the " << stringatoms << " from c000 to ffff";
        if (s.others)
            out << "; " << s.others << " integer atoms with names of their own";
        out << '\n';
        // A group of one shows its name, a larger one its shape and one of its names.
        for (const shapegroup& g : s.groups)
            out << std::setw(7) << g.count << "  "
                << (g.count > 1
                        ? printabletext(g.shape, page) + "  e.g. " + printabletext(g.example, page)
                        : printabletext(g.example, page))
                << '\n';
    }
}

jsondoc atomsummaryjson(const report& model, codepage page) {
    jsondoc out;
    for (const auto& [name, table] : tables) {
        tablesummary s = summarize(model.*table);
        jsondoc groups = jsondoc::array();
        for (const shapegroup& g : s.groups)
            groups.push_back({{"shape", toutf8(g.shape, page)},
                              {"count", g.count},
                              {"example", toutf8(g.example, page)}});
        out[name] = {{"string_atoms", s.strings},
                     {"of", stringatoms},
                     {"integer_atoms", s.others},
                     {"shapes", std::move(groups)}};
    }
    return out;
}

} // namespace deskreport
