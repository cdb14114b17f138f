// Global and user atom operations that the desktop's window classes and properties and the user
// atom calls need beyond the Win32 calls.
#pragma once

#include "platform/platform.h"

#include <string>

// Names of the layer itself, apart from the Win32 ones that it provides.
namespace ownlayer {

// Adds a reference to the string atom of this text, creating it when needed. The text is never
// read as "#" and a number: a property named "#5" keeps a string atom of that name.
ATOM globaladdstring(LPCSTR name);
// The string atom of this text (without "#" and a number read as an integer atom), or 0.
ATOM globalfindstring(LPCSTR name);
// Adds a reference to an atom that exists; integer atoms need none. False when there is no such
// atom.
bool globalreference(ATOM atom);
// The name of a global atom ("#" and its value for an integer atom; empty for none), without
// touching the last error.
std::string globalatomname(ATOM atom);

// Adds a name to the user table, where it stays until the tables are reset (registered messages
// and formats are never freed); the atom, or 0 with the last error set. The rules of names are
// those of the global table.
ATOM useraddname(LPCSTR name);
// Makes the name of a global class atom a user atom too, with the same value, for as long as the
// class is registered: a class holds a reference, which userreleaseclass gives back.
void useraddclass(ATOM atom);
void userreleaseclass(ATOM atom);
// Copies the name of a user atom and returns its length; 0 for an atom below 0xC000, and 0 with
// the last error set for a free atom or a name that does not fit (cut and terminated).
UINT useratomname(ATOM atom, LPSTR buffer, int size);
} // namespace ownlayer
