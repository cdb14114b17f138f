// Lines of a report from chunks of bytes.
#include "report/linesplitter.h"

#include <algorithm>
#include <cstring>

namespace deskreport {

void linesplitter::push(std::string_view text, bool owned, std::size_t number, bool cut) {
    piece p;
    p.isowned = owned;
    if (owned)
        p.owned = std::string(text);
    else
        p.text = text;
    p.number = number;
    p.cut = cut;
    ready_.push_back(std::move(p));
}

void linesplitter::emit(std::string_view text, bool owned) {
    ++number_;
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    while (text.size() >= linelimit) {
        push(text.substr(0, linelimit), owned, number_, true);
        text.remove_prefix(linelimit);
    }
    push(text, owned, number_, false);
}

void linesplitter::step() {
    const void* found = std::memchr(chunk_.data(), '\n', chunk_.size());
    std::size_t end =
        found == nullptr
            ? chunk_.size()
            : static_cast<std::size_t>(static_cast<const char*>(found) - chunk_.data());
    if (found != nullptr && partial_.empty()) {
        emit(chunk_.substr(0, end), false);
        chunk_.remove_prefix(end + 1);
        return;
    }
    // A line held across chunks. A whole limit's worth with more bytes behind it is cut there,
    // whatever its line end turns out to be: only a carriage return right before the line end
    // is dropped.
    if (end > 0 && partial_.size() == linelimit) {
        push(partial_, true, number_ + 1, true);
        partial_.clear();
        return;
    }
    std::size_t take = std::min(end, linelimit - partial_.size());
    partial_.append(chunk_.substr(0, take));
    chunk_.remove_prefix(take);
    if (take < end || found == nullptr)
        return;
    chunk_.remove_prefix(1);
    std::string whole;
    whole.swap(partial_);
    emit(whole, true);
}

void linesplitter::feed(std::string_view chunk) {
    chunk_ = chunk;
}

void linesplitter::finish() {
    if (!partial_.empty()) {
        std::string last;
        last.swap(partial_);
        emit(last, true);
    }
}

bool linesplitter::next(line& out) {
    // The common line: whole in the chunk, shorter than the limit, nothing held before it.
    if (ready_.empty() && partial_.empty() && !chunk_.empty()) {
        const void* found = std::memchr(chunk_.data(), '\n', std::min(chunk_.size(), linelimit));
        if (found != nullptr) {
            auto end = static_cast<std::size_t>(static_cast<const char*>(found) - chunk_.data());
            std::string_view text = chunk_.substr(0, end);
            chunk_.remove_prefix(end + 1);
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            out.text = text;
            out.number = ++number_;
            out.cut = false;
            return true;
        }
    }
    while (ready_.empty()) {
        if (chunk_.empty())
            return false;
        step();
    }
    current_ = std::move(ready_.front());
    ready_.pop_front();
    out.text = current_.isowned ? std::string_view(current_.owned) : current_.text;
    out.number = current_.number;
    out.cut = current_.cut;
    return true;
}

std::string_view linesplitter::ahead() const {
    return ready_.empty() && partial_.empty() ? chunk_ : std::string_view();
}

void linesplitter::skip(std::size_t bytes, std::size_t lines) {
    chunk_.remove_prefix(bytes);
    number_ += lines;
}

} // namespace deskreport
