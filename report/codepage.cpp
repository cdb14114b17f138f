// Decoding the report's bytes of the system's ANSI code page into UTF-8: UTF-8 and Latin-1 by
// their definitions, every other code page through the platform's converter (iconv, or
// MultiByteToWideChar on Windows).
#include "report/report.h"
#include "report/utf8.h"
#include "text/hexdigits.h"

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

// UTF-8 back into the bytes of a code page, '?' for a character that it lacks.
std::string intoplatform(std::string_view utf8, unsigned number) {
    int size = static_cast<int>(utf8.size());
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], units);
    // Some code pages take neither the flag nor a default character: they convert without.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    const char* fallback = "?";
    int length =
        WideCharToMultiByte(number, flags, wide.data(), units, nullptr, 0, fallback, nullptr);
    if (length == 0 && units > 0) {
        flags = 0;
        fallback = nullptr;
        length = WideCharToMultiByte(number, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(number, flags, wide.data(), units, &out[0], length, fallback, nullptr);
    return out;
}

bool platformknows(unsigned number) {
    return IsValidCodePage(number) != 0;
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

// UTF-8 back into the bytes of a code page, '?' for a character that it lacks. ASCII is the
// same in every page of the list; the other characters go through the converter one by one.
std::string intoplatform(std::string_view utf8, unsigned number) {
    iconv_t cd = iconv_open(("CP" + std::to_string(number)).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        auto first = static_cast<unsigned char>(utf8[0]);
        std::uint32_t code = first;
        std::size_t used = first < 0x80 ? 1 : utf8sequence(utf8, code);
        char bytes[8];
        char* in = const_cast<char*>(utf8.data());
        char* to = bytes;
        std::size_t inleft = used, outleft = sizeof bytes;
        if (first < 0x80)
            out += utf8[0];
        else if (used > 0 && iconv(cd, &in, &inleft, &to, &outleft) != static_cast<std::size_t>(-1))
            out.append(bytes, sizeof bytes - outleft);
        else
            out += '?'; // a character that the page lacks, or a byte of no character
        utf8.remove_prefix(used == 0 ? 1 : used);
    }
    return out;
}

bool platformknows(unsigned number) {
    iconv_t cd = iconv_open(("CP" + std::to_string(number)).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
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
    // A UTF-16 input encoded back through the console's code page holds the original bytes.
    if (model.input != encoding::plain && model.consolecodepage == 0)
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

std::string printabletext(std::string_view bytes, codepage page) {
    std::string decoded = toutf8(bytes, page);
    std::string out;
    out.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        auto c = static_cast<unsigned char>(decoded[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hexdigits[c >> 4];
            out += hexdigits[c & 15];
        } else if (c == 0xc2 && i + 1 < decoded.size() &&
                   static_cast<unsigned char>(decoded[i + 1]) < 0xa0) {
            // C1 controls (U+0080 to U+009F) steer terminals as well.
            auto low = static_cast<unsigned char>(decoded[++i]);
            out += "\\u00";
            out += hexdigits[low >> 4];
            out += hexdigits[low & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string quotedtext(std::string_view bytes, codepage page) {
    std::string shown = printabletext(bytes, page);
    std::string out = "'";
    for (char c : shown) {
        if (c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

} // namespace deskreport

namespace deskreport {

bool consolecodepage(std::uint32_t number) {
    return number == 65001 || number == 28591 ||
           (number > 0 && number < 65536 && platformknows(number));
}

std::string intocodepage(std::string_view utf8, std::uint32_t number, std::size_t& unmapped) {
    std::string out;
    if (number == 65001) {
        out = fromutf8(utf8); // the bytes of no character become U+FFFD
    } else {
        bool ascii = true;
        for (char c : utf8)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        out = ascii ? std::string(utf8) : intoplatform(utf8, number);
    }
    // A character that did not map back is a '?' or a U+FFFD more than the text had.
    auto count = [](std::string_view text, std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string_view::npos;
             at = text.find(what, at + what.size()))
            ++n;
        return n;
    };
    if (number == 65001) {
        unmapped += count(out, "\xef\xbf\xbd");
    } else {
        std::size_t before = count(utf8, "?"), after = count(out, "?");
        unmapped += after > before ? after - before : 0;
    }
    return out;
}

} // namespace deskreport
