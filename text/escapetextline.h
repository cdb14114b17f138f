// The escaped form of one text line of the memory dump, on the tables of escapebytes.
#pragma once

#include <cstddef>
#include <string>

// The escape set of a dump's text lines: the tab and the two line ends.
inline constexpr char textlineescapes[] = "\t\n\r";

// What escapebytes gives for the n bytes at `data` with the set textlineescapes and no line
// breaks; the tables for that set are made once.
std::string escapetextline(const unsigned char* data, std::size_t n);
