// The dump's text-line renderers over random bytes. Each line must equal that of a plain
// reference renderer, byte for byte and in its count; an escaped line must parse back to the
// very bytes that it consumed; and no read may leave the array.
#include "diag/diag.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// One zero-terminated string, then the zeros after it.
std::string referencestringline(const unsigned char* p, std::size_t length, std::size_t& consumed) {
    std::string line;
    std::size_t i = 0;
    while (i < length && p[i] != 0)
        line += static_cast<char>(p[i++]);
    while (i < length && p[i] == 0)
        ++i;
    consumed = i;
    return line;
}

bool islineend(unsigned char b) {
    return b == 10 || b == 13 || b == 0;
}

// One text line, walked one byte at a time: quoted runs of printable and escaped bytes, bare
// hex for the rest, items separated by commas; the line ends after its run of line ends.
std::string referenceescapedline(const unsigned char* p, std::size_t length,
                                 std::size_t& consumed) {
    static const char digits[] = "0123456789abcdef";
    std::string line;
    bool quoted = false;
    std::size_t i = 0;
    while (i < length) {
        unsigned char b = p[i];
        bool escaped = b == 9 || b == 10 || b == 13 || b == '"' || b == '\\';
        if ((b >= 0x20 && b <= 0x7e) || escaped) {
            if (!quoted) {
                if (!line.empty())
                    line += ",";
                line += "\"";
                quoted = true;
            }
            if (b == 9)
                line += "\\t";
            else if (b == 10)
                line += "\\n";
            else if (b == 13)
                line += "\\r";
            else if (b == '"')
                line += "\\\"";
            else if (b == '\\')
                line += "\\\\";
            else
                line += static_cast<char>(b);
        } else {
            if (quoted) {
                line += "\"";
                quoted = false;
            }
            if (!line.empty())
                line += ",";
            line += digits[b / 16];
            line += digits[b % 16];
        }
        bool ends = i + 1 < length && islineend(b) && !islineend(p[i + 1]);
        i = i + 1;
        if (ends)
            break;
    }
    if (quoted)
        line += "\"";
    consumed = i;
    return line;
}

// The value of a lower-case hex digit, or -1.
int hexvalue(char c) {
    static const char digits[] = "0123456789abcdef";
    const char* at = c != 0 ? std::strchr(digits, c) : nullptr;
    return at != nullptr ? static_cast<int>(at - digits) : -1;
}

// The bytes that an escaped line stands for; aborts on any text that is not such a line.
std::string parseescapedline(const std::string& line) {
    std::string bytes;
    std::size_t i = 0;
    bool lastquoted = false;
    while (i < line.size()) {
        if (i > 0) {
            check(line[i] == ',');
            ++i;
        }
        check(i < line.size());
        if (line[i] == '"') {
            // Two quoted runs never stand side by side: a run ends only before a hex item.
            check(!lastquoted);
            std::size_t start = bytes.size();
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] != '\\') {
                    check(line[i] >= 0x20 && line[i] <= 0x7e);
                    bytes += line[i];
                    continue;
                }
                check(++i < line.size());
                switch (line[i]) {
                case 't':
                    bytes += '\t';
                    break;
                case 'n':
                    bytes += '\n';
                    break;
                case 'r':
                    bytes += '\r';
                    break;
                case '"':
                    bytes += '"';
                    break;
                case '\\':
                    bytes += '\\';
                    break;
                default:
                    check(false);
                }
            }
            check(i < line.size() && bytes.size() > start);
            ++i;
            lastquoted = true;
        } else {
            check(i + 1 < line.size());
            int high = hexvalue(line[i]), low = hexvalue(line[i + 1]);
            check(high >= 0 && low >= 0);
            unsigned char b = static_cast<unsigned char>(high * 16 + low);
            // A byte that a run could hold is never written bare.
            check(!(b >= 0x20 && b <= 0x7e) && b != 9 && b != 10 && b != 13);
            bytes += static_cast<char>(b);
            i += 2;
            lastquoted = false;
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A heap block of exactly the input's size, so that any read beyond it is caught.
    const std::vector<unsigned char> bytes(data, data + size);
    const unsigned char* p = bytes.data();
    for (std::size_t at = 0; at < size;) {
        std::size_t consumed = 0, wanted = 0;
        std::string line = dumpstringline(p + at, size - at, consumed);
        check(line == referencestringline(p + at, size - at, wanted));
        check(consumed == wanted && consumed >= 1);
        at += consumed;
    }
    for (std::size_t at = 0; at < size;) {
        std::size_t consumed = 0, wanted = 0;
        std::string line = dumpescapedline(p + at, size - at, consumed);
        check(line == referenceescapedline(p + at, size - at, wanted));
        check(consumed == wanted && consumed >= 1);
        check(parseescapedline(line) == std::string(p + at, p + at + consumed));
        at += consumed;
    }
    std::size_t consumed = 99;
    dumpstringline(p, 0, consumed);
    check(consumed == 0);
    dumpescapedline(p, 0, consumed);
    check(consumed == 0);
    return 0;
}
