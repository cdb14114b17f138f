// The one way a command's output leaves desksnap-view: checked to its last byte.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace deskreport {

struct outputtarget {
    std::string path;    // a file; standard output when empty or "-"
    bool binary = false; // bytes as they are to a Windows console too, not its characters
};

// Lets `write` write the output to the target, then makes sure that all of it arrived. False,
// after "desksnap-view: FILE: why" on standard error, when any of it could not be written (the
// disk is full, the reader of the pipe has gone).
bool writeoutput(const outputtarget& target, const std::function<void(std::ostream&)>& write);

} // namespace deskreport
