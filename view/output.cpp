#include "report/page/htmlfile.h"

#include "report/page/htmlpage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace deskreport {

bool writehtmlpage(const std::string& json, const std::string& output, std::string& error) {
    std::string page = htmlpage(json);
    bool tostdout = output.empty() || output == "-";
    std::FILE* file = stdout;
    if (tostdout) {
#ifdef _WIN32
        // The page goes out as it is, without "\r" before every line end.
        std::fflush(stdout);
        _setmode(_fileno(stdout), _O_BINARY);
#endif
    } else {
        file = std::fopen(output.c_str(), "wb");
        if (file == nullptr) {
            error = output + ": " + std::strerror(errno);
            return false;
        }
    }
    bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    int saved = errno;
    bool flushed = tostdout ? std::fflush(file) == 0 : std::fclose(file) == 0;
    if (!written || !flushed) {
        error = (tostdout ? std::string("standard output") : output) + ": " +
                std::strerror(written ? errno : saved);
        return false;
    }
    return true;
}

} // namespace deskreport
