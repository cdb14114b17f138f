// Diagnostic output: sinks and formatted messages, error reports, timestamps, the log file.
#pragma once

#include "../platform/platform.h"
#include "../text/text.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>

// Which sinks receive output: a word of the bits below. Atomic, since writers on other threads
// read it while a switch changes it.
extern std::atomic<std::uint32_t> debugflags;

constexpr std::uint32_t debugtodebugger = 0x01;
constexpr std::uint32_t debugtomessagebox = 0x02;
constexpr std::uint32_t debugtosink = 0x04;
constexpr std::uint32_t debugtologfile = 0x08;
constexpr std::uint32_t debugtostdout = 0x10;
constexpr std::uint32_t debugallsinks = 0x1f;

// The most characters that one formatted text holds, narrow or wide.
constexpr int debugtextlimit = 16384;
// The debugger receives a text in pieces of at most this many characters.
constexpr int debugchunksize = 512;

// A caller's sink object. The facility calls `output` only and never destroys the object.
class debugsink {
  public:
    virtual void output(const char* text) = 0;

  protected:
    ~debugsink() = default;
};

void debugsetsink(debugsink* sink);
void debugdebuggeron();
void debugdebuggeroff();
void debugmessageboxon();
void debugmessageboxoff();
void debugstdouton();
void debugstdoutoff();

// Hands one text, unchanged, to every selected sink in the fixed order.
void debugoutput(const char* text);

// Formatted messages, cut at debugtextlimit characters or at the first NUL.
void debugprint(const char* format, ...);
void debugvprint(const char* format, va_list args);
std::string debugvformat(const char* format, va_list args);

// Error reports: "ERROR: " context " - " system text. The last-error value is kept.
void debugerror(const char* format, ...);
void debugerrorcode(DWORD code, const char* format, ...);
void debugverrorcode(DWORD code, const char* format, va_list args);

// "TIMESTAMP: date time @tick(+delta) thread text".
void debugtimestamp(const char* format, ...);

// Major version in the upper 16 bits, minor in the lower; 0 on failure.
DWORD osversion();
// The directory put before the log-file name, or null on failure.
const char* logdirprefix();
// A name turns the log-file sink on; null turns it off.
void debugsetlogfile(const char* name);

// Memory dump: the line layout fields of dumpflags are in text.h; these choose the output.
constexpr dumpflags dumpaddress = 0x00100000;   // each line begins with its address
constexpr dumpflags dumpcollapse = 0x00200000;  // a run of equal lines shows as one "*"
constexpr dumpflags dumpnoendline = 0x00400000; // no end-address line after such a run

// Writes `data` as lines through debugprint; `address` is shown for its first byte. Nothing
// outside `data` is read. With no units per line in a mode that uses them, nothing is written.
void debughexdump(std::uint32_t address, const bytevector& data, dumpflags flags);
// Address 0, and the lowest bit of the mode cleared (mode 1 acts as 0, 3 as 2, ...).
void debughexdump(const bytevector& data, dumpflags flags);

// Wide messages: formatted wide with the same bounds as debugprint, then made narrow (cut at
// the first character of 256 or more) and handed to debugoutput.
void debugprintw(const wchar_t* format, ...);
void debugvprintw(const wchar_t* format, va_list args);
std::wstring debugvformatw(const wchar_t* format, va_list args);
