// Text for a Windows console. Written as UTF-16 (WriteConsoleW), it shows as the characters
// that it is, whatever the console's code page; nothing of the console is changed. Output to a
// file or a pipe is no console and stays UTF-8 bytes, and so is every output elsewhere.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace deskreport {

class consoletext {
  public:
    explicit consoletext(std::FILE* file); // no console for a null `file`
    bool isconsole() const { return handle_ != nullptr; }
    // False when the console took not all of it. A sequence cut at the end of `utf8` waits for
    // the next write.
    bool write(std::string_view utf8);
    bool finish(); // what still waits, as a replacement character

  private:
    bool put(std::string_view utf8);
    void* handle_ = nullptr;
    std::string held_;
};

} // namespace deskreport
