// Text utilities: formatted strings, conversions, hex and escaped rendering, the tokenizer.
#pragma once

#include "format.h"
#include "hexdigits.h"
#include "unicode.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef std::vector<unsigned char> bytevector;

// The platform's GUID record, named here without the platform header: only guidtostring reads
// its fields.
struct _GUID;
typedef struct _GUID GUID;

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
// The same text handed to `write` in pieces of whole lines, at most 256 KiB each unless one line
// is longer, so that a dump goes to a file without the whole text in memory. Stops at the first
// piece that `write` refuses (returns false); returns whether every piece was taken.
bool hexdumpblockpieces(std::uint32_t address, const void* data, int count, int unitsize,
                        int unitsperline,
                        const std::function<bool(const char* text, std::size_t size)>& write);

// Memory dump lines. One word of dump flags chooses the layout of every line; the flags of the
// dump's output are in diag.h.
typedef std::uint32_t dumpflags;

constexpr dumpflags dumpunits = 0x00000fff;    // units per line (not used by modes 3 and 4)
constexpr dumpflags dumpunitsize = 0x00003000; // unit size as a power of two: 1, 2, 4, 8 bytes
constexpr int dumpunitsizeshift = 12;
constexpr dumpflags dumpmode = 0x000f0000; // what a line shows: one of the modes below
constexpr int dumpmodeshift = 16;
constexpr dumpflags dumphexchars = 0x00000000;    // hex units, two blanks, character column
constexpr dumpflags dumphex = 0x00010000;         // hex units
constexpr dumpflags dumpchars = 0x00020000;       // character column
constexpr dumpflags dumpescapedtext = 0x00030000; // one escaped text line per dump line
constexpr dumpflags dumpstrings = 0x00040000;     // one zero-terminated string per dump line

// One unit whose first byte is at `unit`, `remaining` bytes from there to the line's end:
// 2 x size hex digits, missing high-order digits as "_"; empty text for 8-byte units.
std::string dumpunittext(const unsigned char* unit, std::size_t remaining, unsigned unitsize);
// The units of `count` bytes joined by single blanks; `unitsize` is the dumpunitsize field.
std::string dumpunitrow(const unsigned char* data, std::size_t count, unsigned unitsize);

// Dump text renderers over the `length` bytes from `data` to the end of the array. Each
// returns one line and stores in `consumed` the bytes it took: at least 1 and at most
// `length` (0 only when `length` is 0).
// One zero-terminated string, raw; the zero bytes after it are consumed too.
std::string dumpstringline(const unsigned char* data, std::size_t length, std::size_t& consumed);
// One text line with its whole run of line-end bytes (CR, LF, NUL), escaped as escapebytes
// does with the escape set "\t\n\r" and no line breaks.
std::string dumpescapedline(const unsigned char* data, std::size_t length, std::size_t& consumed);

// Escaped byte rendering. Printable bytes (32 to 126) and the bytes of `escapeset` stand in
// double-quoted runs, the latter (and always '"' and '\\') as backslash escapes; every other
// byte is two bare hex digits. Items are separated by ","; with `splitlines` a line break
// follows every run of line ends (LF, CR, NUL) in the data.
std::string escapebytes(const bytevector& bytes, const std::string& escapeset, bool splitlines);

// Narrow and wide text map onto each other as the identity on 0 to 255. A wide text becomes
// narrow up to its first character of 256 or more; the rest is dropped without an error.
std::string widetonarrow(const wchar_t* text);
std::wstring narrowtowide(const char* text);
// Any of the four string kinds, converted. Pointers and the wide string are read up to their
// first NUL; tonarrow of a std::string and towide of a std::wstring copy it whole, NULs
// included; totext of a std::string stops at its first NUL.
std::string tonarrow(const wchar_t* text);
std::string tonarrow(const char* text);
std::string tonarrow(const std::string& text);
std::string tonarrow(const std::wstring& text);
std::wstring towide(const wchar_t* text);
std::wstring towide(const char* text);
std::wstring towide(const std::string& text);
std::wstring towide(const std::wstring& text);
std::string totext(const wchar_t* text);
std::string totext(const char* text);
std::string totext(const std::string& text);
std::string totext(const std::wstring& text);

// Small text operations. Whitespace is 9 to 13 and 32; letters are 'A' to 'Z', 'a' to 'z'.
// trimright removes every trailing whitespace byte, in place (a C text is overwritten with
// NULs).
void trimright(char* text);
void trimright(std::string& text);
std::string lowercase(const std::string& text);
// -1, 0 or 1; compares up to the first NUL of each, letters folded to lower case.
int comparenocase(const std::string& a, const std::string& b);
// "{00112233-4455-6677-8899-aabbccddeeff}": always 38 characters.
std::string guidtostring(const GUID& guid);

// The quoted tokenizer. Blanks and tabs separate tokens, double quotes group text into one
// token (a pair of quotes gives an empty token), and with `escapes` a backslash makes the next
// character literal. Tokens are appended to `tokens`; the result is false when the input ends
// inside quotes or right after an escaping backslash.
bool tokenize(const std::string& input, std::vector<std::string>& tokens, bool escapes);
// The parts in order, with the separator in front of each part added once the text so far is
// non-empty.
std::string joinstrings(const std::vector<std::string>& parts, const std::string& separator);
