// Narrow and wide text into each other: the identity on the values 0 to 255, no code page.
#include "text/text.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

std::string widetonarrow(const wchar_t* text) {
    // Characters are judged on their unsigned value, so that a negative 32-bit wchar_t
    // counts as "256 or more" and ends the text like any other such character.
    std::size_t length = std::wcslen(text);
    std::string narrow(length, '\0');
    std::size_t n = 0;
    while (n < length && static_cast<std::uint32_t>(text[n]) < 256) {
        narrow[n] = static_cast<char>(static_cast<unsigned char>(text[n]));
        ++n;
    }
    narrow.resize(n);
    return narrow;
}

std::wstring narrowtowide(const char* text) {
    std::size_t length = std::strlen(text);
    std::wstring wide(length, L'\0');
    for (std::size_t i = 0; i < length; ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return wide;
}

std::string tonarrow(const wchar_t* text) {
    return widetonarrow(text);
}
std::string tonarrow(const char* text) {
    return std::string(text);
}
std::string tonarrow(const std::string& text) {
    return text;
}
std::string tonarrow(const std::wstring& text) {
    return widetonarrow(text.c_str());
}

std::wstring towide(const wchar_t* text) {
    return std::wstring(text);
}
std::wstring towide(const char* text) {
    return narrowtowide(text);
}
std::wstring towide(const std::string& text) {
    return narrowtowide(text.c_str());
}
std::wstring towide(const std::wstring& text) {
    return text;
}

std::string totext(const wchar_t* text) {
    return widetonarrow(text);
}
std::string totext(const char* text) {
    return std::string(text);
}
std::string totext(const std::string& text) {
    return std::string(text.c_str());
}
std::string totext(const std::wstring& text) {
    return widetonarrow(text.c_str());
}
