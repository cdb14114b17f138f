// The atom listings of the report.
#include "diag/diag.h"
#include "inspector/inspector.h"
#include "text/text.h"

#include <cstring>

namespace {

constexpr int atombuffersize = 1024;

// True when the atom name is exactly "#" and the index in decimal, the name that the atom
// functions give every integer atom.
bool isintegername(const char* name, int index) {
    char number[16];
    std::size_t n = textformat(number, sizeof number, "#%d", index);
    return std::strlen(name) == n && std::memcmp(name, number, n) == 0;
}

} // namespace

void listatoms(const char* header, atomnamecall namecall, const char* line) {
    debugprint("%hs", header);
    char name[atombuffersize];
    for (int index = 0; index <= 0xFFFF; ++index) {
        if (namecall(static_cast<ATOM>(index), name, atombuffersize) == 0)
            continue;
        name[atombuffersize - 1] = 0;
        bool shown = index == 0 || index >= 0xC000 || !isintegername(name, index);
        if (shown)
            debugprint(line, index, name);
    }
}

void listlocalatoms() {
    listatoms("\n\n------------------------local atoms:\n\n", GetAtomNameA, "atom %04x : %s\n");
}

void listglobalatoms() {
    listatoms("\n\n------------------------global atoms:\n\n", GlobalGetAtomNameA,
              "globalatom %04x : %s\n");
}
