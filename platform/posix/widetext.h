// Wide text of the Linux layer: a wide character is one code point here, where Win32 has UTF-16
// units. Texts of the ANSI calls are in code page 1252, as everywhere in this layer.
#pragma once

#include <cstring>
#include <string>

namespace ownlayer {

// A text of code page 1252 as wide text; every byte has a character.
std::wstring widefromansi(const char* text);
// Wide text in code page 1252; a character that the code page lacks becomes "?".
std::string ansifromwide(const std::wstring& text);
// UTF-8 (file names, the host name) as wide text; a byte that is no UTF-8 becomes U+FFFD.
std::wstring widefromutf8(const std::string& text);

// Copies a text to a buffer of `size` units, cut and terminated to fit, and returns the number
// of units copied; no buffer or no room copies nothing.
template <typename unit> int copycut(const std::basic_string<unit>& text, unit* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer, text.data(), n * sizeof(unit));
    buffer[n] = 0;
    return static_cast<int>(n);
}

} // namespace ownlayer
