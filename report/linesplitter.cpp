// Lines of a report from chunks of bytes.
#include "report/linesplitter.h"

#include <algorithm>
#include <cstring>

namespace deskreport {

void linesplitter::emit(std::string_view line) {
    ++number_;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    while (line.size() >= linelimit) {
        online_(line.substr(0, linelimit), number_, true);
        line.remove_prefix(linelimit);
    }
    online_(line, number_, false);
}

void linesplitter::hold(std::string_view bytes) {
    while (!bytes.empty()) {
        // A whole limit's worth with more bytes behind it is cut there, whatever its line end
        // turns out to be: only a carriage return right before the line end is dropped.
        if (partial_.size() == linelimit) {
            online_(partial_, number_ + 1, true);
            partial_.clear();
        }
        std::size_t room = linelimit - partial_.size();
        partial_.append(bytes.substr(0, room));
        bytes.remove_prefix(std::min(room, bytes.size()));
    }
}

void linesplitter::feed(std::string_view chunk) {
    while (!chunk.empty()) {
        if (run_ && partial_.empty()) {
            std::size_t lines = 0;
            std::size_t took = run_(chunk, number_ + 1, lines);
            number_ += lines;
            chunk.remove_prefix(took);
            if (chunk.empty())
                return;
        }
        const void* found = std::memchr(chunk.data(), '\n', chunk.size());
        if (found == nullptr) {
            hold(chunk);
            return;
        }
        std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
        if (partial_.empty()) {
            emit(chunk.substr(0, end));
        } else {
            hold(chunk.substr(0, end));
            emit(partial_);
            partial_.clear();
        }
        chunk.remove_prefix(end + 1);
    }
}

void linesplitter::finish() {
    if (!partial_.empty()) {
        std::string last;
        last.swap(partial_);
        emit(last);
    }
}

} // namespace deskreport
