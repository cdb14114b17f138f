// The files that desksnap writes, opened and replaced here alone, through the host's calls for
// files named by UTF-8 text (wide calls on Windows), so that any name works.
#include "tool/options.h"

#include "hostio/hostio.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

FILE* openoutputfile(const std::string& path, const char* mode) {
    return hostio::openfile(path, mode);
}

bool replaceoutputfile(const std::string& from, const std::string& to, std::string& why) {
    // One call that replaces an existing file, so that `to` is never missing nor half written.
    errno = 0;
    if (hostio::replacefile(from, to))
        return true;
    why = errno != 0 ? std::strerror(errno) : "cannot replace the file";
    return false;
}

void removeoutputfile(const std::string& path) {
    hostio::removefile(path);
}

bool isspecialfile(const std::string& path) {
    std::error_code error;
    std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::u8path(path), error);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}
