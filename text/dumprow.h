// Unit rows and hex lines of the memory dump, written in place for the dump's own line
// building.
#pragma once

#include <cstddef>
#include <string>

// Writes what dumpunitrow returns for the same arguments at p; returns the position after it.
char* writeunitrow(char* p, const unsigned char* data, std::size_t count, unsigned unitsize);
// Appends what dumpunitrow returns for the same arguments.
void appendunitrow(std::string& out, const unsigned char* data, std::size_t count,
                   unsigned unitsize);
// The length of a row of `units` whole units: the width that a short last row is filled to.
std::size_t unitrowwidth(std::size_t units, unsigned unitsize);

// Writes at p the line of mode 0, 1 or 2 (the dumpmode field) for the `n` bytes at `at`, of a
// full line of `linebytes` bytes: the units row filled with blanks to `rowwidth`, two blanks,
// and the character column filled with blanks to `linebytes`, or either part alone. The byte
// before p must be writable and may be set to a blank. Returns the position after the line.
char* writehexline(char* p, const unsigned char* at, std::size_t n, std::size_t linebytes,
                   unsigned unitsize, unsigned mode, std::size_t rowwidth);
