#include "view/output.h"

#include "hostio/hostio.h"
#include "view/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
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
            error_ = errno != 0 ? errno : EIO;
    }
    std::FILE* file_;
    consoletext console_;
    int error_ = 0;
};

} // namespace

bool writeoutput(const outputtarget& target, const std::function<void(std::ostream&)>& write) {
    bool tostdout = target.path.empty() || target.path == "-";
    std::string name = tostdout ? "standard output" : target.path;
    std::FILE* file = stdout;
    if (tostdout) {
        std::cout.flush();
        // The output is the same bytes on every system: no "\r" before each line end.
        hostio::binarystdout();
    } else {
        file = hostio::openfile(target.path, "wb");
        if (file == nullptr) {
            std::cerr << "desksnap-view: " << name << ": " << std::strerror(errno) << '\n';
            return false;
        }
    }
    checkedbuffer buffer(file, target.binary);
    std::ostream out(&buffer);
    errno = 0;
    write(out);
    out.flush();
    buffer.finish();
    int error = buffer.error();
    if (!tostdout && std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error != 0) {
        std::cerr << "desksnap-view: " << name << ": " << std::strerror(error) << '\n';
        return false;
    }
    return true;
}

} // namespace deskreport
