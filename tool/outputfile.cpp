// The files that desksnap writes, opened and replaced here alone, so that the platform's file
// names are handled in one place.
#include "tool/options.h"

#include <cerrno>
#include <cstring>

FILE* openoutputfile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool replaceoutputfile(const std::string& from, const std::string& to, std::string& why) {
    // One call that replaces an existing file, so that `to` is never missing nor half written.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DWORD code = GetLastError();
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == '.' || text[length - 1] == ' '))
        text[--length] = 0;
    why = length > 0 ? std::string(text, length)
                     : "cannot replace the file (error " + std::to_string(code) + ")";
    return false;
}

void removeoutputfile(const std::string& path) {
    std::remove(path.c_str());
}
