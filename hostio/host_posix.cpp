// The host on Linux and other POSIX systems: names are bytes already, the streams have no
// text mode, there is no console of characters, and iconv converts code pages.
#include "hostio/hostio.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iconv.h>
#include <string>
#include <unordered_map>

namespace hostio {

namespace {

void (*interrupthandler)() = nullptr;

extern "C" void oninterruptsignal(int) {
    if (interrupthandler != nullptr)
        interrupthandler();
}

// One descriptor per conversion and thread: a descriptor keeps state between calls.
class converters {
  public:
    ~converters() {
        for (auto& [name, cd] : open_)
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }
    iconv_t get(const std::string& to, const std::string& from) {
        std::string key = to + '<' + from;
        auto found = open_.find(key);
        if (found == open_.end())
            found = open_.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
        return found->second;
    }

  private:
    std::unordered_map<std::string, iconv_t> open_;
};

converters& cache() {
    thread_local converters each;
    return each;
}

// All of `bytes` through `cd` from its initial state, or false at the first byte that it
// cannot convert or that ends cut.
bool convertall(iconv_t cd, std::string_view bytes, std::string& out) {
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inleft = bytes.size();
    std::size_t done = 0;
    for (;;) {
        char* to = &out[done];
        std::size_t outleft = out.size() - done;
        std::size_t result = inleft == 0 ? iconv(cd, nullptr, nullptr, &to, &outleft)
                                         : iconv(cd, &in, &inleft, &to, &outleft);
        done = out.size() - outleft;
        if (result != static_cast<std::size_t>(-1) && inleft == 0) {
            // What the converter still holds back (1258 waits for a combining mark).
            if (iconv(cd, nullptr, nullptr, &to, &outleft) == static_cast<std::size_t>(-1)) {
                out.resize(out.size() * 2);
                continue;
            }
            done = out.size() - outleft;
            break;
        }
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
            return false;
        if (result == static_cast<std::size_t>(-1))
            out.resize(out.size() * 2);
    }
    out.resize(done);
    return true;
}

} // namespace

std::FILE* openfile(const std::string& name, const char* mode) {
    return std::fopen(name.c_str(), mode);
}

void openinput(std::ifstream& file, const std::string& name) {
    file.open(name, std::ios::binary);
}

bool replacefile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool removefile(const std::string& name) {
    return std::remove(name.c_str()) == 0;
}

void binarystdin() {}

void binarystdout() {}

void ignorebrokenpipe() {
    std::signal(SIGPIPE, SIG_IGN);
}

int writeerror(int error) {
    return error;
}

std::vector<std::string> commandline(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

bool ishelpword(const std::string&) {
    return false;
}

void* consoleof(std::FILE*) {
    return nullptr;
}

bool writeconsole(void*, std::string_view) {
    return false;
}

void oninterrupt(void (*handler)()) {
    interrupthandler = handler;
    struct sigaction action = {};
    action.sa_handler = oninterruptsignal;
    // A write to standard output that the signal meets goes on instead of failing.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool decodepage(unsigned page, std::string_view bytes, std::u16string& units) {
    std::string out;
    if (!convertall(cache().get("UTF-16LE", "CP" + std::to_string(page)), bytes, out))
        return false;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(out[i]) |
                                       static_cast<unsigned char>(out[i + 1]) << 8);
    return true;
}

bool encodeutf8(std::u16string_view units, std::string& out) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    std::string converted;
    if (!convertall(cache().get("UTF-8", "UTF-16LE"), bytes, converted))
        return false;
    out += converted;
    return true;
}

std::string encodepage(unsigned page, std::string_view utf8) {
    iconv_t cd = iconv_open(("CP" + std::to_string(page)).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    // One character at a time, so that one the page lacks is one '?' and the rest goes on.
    while (!utf8.empty()) {
        auto first = static_cast<unsigned char>(utf8[0]);
        if (first < 0x80) {
            out += utf8[0];
            utf8.remove_prefix(1);
            continue;
        }
        std::size_t used = first >= 0xf0 && first < 0xf8   ? 4
                           : first >= 0xe0 && first < 0xf0 ? 3
                           : first >= 0xc0 && first < 0xe0 ? 2
                                                           : 1;
        used = std::min(used, utf8.size());
        char bytes[8];
        char* in = const_cast<char*>(utf8.data());
        char* to = bytes;
        std::size_t inleft = used, outleft = sizeof bytes;
        if (used > 1 && iconv(cd, &in, &inleft, &to, &outleft) != static_cast<std::size_t>(-1) &&
            inleft == 0)
            out.append(bytes, sizeof bytes - outleft);
        else
            out += '?'; // a character that the page lacks, or a byte of no character
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        utf8.remove_prefix(used);
    }
    iconv_close(cd);
    return out;
}

bool knowspage(unsigned page) {
    iconv_t cd = iconv_open(("CP" + std::to_string(page)).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

} // namespace hostio
