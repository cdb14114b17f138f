// Cuts a stream of report bytes into lines: LF or CRLF line ends, and a line longer than the
// report's limit split after the limit, since a text cut there lost its line end and the next
// text of the report goes on behind it on the same line. Lines are cut as they stream: the
// splitter holds at most `linelimit` bytes of a line whose end has not come yet.
#pragma once

#include "grammar/grammar.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace deskreport {

constexpr std::size_t linelimit = grammar::linelimit;

class linesplitter {
  public:
    // Called with each line (no line end), its 1-based number, and whether it was cut.
    using sink = std::function<void(std::string_view line, std::size_t number, bool cut)>;
    // Called at the start of a line with the bytes from there to the end of the chunk: takes
    // whole lines, none of them cut, that need no line of their own, and gives the bytes it
    // took and (in `lines`) how many lines they were. `number` is the number of the first.
    using run =
        std::function<std::size_t(std::string_view bytes, std::size_t number, std::size_t& lines)>;
    explicit linesplitter(sink online, run takerun = nullptr)
        : online_(std::move(online)), run_(std::move(takerun)) {}
    void feed(std::string_view chunk);
    void finish(); // the last line, when the input does not end in a line end
    std::size_t lines() const { return number_; }
    std::size_t held() const { return partial_.size(); } // bytes of the line not yet ended

  private:
    void emit(std::string_view line);
    void hold(std::string_view bytes); // bytes of a line whose end is still to come
    sink online_;
    run run_;
    std::string partial_;
    std::size_t number_ = 0;
};

} // namespace deskreport
