// Unicode in one place: UTF-8 sequences, UTF-16 units to UTF-8, and the quoted wide form of
// the extended report, whose grammar is in grammar/grammar.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The UTF-8 bytes of the character `code` (at most 0x10FFFF), appended.
void appendutf8(std::string& out, std::uint32_t code);
// The length of the valid UTF-8 sequence at the start of `bytes` and its character, or 0: a
// shortest form of a character that is no surrogate and at most U+10FFFF.
std::size_t utf8sequence(std::string_view bytes, std::uint32_t& code);
// `bytes` as valid UTF-8: every byte that starts no valid sequence is one U+FFFD.
std::string repairutf8(std::string_view bytes);
// Latin-1 bytes as UTF-8: each byte is the character of its value.
std::string latin1toutf8(std::string_view bytes);
// Where the last sequence of `text` starts when its lead byte asks for more bytes than follow
// it, else the size of `text`: the part that can be written without cutting a character.
std::size_t utf8wholeprefix(std::string_view text);

// UTF-16 units as UTF-8 through the system's converter; a lone surrogate, high or low, is
// U+FFFD and the units around it convert as they are.
std::string utf16toutf8(std::u16string_view units);

// UTF-16 bytes to UTF-8, in chunks of any size: a unit or surrogate pair cut at the end of a
// chunk waits for the next one.
class utf16decoder {
  public:
    explicit utf16decoder(bool bigendian);
    ~utf16decoder();
    // The UTF-8 of the units so far; a lone surrogate is U+FFFD.
    std::string feed(std::string_view bytes);
    std::string finish(); // U+FFFD for a unit cut at the end

  private:
    struct state;
    std::unique_ptr<state> state_;
};

// The quoted wide form: a wide text as quoted 7-bit text, '"' and '\' escaped by a backslash,
// every unit outside 0x20 to 0x7E as "\uXXXX" in lower-case hex, so that no character is lost
// and no code page on the way can change a byte of it.
// A wide text of `count` units (UTF-16, or 32-bit characters, which become surrogate pairs)
// as that form.
std::string quotewide(const wchar_t* text, std::size_t count);
// The longest start of the quoted text `quoted` (as quotewide writes it) that takes at most
// `room` bytes with its quotes, cut between two characters: never inside an escape nor
// between the halves of a surrogate pair. At least its two quotes.
std::string cutquotedwide(std::string_view quoted, std::size_t room);
// The length of the quoted wide text at the start of `text`, quotes included, or 0 when none
// stands there. Besides the 7-bit form it takes valid UTF-8, as older reports wrote their texts;
// a control character, 0x7F, an escape of neither form or a missing closing quote is none.
std::size_t quotedwidelength(std::string_view text);
// The UTF-8 of a quoted wide text, its quotes taken off when both stand there: a surrogate
// pair of escapes is its character, a lone surrogate U+FFFD, an escaped byte the byte, and
// every other byte is kept as it is.
std::string unquotewide(std::string_view quoted);
