// Plain references for the fuzz targets: each function does what the library's function of
// the same name without "plain" does, written byte by byte for clarity and not for speed, so
// that the fast paths can be compared with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<unsigned char> plainbytes;

std::string plainhexdumpblock(std::uint32_t address, const unsigned char* data, int count,
                              int unitsize, int unitsperline);
std::string plainhexdump(const unsigned char* data, int count, int unitsize);
std::string plainprintablechars(const unsigned char* data, int n);

std::string plainescapebytes(const plainbytes& bytes, const std::string& escapeset, bool split);

std::string plainlowercase(const std::string& text);
int plaincomparenocase(const std::string& a, const std::string& b);

// The texts that the memory dump hands to the sinks, in order.
std::vector<std::string> plaindebughexdump(std::uint32_t address, const plainbytes& data,
                                           std::uint32_t flags);

// One field of a pack call: its format character and its argument.
struct plainfield {
    char kind;
    unsigned value;          // 'C', 'v', 'V'
    const std::string* text; // 'S'
    const plainbytes* bytes; // 'B'
};
// The bytes appended and the messages written.
void plainbufpack(plainbytes& out, const std::vector<plainfield>& fields,
                  std::vector<std::string>& messages);
