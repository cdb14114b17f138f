#include "view/output.h"

#include "hostio/hostio.h"
#include "view/console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <streambuf>

namespace deskreport {

namespace {

// A stream buffer over a C stream that keeps the reason of the first failed write: later work
// of the command may change errno before the failure is told. Text to a Windows console goes
// to the console as characters.
class checkedbuffer : public std::streambuf {
  public:
    // A binary output goes out byte for byte, to a console as well.
    checkedbuffer(std::FILE* file, bool binary) : file_(file), console_(binary ? nullptr : file) {}
    int error() const { return error_; }
    void finish() {
        if (console_.isconsole() && error_ == 0 && !console_.finish())
            error_ = EIO;
    }

  protected:
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        if (error_ != 0)
            return 0;
        if (console_.isconsole()) {
            if (!console_.write(std::string_view(data, static_cast<std::size_t>(size))))
                error_ = EIO;
            return error_ == 0 ? size : 0;
        }
        std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(size), file_);
        if (written != static_cast<std::size_t>(size))
            fail();
        return static_cast<std::streamsize>(written);
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    int sync() override {
        if (error_ == 0 && std::fflush(file_) != 0)
            fail();
        return error_ == 0 ? 0 : -1;
    }

  private:
    void fail() {
        if (error_ == 0)
            error_ = hostio::writeerror(errno != 0 ? errno : EIO);
    }
    std::FILE* file_;
    consoletext console_;
    int error_ = 0;
};

} // namespace

std::ostream& tell(std::ostream& to) {
    return to << programprefix;
}

std::ostream& tell() {
    return tell(std::cerr);
}

std::string reason(int number) {
    // A folder where a file was meant is said the same way for input and output.
    return number == EISDIR ? "is a directory" : std::strerror(number);
}

namespace {

// A name in FILE's folder that no file has yet, for the output while it is written.
std::string partname(const std::string& path) {
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
    return path + suffix;
}

// The file the output is written to, and the name it is to have when whole.
struct openfile {
    std::FILE* file = nullptr;
    std::string written; // the name written under; FILE itself when it is written in place
    int error = 0;
    // The permissions of the file replaced, which the new one keeps: a report that only its
    // owner may read stays so.
    std::optional<std::filesystem::perms> kept;
};

openfile openoutput(const std::string& path) {
    namespace fs = std::filesystem;
    openfile opened;
    std::error_code status;
    fs::file_status kind = fs::status(fs::u8path(path), status);
    if (fs::is_directory(kind)) {
        opened.error = EISDIR;
        return opened;
    }
    // A device or a pipe (/dev/full, a named pipe) is written as it is; it cannot be renamed
    // over. A file that exists must be one its user may write: the rename would replace a
    // read-only one too.
    bool inplace = fs::exists(kind) && !fs::is_regular_file(kind);
    if (fs::is_regular_file(kind)) {
        std::FILE* probe = hostio::openfile(path, "ab");
        if (probe == nullptr) {
            opened.error = errno != 0 ? errno : EACCES;
            return opened;
        }
        std::fclose(probe);
        opened.kept = kind.permissions();
    }
    opened.written = inplace ? path : partname(path);
    errno = 0;
    opened.file = hostio::openfile(opened.written, "wb");
    if (opened.file == nullptr)
        opened.error = errno != 0 ? errno : EIO;
    return opened;
}

// Tells why `path` could not be written, unless the reader of the pipe has gone.
int failed(const std::string& name, int error) {
    if (error == EPIPE)
        return -1;
    tell() << name << ": " << reason(error) << '\n';
    return 2;
}

} // namespace

int writeoutput(const outputtarget& target, const std::function<int(std::ostream&)>& write) {
    bool tostdout = target.path.empty() || target.path == "-";
    std::string name = tostdout ? "standard output" : target.path;
    openfile opened;
    if (tostdout) {
        std::cout.flush();
        // The output is the same bytes on every system: no "\r" before each line end.
        hostio::binarystdout();
        opened.file = stdout;
    } else {
        opened = openoutput(target.path);
        if (opened.file == nullptr)
            return failed(name, opened.error) < 0 ? 0 : 2;
    }
    int status = 0;
    int error = 0;
    {
        checkedbuffer buffer(opened.file, target.binary);
        std::ostream out(&buffer);
        errno = 0;
        try {
            status = write(out);
        } catch (...) {
            // A command that finds its input wrong while it writes leaves no file behind.
            if (!tostdout) {
                std::fclose(opened.file);
                if (opened.written != target.path)
                    hostio::removefile(opened.written);
            }
            throw;
        }
        out.flush();
        buffer.finish();
        error = buffer.error();
    }
    if (!tostdout) {
        if (std::fclose(opened.file) != 0 && error == 0)
            error = errno != 0 ? errno : EIO;
        if (opened.written != target.path) {
            std::error_code kept;
            if (error == 0 && opened.kept)
                std::filesystem::permissions(std::filesystem::u8path(opened.written), *opened.kept,
                                             kept);
            int renamed = 0;
            if (error == 0 && !kept && !hostio::replacefile(opened.written, target.path))
                renamed = errno != 0 ? errno : EIO;
            if (error != 0 || kept || renamed != 0)
                hostio::removefile(opened.written);
            if (error == 0 && (kept || renamed != 0)) {
                tell() << name << ": " << (kept ? kept.message() : reason(renamed)) << '\n';
                return 2;
            }
        }
    }
    if (error == 0)
        return status;
    return failed(name, error) < 0 ? status : 2;
}

} // namespace deskreport
