// What the reader and the tool ask of the system they run on, beyond the window and atom
// services: files named by UTF-8 text, the standard streams as bytes, the console, the command
// line as UTF-8, Ctrl+C, and the system's code page converter. One source per target
// (host_windows.cpp, host_posix.cpp); nothing else of the reader or the tool names the system.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace hostio {

// Files by UTF-8 name: wide calls on Windows, so that any name opens; null or a closed
// stream, with errno set, when it does not open.
std::FILE* openfile(const std::string& name, const char* mode);
void openinput(std::ifstream& file, const std::string& name); // binary
// Puts file `from` in the place of `to`, replacing a file of that name in one step (where the
// system has one), as a finished output replaces the one before it; false, with errno set,
// when it cannot.
bool replacefile(const std::string& from, const std::string& to);
// Removes a file; false, with errno set, when it cannot.
bool removefile(const std::string& name);

// Standard input and output as bytes: on Windows no "\r" is added before a line end and none
// is taken away. Elsewhere they are bytes already.
void binarystdin();
void binarystdout();

// A write to a pipe whose reader has gone fails (EPIPE) instead of ending the program.
void ignorebrokenpipe();
// The reason of a failed write whose errno is `error`, as this system tells it: EPIPE for a pipe
// whose reader has gone, which Windows' C library reports as EINVAL.
int writeerror(int error);

// The program's arguments as UTF-8, the program's name first. On Windows they come from the
// wide command line, so that a name outside the ANSI code page stays whole.
std::vector<std::string> commandline(int argc, char** argv);
// True for an argument that asks for the help by the system's own habit: "/?" and "-?" on
// Windows; none elsewhere, where "/?" is a path.
bool ishelpword(const std::string& argument);

// The console that `file` writes to, or null when it writes to a file, a pipe or nothing (and
// on every system but Windows).
void* consoleof(std::FILE* file);
// Writes whole UTF-8 sequences to a console as its characters, whatever its code page; false
// when the console took not all of them.
bool writeconsole(void* console, std::string_view utf8);

// From now on Ctrl+C (and Ctrl+Break; SIGINT elsewhere) calls `handler` instead of ending the
// process; a write that the signal meets goes on. The handler may run on a thread of its own.
void oninterrupt(void (*handler)());

// Windows code page `page` to UTF-16 units, strictly: false, with `units` left as it was,
// when a byte or a pair is not mapped, or a character is cut at the end. False as well for a
// code page that the system does not know.
bool decodepage(unsigned page, std::string_view bytes, std::u16string& units);
// UTF-16 units to UTF-8, strictly: false, with `out` left as it was, for a lone surrogate.
bool encodeutf8(std::u16string_view units, std::string& out);
// UTF-8 into the bytes of Windows code page `page`, '?' for a character that the page lacks
// (and for a byte of no character), never a best-fit look-alike.
std::string encodepage(unsigned page, std::string_view utf8);
// Whether the system converts Windows code page `page`.
bool knowspage(unsigned page);

} // namespace hostio
