#include "report/pagedocument.h"

#include "report/pagestream.h"
#include "report/pagetemplate.h"

#include <array>
#include <ostream>
#include <sstream>

namespace deskreport {

namespace {

// The bytes that the embedded document writes otherwise: '<', '>', '&', and the first byte of
// U+2028 and U+2029.
constexpr std::array<bool, 256> embeddedbytes = [] {
    std::array<bool, 256> special{};
    for (unsigned char c : {'<', '>', '&', '\xe2'})
        special[c] = true;
    return special;
}();
constexpr std::array<bool, 256> plainbytes{};

} // namespace

pagestream::pagestream(std::ostream& out, bool embedded)
    : out_(out), special_(embedded ? &embeddedbytes : &plainbytes), buffer_(new char[chunk]),
      at_(buffer_.get()), end_(buffer_.get() + chunk) {}

pagestream::~pagestream() {
    finish();
}

void pagestream::Flush() {
    out_.write(buffer_.get(), static_cast<std::streamsize>(at_ - buffer_.get()));
    at_ = buffer_.get();
}

void pagestream::append(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (at_ == end_)
            Flush();
        *at_++ = text[i];
    }
}

void pagestream::finish() {
    // lead_ counts the held bytes, 0 to 2, so it is also the length to write.
    append("\xe2\x80", static_cast<std::size_t>(lead_));
    lead_ = 0;
    Flush();
}

void pagestream::putembedded(char c) {
    // U+2028 and U+2029 are "\xe2\x80\xa8" and "\xe2\x80\xa9" in UTF-8: the first two bytes
    // wait for the third.
    if (lead_ == 2 && (c == '\xa8' || c == '\xa9')) {
        append(c == '\xa8' ? "\\u2028" : "\\u2029", 6);
        lead_ = 0;
        return;
    }
    if (lead_ == 1 && c == '\x80') {
        lead_ = 2;
        return;
    }
    // The held bytes began some other character and go out unchanged: in "\xe2\x82\xac" the second
    // byte releases the first.
    append("\xe2\x80", static_cast<std::size_t>(lead_));
    lead_ = 0;
    if (c == '\xe2') {
        lead_ = 1;
        return;
    }
    if (c == '<')
        append("\\u003c", 6);
    else if (c == '>')
        append("\\u003e", 6);
    else if (c == '&')
        append("\\u0026", 6);
    else
        append(&c, 1);
}

std::string embeddedjson(const std::string& json) {
    std::ostringstream out;
    {
        // The inner scope destroys the stream before out.str() is read, since the destructor
        // writes what is still buffered.
        pagestream stream(out, true);
        for (char c : json)
            stream.Put(c);
    }
    return out.str();
}

std::string htmlpage(const std::string& json) {
    return pagebefore + embeddedjson(json) + pageafter;
}

void writehtmlpage(std::ostream& out, const report& model, codepage page) {
    out << pagebefore;
    writepagedocument(out, model, page, true);
    out << pageafter;
}

} // namespace deskreport
