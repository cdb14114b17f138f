// The sinks, their order and the bounded messages.
#include "diag/state.h"
#include "support/capture.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

TEST(DebugPrint, WithEverySinkOffWritesNothing) {
    quietdiag quiet;
    std::string out = capturestdout([] { debugprint("nowhere %d\n", 1); });
    EXPECT_EQ(out, "");
}

// The first call has no line end and none is added, so the second text follows directly on the
// same line: "narrow text" and then "a|b" give "narrow texta|b". %hs takes a narrow string and %ls
// a wide one.
TEST(DebugPrint, StandardOutputGetsTheTextWithoutALineEnd) {
    quietdiag quiet;
    debugstdouton();
    std::string out = capturestdout([] {
        debugprint("%hs", "narrow text");
        debugprint("%s|%ls\n", "a", L"b");
    });
    EXPECT_EQ(out, "narrow texta|b\n");
    debugstdoutoff();
    EXPECT_EQ(capturestdout([] { debugprint("gone"); }), "");
}

// The sink receives one text per call, four in all. The 20000 characters are cut to 16384, and the
// line end behind them is lost with the rest.
TEST(DebugPrint, TextIsCutAtTheLimitAndAtTheFirstNul) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    std::string big(20000, 'x');
    debugprint("%s\n", big.c_str());
    // %c with 0 puts a NUL after "ab", which ends the text there, so "def" reaches no sink.
    debugprint("ab%cdef", 0);
    debugprint("");
    // One character below the limit leaves room for just the line end, so this text arrives uncut.
    std::string exact(debugtextlimit - 1, 'y');
    debugprint("%s\n", exact.c_str());
    ASSERT_EQ(sink.texts.size(), 4u);
    EXPECT_EQ(sink.texts[0], std::string(16384, 'x'));
    EXPECT_EQ(sink.texts[1], "ab");
    EXPECT_EQ(sink.texts[2], "");
    EXPECT_EQ(sink.texts[3], exact + "\n");
}

TEST(DebugFormat, IsTheBoundedFormatter) {
    // Turns a variable argument list into the va_list that debugvformat takes. The result is held
    // as a string before va_end.
    auto format = [](const char* f, ...) {
        va_list args;
        va_start(args, f);
        std::string text = debugvformat(f, args);
        va_end(args);
        return text;
    };
    EXPECT_EQ(format("%04x:%s", 0xabu, "z"), "00ab:z");
    EXPECT_EQ(format("x%cy", 0), "x");
    // The width 20000 pads the empty string with blanks, so padding counts towards the limit of
    // 16384 too.
    EXPECT_EQ(format("%*s", 20000, "").size(), 16384u);
}

TEST(DebugSink, SwitchingToNullStopsCallsAtOnce) {
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    EXPECT_TRUE(debugflags & debugtosink);
    debugprint("one");
    debugsetsink(nullptr);
    EXPECT_FALSE(debugflags & debugtosink);
    EXPECT_EQ(installedsink, nullptr);
    debugprint("two");
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "one");
    // The bit alone, with no object, is skipped.
    debugflags |= debugtosink;
    debugprint("three");
    EXPECT_EQ(sink.texts.size(), 1u);
}

TEST(DebugSwitches, EachChangesOnlyItsOwnBit) {
    quietdiag quiet;
    struct {
        void (*on)();
        void (*off)();
        std::uint32_t bit;
    } switches[] = {
        {debugdebuggeron, debugdebuggeroff, debugtodebugger},
        {debugmessageboxon, debugmessageboxoff, debugtomessagebox},
        {debugstdouton, debugstdoutoff, debugtostdout},
    };
    for (const auto& s : switches) {
        // The preset bits show that a switch leaves its neighbours alone. A tested bit must not be
        // among them: off would clear it, and the second check would fail.
        debugflags = 0xffffff00u | debugtosink;
        s.on();
        EXPECT_EQ(debugflags, 0xffffff00u | debugtosink | s.bit);
        s.off();
        EXPECT_EQ(debugflags, 0xffffff00u | debugtosink);
    }
    debugflags = 0;
}

#ifndef _WIN32

// Observes the debugger and message-box sinks of our own layer.
struct observed {
    // One list for several sinks, so that the order of its entries is the order in which the sinks
    // were served.
    std::vector<std::string> events;
    // Both observers keep a pointer to this object, so it must stay where it is until the
    // destructor has removed them.
    observed() {
        posixsetdebuggerobserver(
            [this](const char* t) { events.push_back("debugger:" + std::string(t)); });
        posixsetmessageboxobserver([this](const char* t, const char* caption) {
            events.push_back("box[" + std::string(caption) + "]:" + t);
        });
    }
    ~observed() {
        posixsetdebuggerobserver(nullptr);
        posixsetmessageboxobserver(nullptr);
    }
};

// The owner must set events and logfile before the first text arrives; events has no initial
// value.
struct orderedsink : debugsink {
    std::vector<std::string>* events;
    std::string logfile;
    void output(const char* text) override {
        // The log file is served last: it is still empty when this sink is called.
        events->push_back("sink:" + std::string(text) + " log=" + readbinary(logfile));
    }
};

