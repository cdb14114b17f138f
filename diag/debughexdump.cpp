// The memory dump: a byte array written as lines through the diagnostic sinks, laid out by
// dump flags. Each text is built in place, as the address, the line and "\n", and handed to
// the sinks as debugprint would hand it: cut at debugtextlimit characters.
#include "diag/diag.h"
#include "diag/state.h"
#include "text/dumphexline.h"
#include "text/dumprow.h"
#include "text/hexpairs.h"

#include <cstring>

namespace {

// Room for "%08lx: " in front of every line; the line itself starts there.
constexpr std::size_t prefix = 10;

// One text in the making: the address room, then the line.
struct linebuffer {
    std::string text;
    std::size_t length = 0; // of the line alone

    char* line() { return &text[prefix]; }
    void makeroom(std::size_t n) {
        // The line, "\n" and a terminator.
        if (text.size() < prefix + n + 2)
            text.resize(prefix + n + 2);
    }
    bool sameline(const linebuffer& other) const {
        return length == other.length &&
               std::memcmp(text.data() + prefix, other.text.data() + prefix, length) == 0;
    }
};

void settext(linebuffer& b, const std::string& line) {
    b.makeroom(line.size());
    std::memcpy(b.line(), line.data(), line.size());
    b.length = line.size();
}

// Hands `text` of `length` characters (room for one more) to the sinks, cut at the limit.
void output(char* text, std::size_t length) {
    std::size_t cut = length < static_cast<std::size_t>(debugtextlimit)
                          ? length
                          : static_cast<std::size_t>(debugtextlimit);
    char saved = text[cut];
    text[cut] = 0;
    // A dump line holds no NUL, so its length is where the text ends.
    debugoutputlength(text, cut);
    text[cut] = saved;
}

// The text of the last line built, not yet handed on: a "*" line or a line of a buffer.
struct pending {
    bool star = false;
    char* text = nullptr;
    std::size_t length = 0;

    void handon() {
        if (star)
            debugoutput("*\n");
        else if (text)
            output(text, length);
        star = false;
        text = nullptr;
    }
};

void writeaddress(char* p, std::uint32_t address) {
    p = writehex32(p, address);
    p[0] = ':';
    p[1] = ' ';
}

} // namespace

void debughexdump(std::uint32_t address, const bytevector& data, dumpflags flags) {
    const unsigned unitsize = (flags & dumpunitsize) >> dumpunitsizeshift;
    const std::size_t units = flags & dumpunits;
    const unsigned mode = (flags & dumpmode) >> dumpmodeshift;
    const bool textlines = mode == 3 || mode == 4;
    // Without units a line covers no bytes and the walk could never advance: write nothing.
    if (!textlines && units == 0)
        return;
    // With every sink off no text goes anywhere.
    if ((debugflags & debugallsinks) == 0)
        return;
    const unsigned char* bytes = data.data();
    const std::size_t size = data.size();
    std::size_t linebytes = (std::size_t(1) << unitsize) * units;
    // A short last row is filled to the width of a full one, so every line has one length.
    const std::size_t rowwidth = unitrowwidth(units, unitsize);
    // The line being built and the one before it take turns in two buffers, which stay where
    // they are: a pending text points into one of them.
    linebuffer buffers[2];
    if (!textlines) {
        buffers[0].makeroom(rowwidth + 2 + linebytes);
        buffers[1].makeroom(rowwidth + 2 + linebytes);
    }
    int turn = 0;
    const bool withaddress = (flags & dumpaddress) != 0;
    bool inrun = false;
    // Each line is handed on after the next one is built, so that its text has long reached
    // memory when the sinks read it.
    pending waiting;
    for (std::size_t offset = 0; offset < size; offset += linebytes, turn ^= 1) {
        linebuffer& current = buffers[turn];
        const linebuffer& previous = buffers[turn ^ 1];
        const unsigned char* at = bytes + offset;
        const std::size_t left = size - offset;
        const std::size_t n = linebytes < left ? linebytes : left;
        if (mode == 3)
            settext(current, dumpescapedline(at, left, linebytes));
        else if (mode == 4)
            settext(current, dumpstringline(at, left, linebytes));
        else if (mode <= 2)
            // The byte before the line is the blank of the address room.
            current.length = static_cast<std::size_t>(
                writehexline(current.line(), at, n, linebytes, unitsize, mode, rowwidth) -
                current.line());
        else
            current.length = 0;
        waiting.handon();
        if ((flags & dumpcollapse) && current.sameline(previous)) {
            if (!inrun)
                waiting.star = true;
            inrun = true;
        } else {
            inrun = false;
            char* text = &current.text[0];
            if (withaddress)
                writeaddress(text, static_cast<std::uint32_t>(address + offset));
            else
                text += prefix;
            char* end = current.line() + current.length;
            *end = '\n';
            waiting.text = text;
            waiting.length = static_cast<std::size_t>(end + 1 - text);
        }
    }
    waiting.handon();
    if (!(flags & dumpnoendline) && inrun) {
        char text[prefix + 2];
        writeaddress(text, static_cast<std::uint32_t>(address + size));
        text[prefix] = '\n';
        text[prefix + 1] = 0;
        debugoutput(text);
    }
}

void debughexdump(const bytevector& data, dumpflags flags) {
    debughexdump(0, data, flags & ~(dumpflags(1) << dumpmodeshift));
}
