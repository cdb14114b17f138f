// The one way a command's output leaves desksnap-view: checked to its last byte. And the one
// place that names the program in its messages.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace deskreport {

// What every message of desksnap-view on standard error begins with.
inline constexpr std::string_view programprefix = "desksnap-view: ";

// `to` (standard error without it) after the program's name: the start of a message.
std::ostream& tell(std::ostream& to);
std::ostream& tell();

// The system's reason for error number `number`, as a message gives it.
std::string reason(int number);

struct outputtarget {
    std::string path;    // a file; standard output when empty or "-"
    bool binary = false; // bytes as they are to a Windows console too, not its characters
};

// Lets `write` write the output to the target, then makes sure that all of it arrived. A file
// is written whole under a name of its own beside FILE and then renamed over it, so that an
// existing FILE is replaced, never appended to, and is left as it was when the output fails.
// The exit code: the one `write` returns when all of it was written, and also when the reader
// of the pipe has gone (quietly: what was read was whole as far as it went); 2, after
// "desksnap-view: FILE: why" on standard error, when any of it could not be written.
int writeoutput(const outputtarget& target, const std::function<int(std::ostream&)>& write);

} // namespace deskreport