// Standard output replaced by an unbuffered stream that tells of every write as it happens,
// so that its place among the other sinks can be seen.
class watchedstdout {
  public:
    explicit watchedstdout(std::function<void(const std::string&)> onwrite)
        : onwrite(std::move(onwrite)), saved(stdout) {
        // Only the write callback is set. The cookie handed to fopencookie is this object, which
        // the callback casts back.
        cookie_io_functions_t calls{};
        calls.write = [](void* self, const char* text, std::size_t n) -> ssize_t {
            static_cast<watchedstdout*>(self)->onwrite(std::string(text, n));
            // Reports all bytes as taken, as a shorter count would look like a failed write to the
            // stream.
            return static_cast<ssize_t>(n);
        };
        stdout = fopencookie(this, "w", calls);
        // With a buffer the text could come out only at fclose, after the log file was written,
        // and the event would then read "log=T1" instead of "log=".
        setvbuf(stdout, nullptr, _IONBF, 0);
    }
    ~watchedstdout() {
        // Closed before stdout is set back, since stdout holds the only pointer to this stream.
        std::fclose(stdout);
        stdout = saved;
    }

  private:
    std::function<void(const std::string&)> onwrite;
    FILE* saved;
};

TEST(DebugOutput, SinksAreServedInTheirFixedOrder) {
    quietdiag quiet;
    observed seen;
    orderedsink sink;
    sink.events = &seen.events;
    std::string name = "desksnap-order-" + std::to_string(GetCurrentProcessId());
    sink.logfile = std::string(logfolder) + name;
    // The log appends, so a leftover file of the same name would spoil the "log=" entries and the
    // final content.
    std::remove(sink.logfile.c_str());
    // The sinks are switched on in another order than the expected one, log file first and
    // debugger fourth, so the order served can't come from the order of switching.
    debugsetlogfile(name.c_str());
    debugstdouton();
    debugmessageboxon();
    debugdebuggeron();
    debugsetsink(&sink);
    {
        // Standard output comes after the sink object and before the log file.
        watchedstdout out([&](const std::string& text) {
            seen.events.push_back("stdout:" + text + " log=" + readbinary(sink.logfile));
        });
        debugprint("T%d", 1);
    }
    std::vector<std::string> want = {"debugger:T1", "box[debug]:T1",
                                     "sink:T1 log=", "stdout:T1 log="};
    EXPECT_EQ(seen.events, want);
    EXPECT_EQ(readbinary(sink.logfile), "T1");
    debugsetlogfile(nullptr);
    std::remove(sink.logfile.c_str());
}

// A sink may switch the later ones on or off: each bit is read when its sink's turn comes.
struct switchingsink : recordingsink {
    void output(const char* text) override {
        // Records the text first, then clears the bit of standard output, whose turn comes after
        // this sink within the same debugprint.
        recordingsink::output(text);
        debugstdoutoff();
    }
};

// One text, traced: the debugger gets "T", and its observer turns the message box off and installs
// the sink. The box is therefore skipped, the sink gets "T" although it was absent when the call
// began, and it turns standard output off before its turn.
TEST(DebugOutput, EachSinkBitIsReadWhenItsTurnComes) {
    quietdiag quiet;
    switchingsink sink;
    std::vector<std::string> events;
    posixsetdebuggerobserver([&](const char* text) {
        events.push_back(std::string("debugger:") + text);
        debugmessageboxoff();
        debugsetsink(&sink);
    });
    posixsetmessageboxobserver(
        [&](const char* text, const char*) { events.push_back(std::string("box:") + text); });
    debugdebuggeron();
    debugmessageboxon();
    debugstdouton();
    std::string out = capturestdout([] { debugprint("T"); });
    // The observers refer to locals of this test, so they are removed before those go.
    posixsetdebuggerobserver(nullptr);
    posixsetmessageboxobserver(nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"debugger:T"});
    EXPECT_EQ(sink.texts, std::vector<std::string>{"T"});
    EXPECT_EQ(out, "");
}

TEST(DebugOutput, DebuggerReceivesPiecesOfAtMost512) {
    quietdiag quiet;
    observed seen;
    recordingsink sink;
    debugdebuggeron();
    debugsetsink(&sink);
    std::string thousand(1000, 'k');
    // The marks sit on both sides of the cut: index 511 ends the first piece and 512 starts the
    // second, which holds the remaining 488 characters. The sink object still gets all 1000 in one
    // call.
    thousand[511] = 'A';
    thousand[512] = 'B';
    debugprint("%s", thousand.c_str());
    ASSERT_EQ(seen.events.size(), 2u);
    EXPECT_EQ(seen.events[0], "debugger:" + thousand.substr(0, 512));
    EXPECT_EQ(seen.events[1], "debugger:" + thousand.substr(512));
    EXPECT_EQ(sink.texts, std::vector<std::string>{thousand});

    seen.events.clear();
    // Exactly 512 characters make one piece, with no empty one after it.
    debugprint("%s", std::string(512, 'e').c_str());
    EXPECT_EQ(seen.events, std::vector<std::string>{"debugger:" + std::string(512, 'e')});

    seen.events.clear();
    // An empty text has no pieces, so the debugger isn't called at all.
    debugprint("");
    EXPECT_TRUE(seen.events.empty());
}

TEST(DebugOutput, EmptyTextShowsAnEmptyBoxAndCreatesTheLogFile) {
    quietdiag quiet;
    observed seen;
    std::string name = "desksnap-empty-" + std::to_string(GetCurrentProcessId());
    std::string path = std::string(logfolder) + name;
    std::remove(path.c_str());
    debugmessageboxon();
    debugstdouton();
    debugsetlogfile(name.c_str());
    std::string out = capturestdout([] { debugprint("%s", ""); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(seen.events, std::vector<std::string>{"box[debug]:"});
    // Opening for reading creates nothing, so success proves that the log made the file. The
    // readbinary check alone could not, as a missing file reads as empty too.
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(readbinary(path), "");
    debugsetlogfile(nullptr);
    std::remove(path.c_str());
}

#endif

} // namespace
