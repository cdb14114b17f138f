// The Windows console: UTF-8 in, UTF-16 to WriteConsoleW.
#include "view/console.h"

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#endif

namespace deskreport {

namespace {

// Where the last sequence of `text` starts when it is not whole yet, else its size.
std::size_t wholeprefix(std::string_view text) {
    // Looks back at most three bytes for the lead byte, whose top bits give the length of its
    // sequence. In "a", e2, 82 the lead e2 is found at back 2 and asks for 3 bytes, so the result
    // is 1.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        auto c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xc0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    // Empty text, or three trailing continuation bytes: a lead before them has all that a sequence
    // can need.
    return text.size();
}

} // namespace

#ifdef _WIN32

consoletext::consoletext(std::FILE* file) {
    if (file == nullptr)
        return;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    DWORD mode;
    // GetConsoleMode fails for a file or a pipe, which leaves handle_ null and isconsole() false.
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
        handle_ = handle;
}

bool consoletext::put(std::string_view utf8) {
    // Pieces that every console takes in one call.
    constexpr std::size_t piece = 8192;
    while (!utf8.empty()) {
        std::string_view part = utf8.substr(0, wholeprefix(utf8.substr(0, piece)));
        // An empty part would remove nothing from `utf8`, and the loop would not end.
        if (part.empty())
            part = utf8.substr(0, piece);
        int size = static_cast<int>(part.size());
        int units = MultiByteToWideChar(CP_UTF8, 0, part.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, part.data(), size, &wide[0], units);
        // WriteConsoleW may take fewer units than offered, so the rest is offered again; no
        // progress counts as failure.
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            if (!WriteConsoleW(handle_, wide.data() + at, static_cast<DWORD>(wide.size() - at),
                               &written, nullptr) ||
                written == 0)
                return false;
            at += written;
        }
        utf8.remove_prefix(part.size());
    }
    return true;
}

#else

consoletext::consoletext(std::FILE*) {}

bool consoletext::put(std::string_view) {
    return false;
}

#endif

bool consoletext::write(std::string_view utf8) {
    held_.append(utf8);
    std::size_t whole = wholeprefix(held_);
    bool done = put(std::string_view(held_).substr(0, whole));
    // At most three bytes stay held, and what was passed to put() is dropped even when it failed.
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
