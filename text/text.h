// Text utilities: formatted strings, conversions, hex and escaped rendering, the tokenizer.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

typedef std::vector<unsigned char> bytevector;

// Formatted strings. The result has exactly the formatted length, NULs included.
std::string stringformat(const char* format, ...);
std::string vstringformat(const char* format, va_list args);
