#include "report/pagedocument.h"

#include "report/pagestream.h"
#include "report/pagetemplate.h"

#include <ostream>
#include <sstream>

namespace deskreport {

pagestream::pagestream(std::ostream& out, bool embedded) : out_(out), embedded_(embedded) {
    buffer_.reserve(chunk + 8);
}

pagestream::~pagestream() {
    finish();
}

void pagestream::Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void pagestream::finish() {
    // lead_ counts the bytes held back (0 to 2); text ending mid-sequence still gets them.
    buffer_.append("\xe2\x80", static_cast<std::size_t>(lead_));
    lead_ = 0;
    Flush();
}

void pagestream::putembedded(char c) {
    // U+2028 and U+2029 are "\xe2\x80\xa8" and "\xe2\x80\xa9" in UTF-8: the first two bytes
    // wait for the third.
    if (lead_ == 2 && (c == '\xa8' || c == '\xa9')) {
        buffer_ += c == '\xa8' ? "\\u2028" : "\\u2029";
        lead_ = 0;
    } else if (lead_ == 1 && c == '\x80') {
        lead_ = 2;
        return;
    } else {
        // The held bytes began another character: for "\xe2\x80\x94" both go out here, then "\x94"
        // follows below.
        buffer_.append("\xe2\x80", static_cast<std::size_t>(lead_));
        lead_ = 0;
        if (c == '\xe2') {
            lead_ = 1;
            return;
        }
        if (c == '<')
            buffer_ += "\\u003c";
        else if (c == '>')
            buffer_ += "\\u003e";
        else if (c == '&')
            buffer_ += "\\u0026";
        else
            buffer_ += c;
    }
    if (buffer_.size() >= chunk)
        Flush();
}

std::string embeddedjson(const std::string& json) {
    std::ostringstream out;
    {
        // The inner scope destroys the stream, flushing its buffer before out.str() reads the
        // text.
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
