// The tool's run: standard output on, then the window tree and the two atom listings.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/inspector.h"

// The diagnostic facility cuts each text where the report's reader expects a line to be cut.
static_assert(grammar::linelimit == debugtextlimit, "one line limit for writer and reader");

int inspectormain() {
    debugstdouton();
    listwindows();
    listlocalatoms();
    listglobalatoms();
    return 0;
}
