// Wide diagnostic messages: the same sinks as narrow ones, narrow text cut at 16384 characters
// and at the first character of 256 or more.
#include "diag/diag.h"
#include "support/capture.h"
#include "support/formatted.h"

#include <cstdio>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>

namespace {

// Sends wide messages through debugprintw and checks the narrow text that reaches each sink,
// against debugprint or against fixed texts. deliver switches on one set of sinks, runs a message
// with both standard streams captured, switches everything off again and returns what arrived. The
// limit tests skip deliver: they attach the fixture's sink themselves and clear its texts before
// each case. Flags, sink and log file are global to the process, so a message has to run between
// the setters that turn its sinks on and off. The last test looks at the wide text before it is
// narrowed.
class WideMessage : public ::testing::Test {
  protected:
    quietdiag quiet;
    recordingsink sink;
};

// Compares long texts without printing them whole.
::testing::AssertionResult sametext(const std::string& got, const std::string& want) {
    if (got == want)
        return ::testing::AssertionSuccess();
    std::size_t i = 0;
    // Stops at the end of the shorter text, so a text that is merely cut short reports its own
    // length: 16383 against 16384 equal characters gives 16383.
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    return ::testing::AssertionFailure()
           << "length " << got.size() << ", want " << want.size() << "; first difference at " << i;
}

// What each sink that a test can read received.
struct received {
    std::vector<std::string> sinktexts;
    std::string out, err, log;
};

template <typename F> received deliver(std::uint32_t flags, recordingsink& sink, F message) {
    received r;
    std::string logname = "desksnap-widemessage-" + std::to_string(GetCurrentProcessId());
    std::string logfile = std::string(logfolder) + logname;
    // The log is appended to, so a file left from before would show up in r.log.
    std::remove(logfile.c_str());
    sink.texts.clear();
    debugflags = 0;
    if (flags & debugtosink)
        debugsetsink(&sink);
    if (flags & debugtologfile)
        debugsetlogfile(logname.c_str());
    // Only these two bits are copied from flags. The sink and log file bits are left to the
    // setters above, and the |= keeps what they have set.
    debugflags |= flags & (debugtostdout | debugtodebugger);
    // The nested captures let one run of the message fill both texts. A run for each stream would
    // put the message into the sink and the log twice.
    r.err = capturestderr([&] { r.out = capturestdout(message); });
    debugsetsink(nullptr);
    debugsetlogfile(nullptr);
    debugflags = 0;
    r.sinktexts = sink.texts;
    r.log = readbinary(logfile);
    std::remove(logfile.c_str());
    return r;
}

TEST_F(WideMessage, ReachesTheSameSinksAsANarrowOne) {
    std::uint32_t sets[] = {
        0,
        debugtosink,
        debugtostdout,
        debugtologfile,
        debugtosink | debugtostdout | debugtologfile,
#ifndef _WIN32
        // The Linux layer writes the debugger channel to standard error.
        debugtodebugger,
        debugtodebugger | debugtosink | debugtostdout | debugtologfile,
#endif
    };
    for (std::uint32_t flags : sets) {
        received narrow = deliver(flags, sink, [] { debugprint("%hs=%d %ls\n", "n", 42, L"w"); });
        received wide = deliver(flags, sink, [] { debugprintw(L"%hs=%d %ls\n", "n", 42, L"w"); });
        EXPECT_EQ(wide.sinktexts, narrow.sinktexts) << flags;
        EXPECT_EQ(wide.out, narrow.out) << flags;
        EXPECT_EQ(wide.err, narrow.err) << flags;
        EXPECT_EQ(wide.log, narrow.log) << flags;
        bool any = flags != 0;
        EXPECT_EQ(wide.sinktexts.size(), (flags & debugtosink) ? 1u : 0u) << flags;
        // Equality with the narrow message would also hold if both were lost, so something must
        // arrive for each nonzero set, and nothing for 0.
        EXPECT_EQ(!wide.out.empty() || !wide.err.empty() || !wide.log.empty() ||
                      !wide.sinktexts.empty(),
                  any)
            << flags;
        if (flags & debugtosink) {
            EXPECT_EQ(wide.sinktexts[0], "n=42 w\n");
        }
    }
}

TEST_F(WideMessage, EverySinkOffProducesNothing) {
    std::string out = capturestdout([] { debugprintw(L"%ls\n", L"nothing"); });
    EXPECT_EQ(out, "");
}

TEST_F(WideMessage, NarrowTextToStandardOutputWithNoLineEnd) {
    debugstdouton();
    std::string out = capturestdout([] { debugprintw(L"%hs", "narrow text"); });
    EXPECT_EQ(out, "narrow text");
}

TEST_F(WideMessage, CutAt16384Characters) {
    debugsetsink(&sink);
    struct {
        std::size_t length;
        std::string want;
    } cases[] = {
        {16383, std::string(16383, 'x') + "\n"}, // with its line end: 16384 in all
        {16384, std::string(16384, 'x')},        // the line end is lost
        {20000, std::string(16384, 'x')},
    };
    for (const auto& c : cases) {
        sink.texts.clear();
        std::wstring long_(c.length, L'x');
        debugprintw(L"%ls\n", long_.c_str());
        // Fatal, because the next line reads element 0.
        ASSERT_EQ(sink.texts.size(), 1u);
        EXPECT_TRUE(sametext(sink.texts[0], c.want)) << c.length;
    }
    // A character of 256 or more past the limit no longer matters.
    sink.texts.clear();
    std::wstring past = std::wstring(16384, L'y') + wchar_t(0x100);
    debugprintw(L"%ls", past.c_str());
    EXPECT_TRUE(sametext(sink.texts.at(0), std::string(16384, 'y')));
}

TEST_F(WideMessage, CutAtTheFirstCharacterOf256OrMoreAndAtANul) {
    debugsetsink(&sink);
    // Static, so that the lambdas below can use it without a capture: only a lambda that captures
    // nothing converts to a plain function pointer. The character 0x100 is added separately
    // because an escape "\x100" followed by "cd" would take c and d as further hex digits.
    static const std::wstring cut = L"ab" + std::wstring(1, wchar_t(0x100)) + L"cd";
    // The last character that fits is the one of 256 or more.
    static const std::wstring atlimit = std::wstring(16383, L'z') + wchar_t(0x100) + L"cd";
    // Characters below 256 become the byte of the same value, so 0xE9 stays 0xE9. The first one
    // outside that range, or a NUL, ends the text, and the rest of the format is dropped with it.
    struct {
        void (*message)();
        std::string want;
    } cases[] = {
        {[] { debugprintw(cut.c_str()); }, "ab"},
        // Unlike a narrow "%ls", which ends only its argument, the whole message ends there.
        {[] { debugprintw(L"[%ls]|tail", cut.c_str()); }, "[ab"},
        {[] { debugprintw(L"%lc%lc%lc", L'a', L'b', 0x4e2d); }, "ab"},
        {[] { debugprintw(L"%lc%lc", L'a', 0xFFFF); }, "a"},
        {[] { debugprintw(L"\xE9\xFF|%hs", "\xE9"); }, "\xE9\xFF|\xE9"},
        {[] { debugprintw(L"a%lcb", 0); }, "a"},
        {[] { debugprintw(L"%ls", atlimit.c_str()); }, std::string(16383, 'z')},
    };
    for (const auto& c : cases) {
        sink.texts.clear();
        c.message();
        ASSERT_EQ(sink.texts.size(), 1u);
        EXPECT_TRUE(sametext(sink.texts[0], c.want)) << c.want.substr(0, 8);
    }
}

TEST_F(WideMessage, TheWideTextKeepsEveryCharacter) {
    const std::wstring cut = L"ab" + std::wstring(1, wchar_t(0x100)) + L"cd";
    // The character 0x100 and the "cd" behind it survive here, so that cut belongs to the
    // narrowing, while the NUL and the length limit below already act on the wide text.
    EXPECT_EQ(debugformattedw(L"%ls", cut.c_str()), cut);
    // "%s" in this wide format takes a narrow string, as in standard C.
    EXPECT_EQ(debugformattedw(L"%hs-%s-%d", "n", "m", 7), L"n-m-7");
    EXPECT_EQ(debugformattedw(L"a%lcb", 0), L"a");
    EXPECT_EQ(debugformattedw(L""), L"");
    std::wstring cutlong = debugformattedw(L"%ls", std::wstring(20000, L'q').c_str());
    // Compared inside EXPECT_TRUE so that a failure prints the length and not thousands of
    // characters.
    EXPECT_TRUE(cutlong == std::wstring(16384, L'q')) << cutlong.size();
}

} // namespace
