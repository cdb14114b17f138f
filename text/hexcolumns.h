// The two columns of a hex dump line written into caller's room: 1-byte units, each as a blank
// and two hex digits, and the character column. Vector code where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes n units of " xx" at p; returns p + 3 n.
char* writehexunits8(char* p, const unsigned char* data, std::size_t n);
// Writes the character column of n bytes at p (32 to 126 as they are, any other byte as ".");
// returns p + n.
char* writeprintable(char* p, const unsigned char* data, std::size_t n);
// Writes whole lines of the hex dump block with 16 one-byte units (75 characters each, the
// first with `address`) where a vector path has them; returns how many it wrote, which may be
// fewer than asked for, or none.
std::size_t writehexlines16(char* p, std::uint32_t address, const unsigned char* data,
                            std::size_t lines);
