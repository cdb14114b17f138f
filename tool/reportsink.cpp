// The sink of a run's reports, and how it tells a failed write.
#include "tool/reportsink.h"

#include <cerrno>
#include <cstring>

void reportsink::fail() {
    error_ = errno != 0 ? errno : EIO;
    // The Windows runtime takes a pipe whose reader has gone for EINVAL; the system's own
    // error of the write tells it (Wine's is ERROR_PIPE_NOT_CONNECTED).
    DWORD system = GetLastError();
    closedpipe_ = error_ == EPIPE || system == ERROR_BROKEN_PIPE || system == ERROR_NO_DATA ||
                  system == ERROR_PIPE_NOT_CONNECTED;
}

void reportsink::write(const char* text, std::size_t length) {
    // After a failure the rest of the report goes nowhere: the run ends after it.
    if (error_ != 0 || length == 0)
        return;
    errno = 0;
    SetLastError(ERROR_SUCCESS);
    if (std::fwrite(text, 1, length, out_) != length)
        fail();
}

void reportsink::output(const char* text) {
    if (whole_)
        gathered_ += text;
    else
        write(text, std::strlen(text));
}

bool reportsink::endreport() {
    write(gathered_.data(), gathered_.size());
    gathered_.clear();
    if (error_ == 0) {
        errno = 0;
        SetLastError(ERROR_SUCCESS);
        if (std::fflush(out_) != 0 || std::ferror(out_))
            fail();
    }
    return error_ == 0;
}
