// UTF-16 input to UTF-8, in chunks of any size: a report that a Windows shell saved as
// UTF-16 (PowerShell 5's `>`) reads as its plain form.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace deskreport {

class utf16decoder {
  public:
    explicit utf16decoder(bool bigendian);
    ~utf16decoder();
    // The UTF-8 of the units so far; a unit or surrogate pair cut at the end waits for the
    // next chunk. A lone surrogate is U+FFFD.
    std::string feed(std::string_view bytes);
    std::string finish(); // U+FFFD for a unit cut at the end

  private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace deskreport
