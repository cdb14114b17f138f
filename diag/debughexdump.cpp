// The memory dump: a byte array written as lines through debugprint, laid out by dump flags.
#include "diag/diag.h"
#include "diag/dumprow.h"

#include <utility>

void debughexdump(std::uint32_t address, const bytevector& data, dumpflags flags) {
    const unsigned unitsize = (flags & dumpunitsize) >> dumpunitsizeshift;
    const std::size_t units = flags & dumpunits;
    const unsigned mode = (flags & dumpmode) >> dumpmodeshift;
    const bool textlines = mode == 3 || mode == 4;
    // Without units a line covers no bytes and the walk could never advance: write nothing.
    if (!textlines && units == 0)
        return;
    const unsigned char* bytes = data.data();
    const std::size_t size = data.size();
    std::size_t linebytes = (std::size_t(1) << unitsize) * units;
    // A short last row is filled to the width of a full one, so every line has one length.
    const std::size_t rowwidth = unitrowwidth(units, unitsize);
    std::string line, previous;
    bool inrun = false;
    for (std::size_t offset = 0; offset < size; offset += linebytes) {
        const unsigned char* at = bytes + offset;
        const std::size_t left = size - offset;
        const std::size_t n = linebytes < left ? linebytes : left;
        line.clear();
        if (mode == 3) {
            line = dumpescapedline(at, left, linebytes);
        } else if (mode == 4) {
            line = dumpstringline(at, left, linebytes);
        } else {
            if (mode == 0 || mode == 1) {
                appendunitrow(line, at, n, unitsize);
                if (line.size() < rowwidth)
                    line.append(rowwidth - line.size(), ' ');
            }
            if (mode == 0 || mode == 2) {
                if (!line.empty())
                    line.append("  ", 2);
                appendprintable(line, at, static_cast<int>(n));
                if (n < linebytes)
                    line.append(linebytes - n, ' ');
            }
        }
        if ((flags & dumpcollapse) && line == previous) {
            if (!inrun)
                debugprint("*\n");
            inrun = true;
        } else {
            inrun = false;
            if (flags & dumpaddress)
                debugprint("%08lx: %hs\n",
                           static_cast<unsigned long>(static_cast<std::uint32_t>(address + offset)),
                           line.c_str());
            else
                debugprint("%hs\n", line.c_str());
        }
        std::swap(line, previous);
    }
    if (!(flags & dumpnoendline) && inrun)
        debugprint("%08lx: \n",
                   static_cast<unsigned long>(static_cast<std::uint32_t>(address + size)));
}

void debughexdump(const bytevector& data, dumpflags flags) {
    debughexdump(0, data, flags & ~(dumpflags(1) << dumpmodeshift));
}
