// The output stream of the page's document: JSON text written in chunks to a std::ostream, and
// on the way, when it is to stand inside the page, made safe for an HTML script element.
// Internal to the reader; a RapidJSON output stream.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <memory>

namespace deskreport {

class pagestream {
  public:
    using Ch = char;

    // With `embedded`, "<", ">", "&" and the line separators U+2028 and U+2029 go out as JSON
    // escapes, which read back as the same document; they stand only inside strings.
    pagestream(std::ostream& out, bool embedded);
    ~pagestream(); // finishes

    // A byte that goes out as it is costs a look into the table and a store; the few that are
    // written otherwise (and any byte while the start of a line separator waits) take the
    // long way.
    void Put(char c) {
        if (lead_ != 0 || (*special_)[static_cast<unsigned char>(c)]) {
            putembedded(c);
            return;
        }
        if (at_ == end_)
            Flush();
        *at_++ = c;
    }
    void Flush();  // hands the text so far to the stream
    void finish(); // also the bytes held back to see whether they begin a line separator

  private:
    static constexpr std::size_t chunk = 1 << 16;
    using bytes = std::array<bool, 256>;
    void putembedded(char c);
    void append(const char* text, std::size_t count);

    std::ostream& out_;
    const bytes* special_; // the bytes written otherwise: none unless embedded
    int lead_ = 0;         // how many bytes of "\xe2\x80" are held back
    std::unique_ptr<char[]> buffer_;
    char* at_;
    char* end_;
};

} // namespace deskreport
