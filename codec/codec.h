// Byte buffer codec: records packed into and unpacked from a bytevector by a format string,
// the byte-order writers and readers beneath, and converters to a bytevector.
//
// Format characters: 'B' a trailing run of raw bytes (last in an unpack format), 'C' a byte,
// 'S' a string behind a one-byte length, 'V' a 32-bit and 'v' a 16-bit integer, both
// little-endian. Any other character is reported and skipped. Misuse is reported through
// debugprint with a text that begins "ERROR: "; the caller gets no status.
#pragma once

#include "../text/text.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One slot per unpacked field: an integer, zero-extended, or the address of a new heap object
// (std::string for 'S', bytevector for 'B') that the caller deletes.
typedef std::vector<std::uintptr_t> bufvalues;

// Appends one field per format character. 'C', 'v' and 'V' take an unsigned int, 'S' a
// const std::string* and 'B' a const bytevector*. A string longer than 255 bytes is reported
// and packed as its first 255 bytes.
void bufpack(bytevector& out, const char* format, ...);
void vbufpack(bytevector& out, const char* format, va_list args);

// Reads the fields of `format` from the first byte of `in`. A field that needs more bytes than
// are left is reported, and the slots gathered before it are returned; nothing past the end of
// `in` is ever read.
bufvalues bufunpack(const bytevector& in, const char* format);

// Writers: each appends to `out`.
void bufput8(bytevector& out, std::uint8_t value);
void bufput16le(bytevector& out, std::uint16_t value);
void bufput32le(bytevector& out, std::uint32_t value);
void bufput16be(bytevector& out, std::uint16_t value);
void bufput32be(bytevector& out, std::uint32_t value);
void bufputbytes(bytevector& out, const bytevector& bytes);
// The bytes from `first` up to, not including, `last`; they may lie inside `out`.
void bufputrange(bytevector& out, const bytevector::const_iterator& first,
                 const bytevector::const_iterator& last);
// Each character as one byte; no length, no terminator.
void bufputstring(bytevector& out, const std::string& text);
// Each character as a 16-bit unit, least significant byte first; no length, no terminator.
void bufputwstring(bytevector& out, const std::wstring& text);

// Readers, cursor form: read at `cursor` and leave it just behind the bytes taken. There is no
// end position; the caller keeps the cursor inside its buffer.
std::uint8_t bufget8(bytevector::const_iterator& cursor);
std::uint16_t bufget16le(bytevector::const_iterator& cursor);
std::uint32_t bufget32le(bytevector::const_iterator& cursor);
std::uint16_t bufget16be(bytevector::const_iterator& cursor);
std::uint32_t bufget32be(bytevector::const_iterator& cursor);
// A new string of the next n bytes; the caller deletes it.
std::string* bufgetstring(bytevector::const_iterator& cursor, std::size_t n);
// A new wide string of n characters, one per byte, each zero-extended; the caller deletes it.
std::wstring* bufgetwstring(bytevector::const_iterator& cursor, std::size_t n);
// A new bytevector of the bytes from `cursor` up to `end`; the cursor stays where it is.
bytevector* bufgetrest(const bytevector::const_iterator& cursor, bytevector::const_iterator end);

// Readers, buffer form: read from the first byte of `buffer`. A buffer too short for the read
// is reported; the result is then 0, or a new empty string.
std::uint8_t bufget8(const bytevector& buffer);
std::uint16_t bufget16le(const bytevector& buffer);
std::uint32_t bufget32le(const bytevector& buffer);
std::uint16_t bufget16be(const bytevector& buffer);
std::uint32_t bufget32be(const bytevector& buffer);
std::string* bufgetstring(const bytevector& buffer, std::size_t n);
std::wstring* bufgetwstring(const bytevector& buffer, std::size_t n);

// Converters.
bytevector tobytevector(const void* data, std::size_t n);
// Four bytes, least significant first.
bytevector tobytevector(std::uint32_t value);
bytevector tobytevector(const std::string& text);
// Each character as two bytes, least significant first.
bytevector tobytevector(const std::wstring& text);
