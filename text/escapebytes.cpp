// Escaped byte rendering: printable stretches in double quotes with backslash escapes, every
// other byte as two bare hex digits, items separated by commas.
#include "text/text.h"

namespace {

const char hexdigits[] = "0123456789abcdef";

bool islineend(unsigned char b) {
    return b == 10 || b == 13 || b == 0;
}

bool isprintablebyte(unsigned char b) {
    return b >= 32 && b <= 126;
}

void appendhexbyte(std::string& out, unsigned char b) {
    out.push_back(hexdigits[b >> 4]);
    out.push_back(hexdigits[b & 15]);
}

void appendescape(std::string& out, unsigned char b) {
    out.push_back('\\');
    switch (b) {
    case 9:
        out.push_back('t');
        break;
    case 10:
        out.push_back('n');
        break;
    case 13:
        out.push_back('r');
        break;
    case '"':
        out.push_back('"');
        break;
    case '\\':
        out.push_back('\\');
        break;
    default:
        out.push_back('x');
        appendhexbyte(out, b);
        break;
    }
}

// A comma separates items on one line; a line starts without one.
void appendseparator(std::string& out) {
    if (!out.empty() && out.back() != '\n')
        out.push_back(',');
}

} // namespace

std::string escapebytes(const bytevector& bytes, const std::string& escapeset, bool splitlines) {
    bool escaped[256] = {};
    for (char c : escapeset)
        escaped[static_cast<unsigned char>(c)] = true;
    escaped[static_cast<unsigned char>('"')] = true;
    escaped[static_cast<unsigned char>('\\')] = true;

    std::string out;
    // Most bytes take one character, plus the quotes and commas around a few items.
    out.reserve(bytes.size() + bytes.size() / 4 + 2);
    bool runopen = false;
    bool afterlineend = false;
    for (unsigned char b : bytes) {
        bool lineend = islineend(b);
        if (splitlines && afterlineend && !lineend) {
            if (runopen) {
                out.push_back('"');
                runopen = false;
            }
            out.push_back('\n');
        }
        if (escaped[b] || isprintablebyte(b)) {
            if (!runopen) {
                appendseparator(out);
                out.push_back('"');
                runopen = true;
            }
            if (escaped[b])
                appendescape(out, b);
            else
                out.push_back(static_cast<char>(b));
        } else {
            if (runopen) {
                out.push_back('"');
                runopen = false;
            }
            appendseparator(out);
            appendhexbyte(out, b);
        }
        afterlineend = lineend;
    }
    if (runopen)
        out.push_back('"');
    return out;
}
