// The five sinks and the switches that select them.
#include "diag/state.h"

#include <cstdio>
#include <cstring>

std::uint32_t debugflags = 0;
debugsink* installedsink = nullptr;

void debugsetsink(debugsink* sink) {
    // The bit is never set while the pointer is null.
    if (sink != nullptr) {
        installedsink = sink;
        debugflags |= debugtosink;
    } else {
        debugflags &= ~debugtosink;
        installedsink = nullptr;
    }
}

void debugdebuggeron() {
    debugflags |= debugtodebugger;
}
void debugdebuggeroff() {
    debugflags &= ~debugtodebugger;
}
void debugmessageboxon() {
    debugflags |= debugtomessagebox;
}
void debugmessageboxoff() {
    debugflags &= ~debugtomessagebox;
}
void debugstdouton() {
    debugflags |= debugtostdout;
}
void debugstdoutoff() {
    debugflags &= ~debugtostdout;
}

namespace {

void todebugger(const char* text, std::size_t length) {
    char piece[debugchunksize + 1];
    for (std::size_t offset = 0; offset < length; offset += debugchunksize) {
        std::size_t n = length - offset < static_cast<std::size_t>(debugchunksize)
                            ? length - offset
                            : static_cast<std::size_t>(debugchunksize);
        std::memcpy(piece, text + offset, n);
        piece[n] = 0;
        OutputDebugStringA(piece);
    }
}

} // namespace

void debugoutput(const char* text) {
    debugoutputlength(text, std::strlen(text));
}

void debugoutputlength(const char* text, std::size_t length) {
    if (debugflags & debugtodebugger)
        todebugger(text, length);
    if (debugflags & debugtomessagebox)
        MessageBoxA(nullptr, text, "debug", MB_OK);
    if (debugflags & debugtosink) {
        if (debugsink* sink = installedsink)
            sink->output(text);
    }
    if (debugflags & debugtostdout)
        std::fwrite(text, 1, length, stdout);
    if (debugflags & debugtologfile)
        tologfile(text);
}
