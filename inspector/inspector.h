// The window and atom inspector: the tool's report, section by section.
#pragma once

#include "platform/platform.h"

#include <string>

// A name call of an atom table, as GetAtomNameA and GlobalGetAtomNameA.
typedef UINT(WINAPI* atomnamecall)(ATOM atom, LPSTR buffer, int size);

// Writes the header, then "line" for every index 0 to 0xFFFF that has a name and is shown:
// index 0 and 0xC000 up always, 1 to 0xBFFF only when the name is not "#" and the index.
void listatoms(const char* header, atomnamecall namecall, const char* line);
void listlocalatoms();
void listglobalatoms();

// The window tree: every top-level window and, nested below it, its descendants.
void listwindows();

// The whole report to standard output.
int inspectormain();
