// desksnap: a plain-text snapshot of the desktop's windows and the atom tables.
#include "inspector/inspector.h"

int main() {
    return inspectormain();
}
