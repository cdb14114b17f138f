// UTF-8 sequences, one character at a time. Internal to the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace deskreport {

// The UTF-8 bytes of the character `code` (at most 0x10FFFF), appended.
void appendutf8(std::string& out, std::uint32_t code);
// The length of the valid UTF-8 sequence at the start of `bytes` and its character, or 0: a
// shortest form of a character that is no surrogate.
std::size_t utf8sequence(std::string_view bytes, std::uint32_t& code);

} // namespace deskreport
