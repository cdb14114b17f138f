// The user atom table of the extended report: registered messages and clipboard formats.
#include "diag/diag.h"
#include "inspector/inspector.h"
#include "report/grammar.h"

namespace {

constexpr int atombuffersize = 1024;

} // namespace

void listuseratoms() {
    debugprint("%hs", grammar::useratomsheader);
    char name[atombuffersize];
    for (unsigned index = grammar::firstuseratom; index <= grammar::lastuseratom; ++index) {
        if (GetClipboardFormatNameA(index, name, atombuffersize) <= 0)
            continue;
        name[atombuffersize - 1] = 0;
        debugprint(grammar::useratomformat, index, name);
    }
}
