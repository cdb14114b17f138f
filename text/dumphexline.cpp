// The hex lines of the memory dump: units row, character column, or both.
#include "text/dumprow.h"
#include "text/hexcolumns.h"

#include <cstring>

char* writehexline(char* p, const unsigned char* at, std::size_t n, std::size_t linebytes,
                   unsigned unitsize, unsigned mode, std::size_t rowwidth) {
    char* const line = p;
    if (mode == 0 || mode == 1) {
        if (unitsize == 0)
            // " xx" per unit, written one position early so that the row has no leading blank.
            p = writehexunits8(p - 1, at, n);
        else
            p = writeunitrow(p, at, n, unitsize);
        std::size_t width = static_cast<std::size_t>(p - line);
        if (width < rowwidth) {
            std::memset(p, ' ', rowwidth - width);
            p += rowwidth - width;
        }
    }
    if (mode == 0 || mode == 2) {
        if (p != line) {
            *p++ = ' ';
            *p++ = ' ';
        }
        p = writeprintable(p, at, n);
        if (n < linebytes) {
            std::memset(p, ' ', linebytes - n);
            p += linebytes - n;
        }
    }
    return p;
}
