// The window tree walk.
#include "inspector/inspector.h"

void listwindows() {}
