// Text utilities: formatted strings, conversions, hex and escaped rendering, the tokenizer.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<unsigned char> bytevector;

// Formatted strings. The result has exactly the formatted length, NULs included.
std::string stringformat(const char* format, ...);
std::string vstringformat(const char* format, va_list args);

// Hex and character rendering. Units of 1, 2 or 4 bytes are read little-endian, unaligned;
// every hex digit is lower case and every unit is led by one blank.
void appendhex8(std::string& out, const unsigned char* data, int n);
void appendhex16(std::string& out, const void* data, int n);
void appendhex32(std::string& out, const void* data, int n);
// The character column: bytes 32 to 126 as they are, every other byte as ".".
void appendprintable(std::string& out, const unsigned char* data, int n);
void appendspaces(std::string& out, int n);
std::string printablechars(const unsigned char* data, int n);
// The hex digits of every byte, with no separators.
std::string hexstring(const bytevector& bytes);
// `count` units of `unitsize` bytes; "hexdump-ERROR" for a negative count.
std::string hexdump(const void* data, int count, int unitsize);
std::string hexdumpvector(const bytevector& bytes, unsigned unitsize);
// Lines of address, hex units and character column, each ending in "\n".
std::string hexdumpblock(std::uint32_t address, const void* data, int count, int unitsize,
                         int unitsperline);

// Escaped byte rendering. Printable bytes (32 to 126) and the bytes of `escapeset` stand in
// double-quoted runs, the latter (and always '"' and '\\') as backslash escapes; every other
// byte is two bare hex digits. Items are separated by ","; with `splitlines` a line break
// follows every run of line ends (LF, CR, NUL) in the data.
std::string escapebytes(const bytevector& bytes, const std::string& escapeset, bool splitlines);
