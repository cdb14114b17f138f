// Cuts a stream of report bytes into lines: LF or CRLF line ends, and a line longer than the
// report's limit split after the limit, since a text cut there lost its line end and the next
// text of the report goes on behind it on the same line. Lines are cut as they stream: the
// splitter holds at most `linelimit` bytes of a line whose end has not come yet.
//
// The splitter is pulled: its owner feeds it a chunk, then takes the lines of the chunk one by
// one (`next`) until it has none; at the start of a line it may take whole lines itself
// (`ahead`, `skip`).
#pragma once

#include "grammar/grammar.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace deskreport {

constexpr std::size_t linelimit = grammar::linelimit;

class linesplitter {
  public:
    struct line {
        std::string_view text;  // no line end; valid until the next call of the splitter
        std::size_t number = 0; // 1-based; the pieces of a line cut at the limit share it
        bool cut = false;       // cut at the limit
    };
    // The next chunk of the input: the lines of the one before must all have been taken.
    void feed(std::string_view chunk);
    // The input ends: the last line, when it has no line end, is the next one to take.
    void finish();
    // The next line of the input; false when the rest of the chunk waits for its line end.
    bool next(line& out);
    // At the start of a line, with nothing held: the bytes from there to the end of the chunk,
    // for an owner that takes whole lines itself; empty elsewhere.
    std::string_view ahead() const;
    // The owner took `bytes` of `ahead()`, which were `lines` whole lines.
    void skip(std::size_t bytes, std::size_t lines);
    std::size_t lines() const { return number_; }
    std::size_t held() const { return partial_.size(); } // bytes of the line not yet ended

  private:
    struct piece {
        std::string owned; // the bytes, where they are no longer in the chunk
        std::string_view text;
        bool isowned = false;
        std::size_t number = 0;
        bool cut = false;
    };
    void step(); // splits off the next line, or the next limit's worth of a held one
    void emit(std::string_view text, bool owned);
    void push(std::string_view text, bool owned, std::size_t number, bool cut);
    std::string_view chunk_; // what is left of the chunk
    std::string partial_;
    std::deque<piece> ready_;
    piece current_; // the piece that next() gave last
    std::size_t number_ = 0;
};

} // namespace deskreport
