// Unit rows of the memory dump, appended in place for the dump's own line building.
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
