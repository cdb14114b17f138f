// The Windows console: UTF-8 in, whole sequences to the host's console writer.
#include "view/console.h"

#include "hostio/hostio.h"
#include "text/text.h"

namespace deskreport {

consoletext::consoletext(std::FILE* file) : handle_(hostio::consoleof(file)) {}

bool consoletext::put(std::string_view utf8) {
    // Pieces that every console takes in one call.
    constexpr std::size_t piece = 8192;
    while (!utf8.empty()) {
        std::string_view part = utf8.substr(0, utf8wholeprefix(utf8.substr(0, piece)));
        if (part.empty())
            part = utf8.substr(0, piece);
        if (!hostio::writeconsole(handle_, part))
            return false;
        utf8.remove_prefix(part.size());
    }
    return true;
}

bool consoletext::write(std::string_view utf8) {
    held_.append(utf8);
    std::size_t whole = utf8wholeprefix(held_);
    bool done = put(std::string_view(held_).substr(0, whole));
    held_.erase(0, whole);
    return done;
}

bool consoletext::finish() {
    if (held_.empty())
        return true;
    held_.clear();
    return put("\xef\xbf\xbd");
}

} // namespace deskreport
