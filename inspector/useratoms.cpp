// The user atom table of the extended report: registered messages and clipboard formats.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/entrypoints.h"
#include "inspector/inspector.h"
#include "inspector/sectioncalls.h"

namespace {

constexpr int atombuffersize = 1024;

} // namespace

void listuseratoms() {
    listuseratomswith(GetClipboardFormatNameA);
}

void listuseratomswith(formatnamecall getname) {
    debugprint("%hs", grammar::useratomsheader);
    char name[atombuffersize];
    // The index is wider than 16 bits, so it can step past 0xFFFF and end the loop; a 16-bit one
    // would wrap to 0.
    for (unsigned index = grammar::firstuseratom; index <= grammar::lastuseratom; ++index) {
        // An index without a name gives 0 and is skipped, so gaps leave no line.
        if (getname(index, name, atombuffersize) <= 0)
            continue;
        name[atombuffersize - 1] = 0;
        debugprint(grammar::useratomformat, index, name);
    }
}

void listknownuseratoms(const std::vector<namedatom>& names) {
    debugprint("%hs", grammar::useratomsheader);
    // Keeps the order of `names` and drops indexes outside the range that listuseratomswith asks.
    for (const namedatom& atom : names)
        if (atom.index >= grammar::firstuseratom && atom.index <= grammar::lastuseratom)
            debugprint(grammar::useratomformat, atom.index, atom.name.c_str());
}

bool useratomsareglobal() {
    // The address is only compared with null and not called, so the generic function type is
    // enough.
    return entrypoint<FARPROC>("ntdll.dll", "wine_get_version") != nullptr;
}
