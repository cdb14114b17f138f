// The output stream of the page's document: JSON text written in chunks to a std::ostream, and
// on the way, when it is to stand inside the page, made safe for an HTML script element.
// Internal to the reader; a RapidJSON output stream.
#pragma once

#include <iosfwd>
#include <string>

namespace deskreport {

class pagestream {
  public:
    using Ch = char;

    // With `embedded`, "<", ">", "&" and the line separators U+2028 and U+2029 go out as JSON
    // escapes, which read back as the same document; they stand only inside strings.
    pagestream(std::ostream& out, bool embedded);
    ~pagestream(); // finishes

    void Put(char c) {
        if (!embedded_) {
            buffer_ += c;
            if (buffer_.size() >= chunk)
                Flush();
        } else {
            putembedded(c);
        }
    }
    void Flush();  // hands the text so far to the stream
    void finish(); // also the bytes held back to see whether they begin a line separator

  private:
    static constexpr std::size_t chunk = 1 << 16;
    void putembedded(char c);

    std::ostream& out_;
    bool embedded_;
    int lead_ = 0; // how many bytes of "\xe2\x80" are held back
    std::string buffer_;
};

} // namespace deskreport
