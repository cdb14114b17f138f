// The atom listings of the report.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/inspector.h"
#include "text/text.h"

namespace {

constexpr int atombuffersize = 1024;

// True when the atom name is exactly "#" and the index in decimal, the name that the atom
// functions give every integer atom.
bool isintegername(const char* name, int index) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + index % 10);
        index /= 10;
    } while (index > 0);
    if (*name++ != '#')
        return false;
    while (n > 0)
        if (*name++ != digits[--n])
            return false;
    return *name == 0;
}

} // namespace

void listatoms(const char* header, atomnamecall namecall, const char* line,
               std::vector<namedatom>* strings) {
    debugprint("%hs", header);
    char name[atombuffersize];
    for (int index = 0; index <= 0xFFFF; ++index) {
        if (namecall(static_cast<ATOM>(index), name, atombuffersize) == 0)
            continue;
        name[atombuffersize - 1] = 0;
        bool shown = index == 0 || index >= 0xC000 || !isintegername(name, index);
        if (shown)
            debugprint(line, index, name);
        if (strings != nullptr && index >= 0xC000)
            strings->push_back({static_cast<unsigned>(index), name});
    }
}

void listlocalatoms() {
    listatoms(grammar::localatomsheader, GetAtomNameA, grammar::localatomformat);
}

void listglobalatoms(std::vector<namedatom>* strings) {
    listatoms(grammar::globalatomsheader, GlobalGetAtomNameA, grammar::globalatomformat, strings);
}
