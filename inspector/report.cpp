// The tool's run: standard output on, then the window tree and the two atom listings.
#include "diag/diag.h"
#include "inspector/inspector.h"

int inspectormain() {
    debugstdouton();
    listwindows();
    listlocalatoms();
    listglobalatoms();
    return 0;
}
