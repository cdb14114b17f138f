// The five sinks, each a debugsink, and the switches that select them.
#include "diag/state.h"

#include <cstdio>
#include <cstring>

// A plain word to every reader: its loads and stores take no lock.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "debugflags takes a lock");
std::atomic<std::uint32_t> debugflags{0};
std::atomic<debugsink*> installedsink{nullptr};

void ownsink::output(const char* text) {
    write(text, std::strlen(text));
}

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

// The debugger's channel, in pieces of at most debugchunksize characters.
class debuggersink final : public ownsink {
  public:
    void write(const char* text, std::size_t length) override {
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
};

class messageboxsink final : public ownsink {
  public:
    void write(const char* text, std::size_t) override {
        MessageBoxA(nullptr, text, "debug", MB_OK);
    }
};

// The caller's sink object, whichever is installed when the text comes; none is skipped.
class callersink final : public ownsink {
  public:
    void write(const char* text, std::size_t) override {
        if (debugsink* sink = installedsink)
            sink->output(text);
    }
};

class stdoutsink final : public ownsink {
  public:
    void write(const char* text, std::size_t length) override {
        std::fwrite(text, 1, length, stdout);
    }
};

debuggersink debugger;
messageboxsink messagebox;
callersink caller;
stdoutsink standardoutput;

struct sinkslot {
    std::uint32_t bit;
    ownsink* sink;
};

} // namespace

void debugoutput(const char* text) {
    debugoutputlength(text, std::strlen(text));
}

void debugoutputlength(const char* text, std::size_t length) {
    // The fixed order of the sinks; each bit is read afresh before its sink.
    const sinkslot sinks[] = {{debugtodebugger, &debugger},
                              {debugtomessagebox, &messagebox},
                              {debugtosink, &caller},
                              {debugtostdout, &standardoutput},
                              {debugtologfile, &logfilesink()}};
    for (const sinkslot& slot : sinks) {
        if (debugflags & slot.bit)
            slot.sink->write(text, length);
    }
}
