// The characters of atom names as the shapes and the ids inside names see them: ASCII digits,
// hex digits and letters, whatever the code page.
#pragma once

#include "text/hexdigits.h"

namespace deskreport::namechars {

inline bool isdigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool ishex(char c) {
    return ::hexvalue(c, true) >= 0;
}
inline bool isletter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isalnum(char c) {
    return isdigit(c) || isletter(c);
}

} // namespace deskreport::namechars
