// Decoding the report's bytes of the system's ANSI code page into UTF-8: UTF-8 and Latin-1 by
// their definitions, every other code page through the system's converter (iconv, or
// MultiByteToWideChar on Windows), by one rule on every target for the bytes it does not map.
#include "report/report.h"

#include "hostio/hostio.h"
#include "text/text.h"

#include <cstdlib>
#include <unordered_map>

namespace deskreport {

namespace {

// The ANSI code pages of Windows besides UTF-8 and Latin-1.
bool ansipage(unsigned number) {
    return number == 874 || number == 932 || number == 936 || number == 949 || number == 950 ||
           (number >= 1250 && number <= 1258);
}

bool doublebyte(unsigned number) {
    return number == 932 || number == 936 || number == 949 || number == 950;
}

// Whether every unit is one that the converters of all targets agree on. For the double-byte
// pages they differ on the C1 controls (Windows gives U+0080 for 0x80 of 932 and 949, iconv
// nothing) and on the private use area (Windows maps the user-defined ranges of 936 and 950
// there, iconv does not): those count as unmapped.
bool agreed(const std::u16string& units, unsigned number) {
    if (!doublebyte(number))
        return true;
    for (char16_t unit : units)
        if ((unit >= 0x80 && unit < 0xa0) || (unit >= 0xe000 && unit < 0xf900))
            return false;
    return true;
}

// The UTF-8 of `bytes`, converted by the system as a whole, appended to `out`; false, with
// `out` as it was, when a byte of it is not mapped or a character is cut.
bool convertwhole(std::string_view bytes, unsigned number, std::string& out) {
    std::u16string units;
    return hostio::decodepage(number, bytes, units) && agreed(units, number) &&
           hostio::encodeutf8(units, out);
}

// Characters that Windows added to a page after iconv's table was made.
struct laterchar {
    unsigned page;
    unsigned char byte;
    std::uint32_t code;
};
constexpr laterchar laterchars[] = {
    {1255, 0xca, 0x05ba}, // Hebrew point holam haser for vav
};

const std::string replacement = "\xef\xbf\xbd";

// The upper half of a single-byte code page, asked of the system once, byte by byte, so that
// every target reads it alike (iconv would join a 1258 letter and the mark after it; Windows
// keeps them apart). A byte that the page does not map keeps its C1 value from 0x80 to 0x9F, as
// Windows does for the unassigned bytes of 1252, and is U+FFFD above.
struct upperhalf {
    std::string text[128];
};

upperhalf makeupperhalf(unsigned number) {
    upperhalf half;
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        char one = static_cast<char>(byte);
        std::string& text = half.text[byte - 0x80];
        if (convertwhole(std::string_view(&one, 1), number, text))
            continue;
        std::uint32_t code = byte < 0xa0 ? byte : 0xfffd;
        for (const laterchar& later : laterchars)
            if (later.page == number && later.byte == byte)
                code = later.code;
        appendutf8(text, code);
    }
    return half;
}

const upperhalf& upperhalfof(unsigned number) {
    static const std::unordered_map<unsigned, upperhalf> pages = [] {
        std::unordered_map<unsigned, upperhalf> made;
        for (unsigned number :
             {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u})
            made.emplace(number, makeupperhalf(number));
        return made;
    }();
    if (auto found = pages.find(number); found != pages.end())
        return found->second;
    // A page outside the list (an OEM page, as a shell decoded with): made on first use, once
    // per thread, so that no lock is needed.
    thread_local std::unordered_map<unsigned, upperhalf> others;
    auto [at, added] = others.try_emplace(number);
    if (added)
        at->second = makeupperhalf(number);
    return at->second;
}

std::string singlebyte(std::string_view bytes, unsigned number) {
    const upperhalf& half = upperhalfof(number);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            out += half.text[byte - 0x80];
    }
    return out;
}

// A double-byte code page: the whole text in one call when all of it maps, else one character
// at a time, a pair where the system takes it, else the byte alone. A byte that neither maps,
// a lead byte before a byte that is no trail of it or at the end, is U+FFFD, and the byte after
// it is read again on its own.
std::string doublebytes(std::string_view bytes, unsigned number) {
    std::string out;
    if (convertwhole(bytes, number, out))
        return out;
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            out += bytes[at++];
        } else if (at + 1 < bytes.size() && convertwhole(bytes.substr(at, 2), number, out)) {
            at += 2;
        } else {
            if (!convertwhole(bytes.substr(at, 1), number, out))
                out += replacement;
            ++at;
        }
    }
    return out;
}

std::string throughplatform(std::string_view bytes, unsigned number) {
    return doublebyte(number) ? doublebytes(bytes, number) : singlebyte(bytes, number);
}

} // namespace

bool codepagebyname(const std::string& given, codepage& page) {
    // Names in any case, as Windows, iconv and the web spell them.
    std::string name = lowercase(given);
    if (name == "utf-8" || name == "utf8" || name == "65001" || name == "cp65001") {
        page = codepage::utf8;
        return true;
    }
    if (name == "latin-1" || name == "latin1" || name == "iso-8859-1" || name == "iso8859-1" ||
        name == "28591") {
        page = codepage::latin1;
        return true;
    }
    // The names that Windows gives its double-byte pages.
    static const std::unordered_map<std::string, unsigned> named = {
        {"shift_jis", 932}, {"gb2312", 936}, {"gbk", 936}, {"ks_c_5601-1987", 949}, {"big5", 950}};
    std::string digits = name;
    if (auto found = named.find(name); found != named.end())
        digits = std::to_string(found->second);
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

// Page 1252 stands when the snapshot gives 0 or a page that codepagebyname refuses, such as 437.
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
        return repairutf8(bytes);
    if (page == codepage::latin1)
        return latin1toutf8(bytes);
    return throughplatform(bytes, static_cast<unsigned>(page));
}

} // namespace deskreport

namespace deskreport {

bool consolecodepage(std::uint32_t number) {
    return number == 65001 || number == 28591 ||
           (number > 0 && number < 65536 && hostio::knowspage(number));
}

std::string intocodepage(std::string_view utf8, std::uint32_t number, std::size_t& unmapped) {
    std::string out;
    if (number == 65001) {
        out = repairutf8(utf8); // the bytes of no character become U+FFFD
    } else {
        bool ascii = true;
        for (char c : utf8)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        out = ascii ? std::string(utf8) : hostio::encodepage(number, utf8);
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
