// Global atom operations that the desktop's window properties need beyond the Win32 calls.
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

} // namespace ownlayer
