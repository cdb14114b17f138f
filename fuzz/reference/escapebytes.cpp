// Escaped byte rendering, byte by byte with the two flags of the rendering.
#include "reference.h"

#include <cstdio>

std::string plainescapebytes(const plainbytes& bytes, const std::string& escapeset, bool split) {
    std::string out;
    bool runopen = false, afterlineend = false;
    for (unsigned char b : bytes) {
        // The quote and the backslash are escaped whatever the set holds, or the text could not be
        // read back.
        bool escaped =
            b == '"' || b == '\\' || escapeset.find(static_cast<char>(b)) != std::string::npos;
        bool lineend = b == 10 || b == 13 || b == 0;
        bool printable = b >= 32 && b <= 126;
        // The break waits for the first byte that is no line end, so CR LF stays together and no
        // break ends the text. 'a' 10 'b' with an empty set gives "a",0a and then "b" on a new
        // line.
        if (split && afterlineend && !lineend) {
            if (runopen)
                out += '"';
            runopen = false;
            out += '\n';
        }
        // Taken after the break above, so that a new line does not start with a comma.
        bool separate = !out.empty() && out.back() != '\n';
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x", b);
        // An escaped byte joins the quoted run even when unprintable: 'a' 0 gives "a\x00" with 0
        // in the set and "a",00 without.
        if (printable || escaped) {
            if (!runopen) {
                if (separate)
                    out += ',';
                out += '"';
                runopen = true;
            }
            if (!escaped)
                out += static_cast<char>(b);
            else if (b == 9)
                out += "\\t";
            else if (b == 10)
                out += "\\n";
            else if (b == 13)
                out += "\\r";
            else if (b == '"')
                out += "\\\"";
            else if (b == '\\')
                out += "\\\\";
            else
                out += std::string("\\x") + hex;
        } else {
            if (runopen)
                out += '"';
            runopen = false;
            if (!out.empty() && out.back() != '\n')
                out += ',';
            out += hex;
        }
        afterlineend = lineend;
    }
    if (runopen)
        out += '"';
    return out;
}
