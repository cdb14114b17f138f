// Writes the snapshot page to a file, or to standard output.
#pragma once

#include <string>

namespace deskreport {

// Writes the page of a snapshot, given as its JSON document, to the file `output`, or to
// standard output when `output` is empty or "-", byte for byte. Gives false, with the reason in
// `error`, when the page cannot be written.
bool writehtmlpage(const std::string& json, const std::string& output, std::string& error);

} // namespace deskreport
