// Decoding the report's bytes of the system's ANSI code page into UTF-8: UTF-8 and Latin-1 by
// their definitions, every other code page through the platform's converter (iconv, or
// MultiByteToWideChar on Windows).
#include "report/report.h"
#include "report/utf8.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace deskreport {

namespace {

std::string fromutf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::uint32_t code = static_cast<unsigned char>(bytes[0]);
        std::size_t used = code < 0x80 ? 1 : utf8sequence(bytes, code);
        if (used == 0) {
            code = 0xfffd; // one replacement character per byte that starts no sequence
            used = 1;
        }
        appendutf8(out, code);
        bytes.remove_prefix(used);
    }
    return out;
}

std::string fromlatin1(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        appendutf8(out, static_cast<unsigned char>(c));
    return out;
}

// The ANSI code pages of Windows besides UTF-8 and Latin-1.
bool ansipage(unsigned number) {
    return number == 874 || number == 932 || number == 936 || number == 949 || number == 950 ||
           (number >= 1250 && number <= 1258);
}

#ifdef _WIN32

std::string throughplatform(std::string_view bytes, unsigned number) {
    int size = static_cast<int>(bytes.size());
    int units = MultiByteToWideChar(number, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(number, 0, bytes.data(), size, &wide[0], units);
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &out[0], length, nullptr, nullptr);
    return out;
}

#else

// One converter per code page and thread: iconv descriptors keep state between calls.
class converters {
  public:
    ~converters() {
        for (auto& [number, cd] : open_)
            iconv_close(cd);
    }
    iconv_t get(unsigned number) {
        auto found = open_.find(number);
        if (found != open_.end())
            return found->second;
        iconv_t cd = iconv_open("UTF-8", ("CP" + std::to_string(number)).c_str());
        open_.emplace(number, cd);
        return cd;
    }

  private:
    std::unordered_map<unsigned, iconv_t> open_;
};

// Writes what the converter holds back (1258 waits for a combining mark after a letter).
void flush(iconv_t cd, std::string& out, std::size_t& done) {
    for (;;) {
        char* to = &out[done];
        std::size_t outleft = out.size() - done;
        std::size_t result = iconv(cd, nullptr, nullptr, &to, &outleft);
        done = out.size() - outleft;
        if (result != static_cast<std::size_t>(-1) || errno != E2BIG)
            return;
        out.resize(out.size() * 2);
    }
}

std::string throughplatform(std::string_view bytes, unsigned number) {
    thread_local converters cache;
    iconv_t cd = cache.get(number);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return fromlatin1(bytes);
    bool single = number != 932 && number != 936 && number != 949 && number != 950;
    std::string out(bytes.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inleft = bytes.size();
    std::size_t done = 0;
    while (inleft > 0) {
        char* to = &out[done];
        std::size_t outleft = out.size() - done;
        std::size_t result = iconv(cd, &in, &inleft, &to, &outleft);
        done = out.size() - outleft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A byte that the code page does not map. Windows keeps the C1 value of the unassigned
        // bytes of 1252; the same rule holds here for every single-byte page.
        flush(cd, out, done);
        auto byte = static_cast<unsigned char>(*in);
        std::string replacement;
        appendutf8(replacement, single && byte >= 0x80 && byte < 0xa0 ? byte : 0xfffd);
        if (out.size() - done < replacement.size())
            out.resize(out.size() * 2);
        out.replace(done, replacement.size(), replacement);
        done += replacement.size();
        ++in;
        --inleft;
    }
    flush(cd, out, done);
    out.resize(done);
    return out;
}

#endif

} // namespace

bool codepagebyname(const std::string& name, codepage& page) {
    if (name == "utf-8" || name == "utf8" || name == "65001") {
        page = codepage::utf8;
        return true;
    }
    if (name == "latin-1" || name == "latin1" || name == "iso-8859-1" || name == "28591") {
        page = codepage::latin1;
        return true;
    }
    std::string digits = name;
    for (const char* prefix : {"cp", "windows-"})
        if (digits.rfind(prefix, 0) == 0)
            digits = digits.substr(std::string(prefix).size());
    if (digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned number = static_cast<unsigned>(std::stoul(digits));
    if (!ansipage(number))
        return false;
    page = static_cast<codepage>(number);
    return true;
}

codepage reportcodepage(std::uint32_t snapshotpage) {
    codepage page = codepage::cp1252;
    if (snapshotpage != 0 && snapshotpage < 100000)
        codepagebyname(std::to_string(snapshotpage), page);
    return page;
}

codepage textcodepage(const report& model, const codepage* given) {
    if (model.input != encoding::plain)
        return codepage::utf8; // the shell that wrote the mark decoded the texts already
    return given != nullptr ? *given : reportcodepage(model.snapshotcodepage);
}

std::string toutf8(std::string_view bytes, codepage page) {
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) // every code page of the list is ASCII below 0x80
        return std::string(bytes);
    if (page == codepage::utf8)
        return fromutf8(bytes);
    if (page == codepage::latin1)
        return fromlatin1(bytes);
    return throughplatform(bytes, static_cast<unsigned>(page));
}

} // namespace deskreport
