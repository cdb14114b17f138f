// The hex lines of the memory dump: units row, character column, or both. Inline, since the
// dump calls it once per line of a few dozen bytes.
#pragma once

#include "text/dumprow.h"
#include "text/hexcolumns.h"

#include <cstddef>
#include <cstring>

// Writes at p the line of mode 0, 1 or 2 (the dumpmode field) for the `n` bytes at `at`, of a
// full line of `linebytes` bytes: the units row filled with blanks to `rowwidth`, two blanks,
// and the character column filled with blanks to `linebytes`, or either part alone. The byte
// before p must be writable and may be set to a blank. Returns the position after the line.
inline char* writehexline(char* p, const unsigned char* at, std::size_t n, std::size_t linebytes,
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
