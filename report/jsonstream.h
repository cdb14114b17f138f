// JSON text on its way to a stream, for RapidJSON's writers: kept until a piece is written
// whole and the text passes a size worth a write.
#pragma once

#include "report/json.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>

namespace deskreport {

class jsonstream {
  public:
    using Ch = char;
    explicit jsonstream(std::ostream& out) : out_(out) { text_.reserve(flushsize + 4096); }
    void Put(char c) { text_.push_back(c); }
    void Flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }
    void drain() {
        if (text_.size() >= flushsize)
            Flush();
    }
    void blanks(std::size_t count) { text_.append(count, ' '); }

  private:
    static constexpr std::size_t flushsize = 1 << 16;
    std::ostream& out_;
    std::string text_;
};

// RapidJSON indents a line by one blank per level through this: the indent stops growing at
// `jsonindentmost`, so a deep tree writes a constant number of bytes per line.
inline void PutN(jsonstream& stream, char, std::size_t count) {
    stream.blanks(std::min(count, jsonindentmost));
}

} // namespace deskreport
