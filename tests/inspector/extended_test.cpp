// The sections of the extended report: the quoted form of wide texts, and the lines of the user
// atoms, windows, processes and snapshot, on the Linux layer's desktop and on a real one; natively
// also every failed call that a line shows as "-" or an error report, and the reports' order.
#include "grammar/grammar.h"
#include "inspector/inspector.h"
#include "inspector/sectioncalls.h"
#include "inspector/windowfacts.h"
#include "support/desktop.h"
#include "text/text.h"

#include <algorithm>
#include <cstring>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

TEST(QuoteWide, EveryCharacterKeepsItsUnits) {
    struct example {
        std::wstring text;
        std::string quoted;
    };
    const example examples[] = {
        {L"", "\"\""},
        {L"plain ASCII ~", "\"plain ASCII ~\""},
        {L"a\"b\\c", "\"a\\\"b\\\\c\""},
        {units({0x01, 0x09, 0x0A, 0x0D, 0x1F, 0x7F, 0x20}), "\"\\u0001\\u0009\\u000a\\u000d"
                                                            "\\u001f\\u007f \""},
        {units({0xE9, 0xFF, 0x80}), "\"\\u00e9\\u00ff\\u0080\""},
        // "snow ☃ Ж": every unit from 0x80 up is its escape, so the text is 7-bit.
        {units({'s', 'n', 'o', 'w', ' ', 0x2603, ' ', 0x0416}), "\"snow \\u2603 \\u0416\""},
        {units({0x800, 0xFFFF, 0xABCD}), "\"\\u0800\\uffff\\uabcd\""},
        // A surrogate pair is its two units; a half of none is its unit too.
        {units({0xD83D, 0xDE00}), "\"\\ud83d\\ude00\""},
        {units({0xD83D}), "\"\\ud83d\""},
        {units({0xDE00, 0xD83D}), "\"\\ude00\\ud83d\""},
        {units({0xD83D, 'x'}), "\"\\ud83dx\""},
        {units({0xDBFF, 0xDFFF}), "\"\\udbff\\udfff\""},
    };
    for (const example& e : examples)
        EXPECT_EQ(quotewide(e.text.data(), e.text.size()), e.quoted) << "case " << (&e - examples);
    // The count ends the text: a high surrogate at its end is half of no pair.
    std::wstring pair = units({0xD83D, 0xDE00});
    EXPECT_EQ(quotewide(pair.data(), 1), "\"\\ud83d\"");
    // A zero unit inside the count is a character like any other.
    std::wstring withzero = units({'a', 0, 'b'});
    EXPECT_EQ(quotewide(withzero.data(), withzero.size()), "\"a\\u0000b\"");
    // A 32-bit wide character beyond the BMP is the surrogate pair UTF-16 gives it; beyond
    // Unicode it is the replacement character.
    if (sizeof(wchar_t) == 4) {
        const example wide[] = {
            {units({0x1F600}), "\"\\ud83d\\ude00\""},
            {units({0x10000}), "\"\\ud800\\udc00\""},
            {units({0x10FFFF}), "\"\\udbff\\udfff\""},
            {units({0x110000}), "\"\\ufffd\""},
        };
        for (const example& e : wide)
            EXPECT_EQ(quotewide(e.text.data(), e.text.size()), e.quoted) << "case " << (&e - wide);
    }
}

// Every unit, alone or in a pair, is 7-bit printable text in the quoted form.
TEST(QuoteWide, EveryUnitIsPrintableAscii) {
    std::wstring all;
    for (unsigned u = 0; u <= 0xFFFF; ++u)
        all.push_back(static_cast<wchar_t>(u));
    std::string quoted = quotewide(all.data(), all.size());
    for (std::size_t i = 0; i < quoted.size(); ++i)
        ASSERT_TRUE(quoted[i] >= 0x20 && quoted[i] < 0x7F) << "byte " << i;
    EXPECT_EQ(quoted.size(), 2 + 95 + 2 /* \" and \\ */ + (0x10000 - 95) * 6);
}

// Base of the section tests. A test must register "extendedclass" before it calls top(), which
// makes its windows from that class.
class Extended : public desktoptest {
  protected:
    // Puts back what a test may have set in the native layer, so that the next one starts without
    // it. Processes hands over the address of its own member, and the null takes its place here,
    // while the fixture still exists.
    void TearDown() override {
#ifndef _WIN32
        posixsetprocesses(nullptr);
        posixsetmonitors({});
        posixsetcomputername("");
#endif
        desktoptest::TearDown();
    }

    // Makes a window at 30,40 that is 200 by 100, which is why the tests expect
    // normal=30,40,230,140: the right and bottom edges are 30 + 200 and 40 + 100. For a window
    // without WS_CHILD the parent given here becomes its owner.
    HWND top(const char* title, DWORD style, HWND parent = nullptr) {
        HWND window = CreateWindowExA(0, "extendedclass", title, style, 30, 40, 200, 100, parent,
                                      nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr) << title;
        toplevels.push_back(window);
        return window;
    }

    // The line of each window, in the order given.
    std::vector<std::string> statelines(const std::vector<HWND>& windows) {
        // A header is two line ends, the title line and two more line ends. Split into lines, that
        // is two empty ones, the title at index 2 and another empty one, so the section's own
        // lines start at index 4.
        std::vector<std::string> lines = splitlines(recorded([&] { listwindowstates(windows); }));
        EXPECT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[2], "------------------------windows:");
        return std::vector<std::string>(lines.begin() + std::min<std::size_t>(4, lines.size()),
                                        lines.end());
    }

    // The lines of a section as `list` writes them, after its header.
    std::vector<std::string> sectionlines(const std::function<void()>& list) {
        std::vector<std::string> all = splitlines(recorded(list));
        EXPECT_GE(all.size(), 4u);
        // EXPECT_GE reports a short output but lets the function go on, so min keeps the start of
        // the range from passing its end; the result is then empty.
        return std::vector<std::string>(all.begin() + std::min<std::size_t>(4, all.size()),
                                        all.end());
    }

    // With an empty rest the text ends after the flags and a space, which makes it usable as the
    // start of a line to search for.
    std::string stateline(HWND window, HWND owner, const char* flags, const std::string& rest) {
        return "window " + hexof(window) + " : owner=" + hexof(owner) + " " + flags + " " + rest;
    }
};

TEST_F(Extended, WindowLinesTellOwnerScreenStateTitleAndClass) {
    registerclass("extendedclass");
    HWND owner = top("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND popup = top("popup", WS_POPUP | WS_VISIBLE, owner);
    HWND hidden = top("hidden", WS_OVERLAPPEDWINDOW);
    HWND child = CreateWindowExA(0, "extendedclass", "child", WS_CHILD | WS_VISIBLE, 5, 6, 50, 60,
                                 hidden, nullptr, nullptr, nullptr);
    HWND disabled = top("disabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EnableWindow(disabled, FALSE);
    HWND unicode = top(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::wstring title = units({'s', 'n', 'o', 'w', ' ', 0x2603, ' ', 0x0416, '"'});
    SetWindowTextW(unicode, title.c_str());

    std::vector<std::string> lines =
        statelines({owner, popup, hidden, child, disabled, unicode, owner, child});
    const std::string made = "normal=30,40,230,140 class=\"extendedclass\"";
    std::vector<std::string> want = {
        stateline(owner, nullptr, "visible=1 minimized=0 maximized=0 enabled=1",
                  made + " title=\"owner\""),
        stateline(popup, owner, "visible=1 minimized=0 maximized=0 enabled=1",
                  made + " title=\"popup\""),
        stateline(hidden, nullptr, "visible=0 minimized=0 maximized=0 enabled=1",
                  made + " title=\"hidden\""),
        // Shown itself, but not on screen: its parent is hidden.
        stateline(child, nullptr, "visible=0 minimized=0 maximized=0 enabled=1",
                  "normal=5,6,55,66 class=\"extendedclass\" title=\"child\""),
        stateline(disabled, nullptr, "visible=1 minimized=0 maximized=0 enabled=0",
                  made + " title=\"disabled\""),
        stateline(unicode, nullptr, "visible=1 minimized=0 maximized=0 enabled=1",
                  made + " title=\"snow \\u2603 \\u0416\\\"\""),
    };
    // Each window once, however often the list names it.
    EXPECT_EQ(lines, want);
}

// A title is read whole up to 32,767 characters, far beyond the plain report's 1023, and
// written whole where its line fits in the line limit; a longer one is cut between two
// characters so that the line fits, and the line says that it was cut.
TEST_F(Extended, TitlesAreWholeWhereTheirLineFitsAndMarkedCutBeyond) {
    registerclass("extendedclass");
    const std::size_t limit = grammar::titlelimit;
    const std::wstring snowman = units({0x2603});
    struct example {
        std::wstring title;
        bool whole;
    };
    const example examples[] = {
        {std::wstring(1023, L'x'), true},
        {std::wstring(1024, L'x'), true},
        {std::wstring(2000, L'x'), true},
        {std::wstring(16000, L'x'), true},
        {std::wstring(limit, L'x'), false},
        {std::wstring(limit + 1, L'x'), false},
        {std::wstring(limit + 5000, L'x'), false},
        // Six bytes a character in the 7-bit form: 2000 fit, 3000 do not.
        {std::wstring(2000, snowman[0]), true},
        {std::wstring(3000, snowman[0]), false},
        {L"a" + std::wstring(3000, snowman[0]), false},
    };
    for (const example& e : examples) {
        std::size_t i = static_cast<std::size_t>(&e - examples);
        HWND window = top("", WS_OVERLAPPEDWINDOW);
        SetWindowTextW(window, e.title.c_str());
        std::vector<std::string> lines = statelines({window});
        ASSERT_EQ(lines.size(), 1u) << i;
        const std::string& line = lines[0];
        EXPECT_LT(line.size(), grammar::linelimit) << i;
        std::string quoted = quotewide(e.title.data(), e.title.size());
        std::size_t at = line.find(" title=\"");
        ASSERT_NE(at, std::string::npos) << i;
        std::string title = line.substr(at + 7);
        if (e.whole) {
            EXPECT_EQ(title, quoted) << i;
            continue;
        }
        const std::string mark = " titlecut=1";
        ASSERT_GT(title.size(), mark.size()) << i;
        EXPECT_EQ(title.substr(title.size() - mark.size()), mark) << i;
        title.resize(title.size() - mark.size());
        // The start of the whole title, as long as the line allows, closed by its quote.
        EXPECT_EQ(title.back(), '"') << i;
        EXPECT_EQ(quoted.compare(0, title.size() - 1, title, 0, title.size() - 1), 0) << i;
        EXPECT_GT(line.size() + 6, grammar::linelimit) << i;
        DestroyWindow(window);
        toplevels.pop_back();
    }
}

// The line limit counts the line's end too: a line of exactly the limit is written whole, one
// character more and the title is cut so that the line fills the limit, and says so.
TEST_F(Extended, ALineOfExactlyTheLimitKeepsItsTitleWhole) {
    registerclass("extendedclass");
    HWND window = top("", WS_OVERLAPPEDWINDOW);
    const std::vector<std::string> empty = statelines({window});
    ASSERT_EQ(empty.size(), 1u);
    // The line without its title's characters, with its line end.
    const std::size_t rest = empty[0].size() + 1;
    const std::wstring snowman = units({0x2603});
    struct example {
        long beyond; // characters of the whole line past the limit
        bool snowmanlast;
        bool whole;
    };
    const example examples[] = {
        {-1, false, true}, {0, false, true}, {1, false, false}, {6, false, false},
        {0, true, true},   {1, true, false}, {-5, true, true},
    };
    for (const example& e : examples) {
        std::size_t i = static_cast<std::size_t>(&e - examples);
        std::size_t length = static_cast<std::size_t>(static_cast<long>(grammar::linelimit) +
                                                      e.beyond - static_cast<long>(rest));
        std::wstring title(length, L'x');
        if (e.snowmanlast)
            title.replace(title.size() - 6, 6, snowman);
        SetWindowTextW(window, title.c_str());
        std::vector<std::string> lines = statelines({window});
        ASSERT_EQ(lines.size(), 1u) << i;
        const std::string& line = lines[0];
        std::string quoted = quotewide(title.data(), title.size());
        const std::string mark = " titlecut=1";
        if (e.whole) {
            EXPECT_EQ(line.size() + 1, grammar::linelimit + e.beyond) << i;
            EXPECT_EQ(line.substr(line.size() - quoted.size()), quoted) << i;
            EXPECT_EQ(line.find(mark), std::string::npos) << i;
            continue;
        }
        // Cut between two characters, the line as long as the limit allows.
        EXPECT_EQ(line.size() + 1, grammar::linelimit) << i;
        ASSERT_GT(line.size(), mark.size()) << i;
        EXPECT_EQ(line.substr(line.size() - mark.size()), mark) << i;
        std::size_t at = line.find(" title=\"");
        ASSERT_NE(at, std::string::npos) << i;
        std::string cut = line.substr(at + 7, line.size() - at - 7 - mark.size());
        EXPECT_EQ(cut, "\"" + std::string(cut.size() - 2, 'x') + "\"") << i;
        EXPECT_LT(cut.size(), quoted.size()) << i;
    }
}

// What is asked of a title: all of it up to 32,767 characters, and whether it was longer.
TEST_F(Extended, ATitleIsAskedWholeUpToItsLimit) {
    registerclass("extendedclass");
    const std::size_t limit = grammar::titlelimit;
    struct example {
        std::size_t length;
        std::size_t asked;
        bool cut;
    };
    const example examples[] = {
        {0, 0, false},
        {1, 1, false},
        {1023, 1023, false},
        {1024, 1024, false},
        {2000, 2000, false},
        {limit - 1, limit - 1, false},
        {limit, limit, false},
        {limit + 1, limit, true},
        {limit + 500, limit, true},
    };
    for (const example& e : examples) {
        std::size_t i = static_cast<std::size_t>(&e - examples);
        HWND window = top("", WS_OVERLAPPEDWINDOW);
        std::wstring title(e.length, L'z');
        SetWindowTextW(window, title.c_str());
        walkedwindow w{window, nullptr, 0, GetCurrentProcessId(), std::nullopt};
        ::classnames known;
        windowfacts facts = askwindowfacts(w, known);
        EXPECT_EQ(facts.title, "\"" + std::string(e.asked, 'z') + "\"") << i;
        EXPECT_EQ(facts.titlecut, e.cut) << i;
        EXPECT_FALSE(facts.gone) << i;
        DestroyWindow(window);
        toplevels.pop_back();
        EXPECT_TRUE(askwindowfacts(w, known).gone) << i;
    }
}

TEST(QuoteWide, ACutKeepsWholeCharacters) {
    struct example {
        std::string quoted;
        std::size_t room;
        std::string cut;
    };
    const example examples[] = {
        {"\"abc\"", 5, "\"abc\""},
        {"\"abc\"", 4, "\"ab\""},
        {"\"abc\"", 2, "\"\""},
        {"\"abc\"", 0, "\"\""},
        {"\"a\\\"b\"", 4, "\"a\""},
        {"\"a\\\"b\"", 5, "\"a\\\"\""},
        {"\"\\u2603x\"", 7, "\"\""},
        {"\"\\u2603x\"", 8, "\"\\u2603\""},
        // The halves of a surrogate pair stay together; a lone half is a character.
        {"\"\\ud83d\\ude00\"", 13, "\"\""},
        {"\"\\ud83d\\ude00\"", 14, "\"\\ud83d\\ude00\""},
        {"\"\\ud83d\\u0041\"", 13, "\"\\ud83d\""},
        {"\"\\ude00\\ud83d\"", 13, "\"\\ude00\""},
    };
    for (const example& e : examples)
        EXPECT_EQ(cutquotedwide(e.quoted, e.room), e.cut) << "case " << (&e - examples);
}

// A window destroyed after the walk listed it is gone: no title, no fields, on both targets.
TEST_F(Extended, AWindowDestroyedAfterTheWalkIsGone) {
    registerclass("extendedclass");
    HWND stays = top("stays", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND goes = top("goes", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = CreateWindowExA(0, "extendedclass", "its child", WS_CHILD | WS_VISIBLE, 5, 6, 50,
                                 60, goes, nullptr, nullptr, nullptr);
    std::vector<walkedwindow> walked;
    recorded([&] { listwindows(&walked); });
    DestroyWindow(goes);
    toplevels.pop_back();
    std::vector<std::string> lines = splitlines(recorded([&] { listwindowstates(walked); }));
    auto lineof = [&](HWND window) {
        std::string lead = "window " + hexof(window) + " : ";
        for (const std::string& line : lines)
            if (line.rfind(lead, 0) == 0)
                return line.substr(lead.size());
        return std::string("(no line)");
    };
    EXPECT_EQ(lineof(goes), "gone");
    EXPECT_EQ(lineof(child), "gone");
    EXPECT_EQ(lineof(stays).substr(0, 15), "owner=00000000 ");
    EXPECT_NE(lineof(stays).find(" title=\"stays\""), std::string::npos);
    // A handle that the walk never met and no window has is gone as well.
    EXPECT_EQ(statelines({goes}), (std::vector<std::string>{"window " + hexof(goes) + " : gone"}));
}

TEST_F(Extended, MinimizedAndMaximizedWindowsKeepTheirRestoredRectangle) {
    registerclass("extendedclass");
    HWND minimized = top("min", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ShowWindow(minimized, SW_MINIMIZE);
    HWND maximized = top("max", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ShowWindow(maximized, SW_MAXIMIZE);
    std::vector<std::string> lines = statelines({minimized, maximized});
    // The rectangle is the restored one, not the one now on screen, so both windows show the same
    // numbers as if they had not been minimized or maximized. A minimized window still counts as
    // visible.
    const std::string made = "normal=30,40,230,140 class=\"extendedclass\"";
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  stateline(minimized, nullptr, "visible=1 minimized=1 maximized=0 enabled=1",
                            made + " title=\"min\""),
                  stateline(maximized, nullptr, "visible=1 minimized=0 maximized=1 enabled=1",
                            made + " title=\"max\""),
              }));
}

TEST_F(Extended, TheWalkGathersEveryWindowItLists) {
    registerclass("extendedclass");
    HWND a = makewindow("extendedclass", "a");
    HWND b = makewindow("extendedclass", "b", a);
    HWND c = makewindow("extendedclass", "c", b);
    std::vector<walkedwindow> gathered;
    recorded([&] {
        // The walk starts at a as a top-level window, so a must come back with depth 0 and listed
        // under no window. The vector receives an entry for each window listed.
        windowenumcontext level = {0, 0, nullptr, &gathered};
        enumwindowproc(a, reinterpret_cast<LPARAM>(&level));
    });
    // The grandchild is listed twice, as the tree lists it: in b's children, which the walk
    // lists inside a's, and in a's.
    std::vector<HWND> listed, under;
    std::vector<std::uint32_t> depths;
    for (const walkedwindow& w : gathered) {
        listed.push_back(w.window);
        under.push_back(w.listedunder);
        depths.push_back(w.depth);
        // Stops the test when a record is missing, since the next line reads through it.
        ASSERT_TRUE(w.record);
        EXPECT_EQ(w.record->dwStyle, static_cast<DWORD>(GetWindowLongA(w.window, GWL_STYLE)));
        EXPECT_EQ(w.processid, GetCurrentProcessId());
    }
    EXPECT_EQ(listed, (std::vector<HWND>{a, b, c, c}));
    EXPECT_EQ(under, (std::vector<HWND>{nullptr, a, b, a}));
    // Depth follows the listing and not the parent chain: c has depth 2 where it is listed under
    // b, and depth 1 where it is listed as a descendant of a.
    EXPECT_EQ(depths, (std::vector<std::uint32_t>{0, 1, 2, 1}));
}

// The facts that the section takes from the walk's records are what the calls answer, for every
// window of the desktop: hidden parents of shown children, a hidden window between shown ones
// (its grandchild is listed again among the top-level window's descendants), minimized,
// maximized and disabled windows, at the top and below it, and the class names of windows of
// other processes.
TEST_F(Extended, FactsFromTheWalkAreTheCallsAnswers) {
    registerclass("extendedclass");
    auto child = [](const char* title, DWORD style, HWND parent) {
        HWND window = CreateWindowExA(0, "extendedclass", title, WS_CHILD | style, 5, 6, 50, 60,
                                      parent, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr) << title;
        return window;
    };
    HWND shown = top("shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND middle = child("middle", 0, child("a", WS_VISIBLE, shown));
    HWND below = child("below", WS_VISIBLE, middle);
    child("deepest", WS_VISIBLE, below);
    child("of hidden", WS_VISIBLE, top("hidden", WS_OVERLAPPEDWINDOW));
    HWND minimized = top("minimized", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ShowWindow(minimized, SW_MINIMIZE);
    child("disabled child", WS_VISIBLE | WS_DISABLED, minimized);
    HWND maximized = top("maximized", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ShowWindow(maximized, SW_MAXIMIZE);
    ShowWindow(child("maximized child", WS_VISIBLE | WS_OVERLAPPEDWINDOW, maximized), SW_MAXIMIZE);
    HWND disabled = top("disabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EnableWindow(disabled, FALSE);
    child("of disabled", WS_VISIBLE, disabled);
    registerclass("extendedother");
    HWND other = CreateWindowExA(0, "extendedother", "other class", WS_CHILD | WS_VISIBLE, 1, 2, 3,
                                 4, disabled, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
#ifndef _WIN32
    // Windows of two other processes, one of them with windows of both classes.
    for (HWND window : {shown, middle, below, disabled, other})
        posixsetwindowprocess(window, 0x1234);
    posixsetwindowprocess(maximized, 0x5678);
#endif

    // Natively also with a window record missing: the calls answer for that window, and for
    // its children the answer it got.
    std::vector<HWND> unread = {nullptr};
#ifndef _WIN32
    unread.insert(unread.end(), {middle, below, shown, minimized});
#endif
    for (HWND missing : unread) {
#ifndef _WIN32
        if (missing != nullptr)
            posixfailcall("GetWindowInfo", ERROR_INVALID_WINDOW_HANDLE, missing);
#endif
        std::vector<walkedwindow> walked, beside;
        recorded([&] { listwindows(&walked); });
        // Again with the facts asked beside the walk, as the extended report asks them.
        windowfactqueries queries;
        recorded([&] { listwindows(&beside, &queries); });
#ifndef _WIN32
        posixclearfaults();
#endif
        std::vector<HWND> windows;
        for (const walkedwindow& w : walked)
            windows.push_back(w.window);
        std::string derived = recorded([&] { listwindowstates(walked); });
        EXPECT_EQ(derived, recorded([&] { listwindowstates(windows); })) << hexof(missing);
        EXPECT_EQ(derived, recorded([&] { listwindowstates(beside, queries); })) << hexof(missing);
        EXPECT_NE(derived.find("title=\"deepest\""), std::string::npos);
        EXPECT_NE(derived.find(
                      stateline(below, nullptr, "visible=0 minimized=0 maximized=0 enabled=1", "")),
                  std::string::npos);
    }
}

// The thread beside the walk asks the windows of other processes only: asking a window of ours
// for its title sends it a message, which its thread cannot answer while it walks.
TEST_F(Extended, OnlyWindowsOfOtherProcessesAreAskedBesideTheWalk) {
    registerclass("extendedclass");
    HWND ours = top("ours", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    windowfactqueries queries;
    queries.ask({ours, nullptr, 0, GetCurrentProcessId(), std::nullopt});
    queries.ask({ours, nullptr, 0, 0, std::nullopt});
#ifndef _WIN32
    HWND theirs = top("theirs", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND owned = top("owned", WS_POPUP, theirs);
    for (HWND window : {theirs, owned})
        posixsetwindowprocess(window, 0x1234);
    for (HWND window : {theirs, owned, theirs})
        queries.ask({window, nullptr, 0, 0x1234, std::nullopt});
#endif
    const auto& answers = queries.finish();
    EXPECT_EQ(answers.count(ours), 0u);
#ifndef _WIN32
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.at(owned).owner, theirs);
    EXPECT_EQ(answers.at(owned).title, "\"owned\"");
    EXPECT_EQ(answers.at(owned).visible, std::optional<int>(0));
    EXPECT_EQ(answers.at(theirs).visible, std::optional<int>(1));
    // Finished, it keeps its answers and takes no more.
    queries.ask({ours, nullptr, 0, 0x1234, std::nullopt});
    EXPECT_EQ(&queries.finish(), &answers);
    EXPECT_EQ(answers.size(), 2u);
#endif
}

// Where GetClipboardFormatNameA names the global atoms, the global listing's names answer for
// it; elsewhere it is asked. Either way the section is what the calls give.
TEST_F(Extended, TheUserAtomSectionIsWhatTheCallsGive) {
    ASSERT_GE(RegisterWindowMessageA("extended.user.message"), 0xC000u);
    // A name that is in the global table but was not registered as a message or format. It is what
    // makes the two ways of listing differ where the tables are separate.
    ASSERT_NE(GlobalAddAtomA("extended.global.only"), 0);
    std::string report = recorded([] { writereport(reportkind::atoms, "1.0", false); });
    std::size_t from = report.find(grammar::useratomsheader);
    std::size_t to = report.find(grammar::processesheader);
    // A missing user atom header gives npos, the largest value, for from, and the comparison then
    // fails before substr is reached.
    ASSERT_LT(from, to);
    std::string section = report.substr(from, to - from);
    EXPECT_EQ(section, recorded([] { listuseratoms(); }));
    EXPECT_NE(section.find(" : extended.user.message\n"), std::string::npos);
    std::vector<namedatom> globalnames;
    recorded([&] { listglobalatoms(&globalnames); });
    std::string fromglobal = recorded([&] { listknownuseratoms(globalnames); });
    // Checked in both directions: the section built from global names must equal the real one
    // where useratomsareglobal() says so, and must differ where it says no.
    EXPECT_EQ(fromglobal == section, useratomsareglobal());
    EXPECT_NE(fromglobal.find(" : extended.global.only\n"), std::string::npos);
    GlobalDeleteAtom(GlobalFindAtomA("extended.global.only"));
}

// IsWow64Process as a 32-bit system answers it: no process runs under WOW64.
BOOL WINAPI nowow64(HANDLE, PBOOL wow64) {
    *wow64 = FALSE;
    return TRUE;
}

// On a 32-bit system every process that opens is a 32-bit one, whatever the tool itself is.
TEST_F(Extended, OnA32BitSystemEveryProcessIs32Bit) {
    // FALSE is also the answer for system.exe in the process tests further down, and there the
    // line says bits=64. Here the same answer must lead to bits=32.
    const processcalls system32 = {nullptr, nowow64, false};
    std::vector<std::string> lines = sectionlines([&] { listprocesseswith(system32); });
    const std::string own =
        stringformat("process %08lx ", static_cast<unsigned long>(GetCurrentProcessId()));
    bool sawown = false;
    for (const std::string& line : lines) {
        // Other processes may still show "-" where they cannot be opened, so for them just bits=64
        // is ruled out. The tool's own process must say 32.
        EXPECT_EQ(line.find(" bits=64 "), std::string::npos) << line;
        if (line.rfind(own, 0) == 0) {
            sawown = true;
            EXPECT_NE(line.find(" bits=32 "), std::string::npos) << line;
        }
    }
    // Without this the test would pass when the tool's own line is not there at all.
    EXPECT_TRUE(sawown);
}

// A user atom table with names at its bounds and just outside them.
int WINAPI namesatbounds(UINT format, LPSTR buffer, int size) {
    // 0xBFFF and 0x10000 have names as well, so a loop that starts one too early or ends one too
    // late adds a line "below" or "beyond" and fails the comparison.
    const char* name = format == 0xBFFF    ? "below"
                       : format == 0xC000  ? "first"
                       : format == 0xFFFF  ? "last"
                       : format == 0x10000 ? "beyond"
                                           : nullptr;
    if (name == nullptr || size <= 0)
        return 0;
    int length = static_cast<int>(std::strlen(name));
    std::memcpy(buffer, name, static_cast<std::size_t>(length) + 1);
    return length;
}

// The section asks every index from 0xC000 to 0xFFFF, the last one too, and no other.
TEST_F(Extended, UserAtomsRunFrom0xC000To0xFFFF) {
    EXPECT_EQ(sectionlines([] { listuseratomswith(namesatbounds); }),
              (std::vector<std::string>{"useratom c000 : first", "useratom ffff : last"}));
}

#ifndef _WIN32

TEST_F(Extended, AFailedWindowQueryShowsItsPlaceholder) {
    registerclass("extendedclass");
    HWND window = top("failing", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    posixfailcall("GetWindowPlacement", ERROR_INVALID_WINDOW_HANDLE, window);
    posixfailcall("GetClassNameW", ERROR_INVALID_WINDOW_HANDLE, window);
    posixfailcall("GetWindowTextW", ERROR_INVALID_WINDOW_HANDLE, window);
    // A failed placement or class query shows "-", but a failed title query shows the empty text,
    // the same as a window without a title. The flags keep their values.
    EXPECT_EQ(statelines({window}),
              std::vector<std::string>{stateline(window, nullptr,
                                                 "visible=1 minimized=0 maximized=0 enabled=1",
                                                 "normal=- class=- title=\"\"")});
}

// A window whose facts were asked beside the walk, before its parent was destroyed, keeps those
// facts; but with its parent gone it is not on screen, whatever its style says.
TEST_F(Extended, AChildAskedBeforeItsParentWentIsNotShown) {
    registerclass("extendedclass");
    HWND stays = top("stays", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND goes = top("goes", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    auto child = [](const char* title, HWND parent) {
        HWND window = CreateWindowExA(0, "extendedclass", title, WS_CHILD | WS_VISIBLE, 5, 6, 50,
                                      60, parent, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr) << title;
        // Another process's window: its facts are asked beside the walk.
        posixsetwindowprocess(window, 0x1234);
        return window;
    };
    HWND kept = child("kept", stays);
    HWND orphan = child("orphan", goes);
    HWND below = child("below", orphan);
    std::vector<walkedwindow> walked;
    windowfactqueries queries;
    recorded([&] { listwindows(&walked, &queries); });
    ASSERT_EQ(queries.finish().count(orphan), 1u);
    DestroyWindow(goes);
    toplevels.pop_back();
    std::vector<std::string> lines =
        splitlines(recorded([&] { listwindowstates(walked, queries); }));
    auto lineof = [&](HWND window) {
        std::string lead = "window " + hexof(window) + " : ";
        for (const std::string& line : lines)
            if (line.rfind(lead, 0) == 0)
                return line;
        return std::string("(no line)");
    };
    const std::string rect = "normal=5,6,55,66 class=\"extendedclass\"";
    EXPECT_EQ(lineof(goes), "window " + hexof(goes) + " : gone");
    EXPECT_EQ(lineof(kept), stateline(kept, nullptr, "visible=1 minimized=0 maximized=0 enabled=1",
                                      rect + " title=\"kept\""));
    EXPECT_EQ(lineof(orphan),
              stateline(orphan, nullptr, "visible=0 minimized=0 maximized=0 enabled=1",
                        rect + " title=\"orphan\""));
    EXPECT_EQ(lineof(below),
              stateline(below, nullptr, "visible=0 minimized=0 maximized=0 enabled=1",
                        rect + " title=\"below\""));
}

TEST_F(Extended, UserAtomsAreTheRegisteredNamesFrom0xC000Up) {
    UINT message = RegisterWindowMessageA("extended.message");
    // The "%s" belongs to the name. It must come out unchanged, which shows that names are not
    // used as formats; the expected text below writes it as %%s for the same reason.
    UINT format = RegisterClipboardFormatA("Extended Format %s");
    ASSERT_GE(message, 0xC000u);
    ASSERT_GE(format, 0xC000u);
    std::vector<std::string> lines = splitlines(recorded(listuseratoms));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "------------------------user atoms:");
    std::vector<std::string> atoms(lines.begin() + 4, lines.end());
    // Every name that the table gives (class names share it, as under Wine), and no more.
    std::vector<std::string> want;
    // The expected list is asked from the system index by index, since names that the test did not
    // register may be in the table too. The counter is wider than 16 bits, so it can pass 0xFFFF
    // and end the loop.
    for (UINT index = 0xC000; index <= 0xFFFF; ++index) {
        char name[1024];
        if (GetClipboardFormatNameA(index, name, sizeof name) > 0)
            want.push_back(stringformat("useratom %04x : %s", index, name));
    }
    EXPECT_EQ(atoms, want);
    EXPECT_NE(std::find(atoms.begin(), atoms.end(),
                        stringformat("useratom %04x : extended.message", message)),
              atoms.end());
    EXPECT_NE(std::find(atoms.begin(), atoms.end(),
                        stringformat("useratom %04x : Extended Format %%s", format)),
              atoms.end());
    // A name call that fails leaves its index out, as an index without a name.
    posixfailcall("GetClipboardFormatNameA", ERROR_INVALID_PARAMETER,
                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(message)));
    // The failure is bound to the index of the message alone, so the format's line must still be
    // there.
    std::string again = recorded(listuseratoms);
    EXPECT_EQ(again.find("extended.message"), std::string::npos);
    EXPECT_NE(again.find("Extended Format"), std::string::npos);
}

class Processes : public Extended {
  protected:
    void SetUp() override {
        Extended::SetUp();
        // In order: process, parent, thread count, session, whether it runs under WOW64, file name
        // and image path. The second entry has a thread count of more than four hex digits, a
        // character outside ASCII and quotes in its path, to try the width and the quoting.
        list = {
            {0x10, 0, 3, 1, FALSE, L"system.exe", L"C:\\windows\\system.exe"},
            {0x24, 0x10, 0x12345, 2, TRUE, units({'s', 0x2603, '.', 'e', 'x', 'e'}),
             L"C:\\a \"quoted\" path\\s.exe"},
            // Its image is not readable: OpenProcess fails.
            {0x30, 0x24, 1, 1, FALSE, L"guarded.exe", L""},
        };
        posixsetprocesses(&list);
    }

    std::vector<std::string> lines() {
        std::vector<std::string> all = splitlines(recorded(listprocesses));
        EXPECT_GE(all.size(), 4u);
        EXPECT_EQ(all[2], "------------------------processes:");
        return std::vector<std::string>(all.begin() + 4, all.end());
    }

    std::vector<posixprocess> list;
};

TEST_F(Processes, OneLinePerProcessWithItsImageWhereItOpens) {
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "process 00000010 : parent=00000000 threads=0003 session=00000001 "
                           "bits=64 exe=\"system.exe\" image=\"C:\\\\windows\\\\system.exe\"",
                           "process 00000024 : parent=00000010 threads=12345 session=00000002 "
                           "bits=32 exe=\"s\\u2603.exe\" "
                           "image=\"C:\\\\a \\\"quoted\\\" path\\\\s.exe\"",
                           "process 00000030 : parent=00000024 threads=0001 session=00000001 "
                           "bits=- exe=\"guarded.exe\" image=-",
                       }));
}

TEST_F(Processes, AFailedCallShowsItsPlaceholder) {
    posixfailcall("ProcessIdToSessionId", ERROR_ACCESS_DENIED,
                  reinterpret_cast<const void*>(std::uintptr_t(0x10)));
    posixfailcall("GetProcAddress QueryFullProcessImageNameW", ERROR_PROC_NOT_FOUND);
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "process 00000010 : parent=00000000 threads=0003 session=- bits=64 "
                      "exe=\"system.exe\" image=-");
    EXPECT_EQ(got[1].substr(got[1].find("bits=")), "bits=32 exe=\"s\\u2603.exe\" image=-");
}

TEST_F(Processes, WithoutWow64EveryProcessIsOfUnknownBitsOnA64BitTool) {
    // The tool's own pointer size then decides: with 8 bytes the bits stay unknown, with 4 they
    // are given as 32.
    posixfailcall("GetProcAddress IsWow64Process", ERROR_PROC_NOT_FOUND);
    for (const std::string& line : lines())
        EXPECT_NE(line.find(sizeof(void*) == 8 ? " bits=- " : " bits=32 "), std::string::npos)
            << line;
}

TEST_F(Processes, AFailedSnapshotIsReportedAndListsNothing) {
    posixfailcall("CreateToolhelp32Snapshot", ERROR_NOT_ENOUGH_MEMORY);
    // The error report, whose system text ends in a line end of its own.
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].rfind("ERROR: CreateToolhelp32Snapshot - ", 0), 0u) << got[0];
    EXPECT_EQ(got[1], "");
}

class Snapshot : public Extended {
  protected:
    std::vector<std::string> lines() {
        // A fixed time passed in from outside makes the time line predictable. Its one-digit
        // values check the padding: minute 0 and second 5 must read 00:05.
        SYSTEMTIME utc = {};
        utc.wYear = 2026;
        utc.wMonth = 12;
        utc.wDay = 21;
        utc.wHour = 17;
        utc.wMinute = 0;
        utc.wSecond = 5;
        std::vector<std::string> all = splitlines(recorded([&] { listsnapshot(utc, "9.8.7"); }));
        EXPECT_GE(all.size(), 4u);
        EXPECT_EQ(all[2], "------------------------snapshot:");
        return std::vector<std::string>(all.begin() + 4, all.end());
    }
};

TEST_F(Snapshot, ToolTimeMachineSystemAndScreens) {
    posixsetcomputername("DESKBOX");
    // Each monitor is its rectangle, its work area and whether it is the primary one. The first
    // lies left of the origin, so the screen line has to begin at a negative coordinate: the
    // bounds of both together are -1024,0,1920,1080.
    posixsetmonitors({{{-1024, 0, 0, 768}, {-1024, 0, 0, 740}, false},
                      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    std::vector<std::string> got = lines();
    // Seven lines that are there for any machine, then one for each of the two monitors.
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[0], "tool desksnap 9.8.7");
    EXPECT_EQ(got[1], "time 2026-12-21T17:00:05Z");
    EXPECT_EQ(got[2], "computer \"DESKBOX\"");
    DWORD session = 0;
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    EXPECT_EQ(got[3], stringformat("session %08lx", static_cast<unsigned long>(session)));
    RTL_OSVERSIONINFOW version = {};
    // RtlGetVersion expects the caller to fill in the size of the record before the call.
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_EQ(RtlGetVersion(&version), 0);
    EXPECT_EQ(got[4],
              stringformat("os %lu.%lu.%lu", static_cast<unsigned long>(version.dwMajorVersion),
                           static_cast<unsigned long>(version.dwMinorVersion),
                           static_cast<unsigned long>(version.dwBuildNumber)));
    EXPECT_EQ(got[5], stringformat("codepages ansi=%u oem=%u", GetACP(), GetOEMCP()));
    EXPECT_EQ(got[6], "screen -1024,0,1920,1080");
    EXPECT_EQ(got[7], "monitor 00 -1024,0,0,768 work=-1024,0,0,740 primary=0");
    EXPECT_EQ(got[8], "monitor 01 0,0,1920,1080 work=0,0,1920,1040 primary=1");
}

TEST_F(Snapshot, AFailedCallShowsItsPlaceholder) {
    posixsetmonitors({{{0, 0, 800, 600}, {0, 0, 800, 600}, true},
                      {{800, 0, 1600, 600}, {800, 0, 1600, 600}, false}});
    posixfailcall("GetComputerNameW", ERROR_NOT_ENOUGH_MEMORY);
    posixfailcall("ProcessIdToSessionId", ERROR_ACCESS_DENIED);
    posixfailcall("GetProcAddress RtlGetVersion", ERROR_PROC_NOT_FOUND);
    // The second monitor's information cannot be read.
    posixfailcall("GetMonitorInfoW", ERROR_INVALID_MONITOR_HANDLE, nullptr, 1);
    std::vector<std::string> got = lines();
    // A failed call does not drop its line, so the count is the same as in the test above and the
    // lines keep their places. The second monitor keeps its number 01 as well.
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[2], "computer -");
    EXPECT_EQ(got[3], "session -");
    EXPECT_EQ(got[4], "os -");
    EXPECT_EQ(got[7], "monitor 00 0,0,800,600 work=0,0,800,600 primary=1");
    EXPECT_EQ(got[8], "monitor 01 -");
}

TEST_F(Snapshot, AFailedMonitorEnumerationIsReported) {
    posixfailcall("EnumDisplayMonitors", ERROR_INVALID_PARAMETER);
    std::vector<std::string> got = lines();
    // Again nine, but for another reason: the report takes two lines, its text and an empty one,
    // where the two monitors stood in the tests above.
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[7].rfind("ERROR: EnumDisplayMonitors - ", 0), 0u) << got[7];
    EXPECT_EQ(got[8], "");
}

// The section headers of a report, in order.
std::vector<std::string> headers(const std::string& report) {
    std::vector<std::string> found;
    // Header lines are known by their 24 leading dashes, which substr(24) cuts off, so "local
    // atoms:" is left.
    for (const std::string& line : splitlines(report))
        if (line.rfind("------------------------", 0) == 0)
            found.push_back(line.substr(24));
    return found;
}

// Each report's sections in their order; the extended report's windows of another process are
// asked beside the walk, by a thread that has ended before the processes are listed: our own
// process's line is the same as in a report without it.
TEST_F(Extended, EachReportHasItsSectionsInOrder) {
    registerclass("extendedclass");
    HWND window = top("listed", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND theirs = top("theirs", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    posixsetwindowprocess(theirs, 0x1234);
    using list = std::vector<std::string>;
    std::string plain = recorded([] { writereport(reportkind::plain, "1.0", false); });
    EXPECT_EQ(headers(plain), (list{"local atoms:", "global atoms:"}));
    std::string series = recorded([] { writereport(reportkind::plain, "1.0", true); });
    EXPECT_EQ(series, plain + "\n\n------------------------end:\n\n");

    std::string extended = recorded([] { writereport(reportkind::extended, "1.0", false); });
    EXPECT_EQ(headers(extended), (list{"local atoms:", "global atoms:", "user atoms:", "processes:",
                                       "windows:", "snapshot:", "end:"}));
    EXPECT_EQ(extended.substr(0, plain.size()), plain);
    EXPECT_NE(extended.find("\nwindow " + hexof(window) + " : owner="), std::string::npos);
    const std::string end = grammar::endheader;
    EXPECT_EQ(extended.substr(extended.size() - end.size()), end);

    std::string atoms = recorded([] { writereport(reportkind::atoms, "1.0", false); });
    EXPECT_EQ(
        headers(atoms),
        (list{"local atoms:", "global atoms:", "user atoms:", "processes:", "snapshot:", "end:"}));
    EXPECT_EQ(atoms.find("wnd" + hexof(window)), std::string::npos) << "no window tree";
    EXPECT_EQ(atoms.rfind("\n\n------------------------local atoms:\n\n", 0), 0u);

    EXPECT_NE(
        extended.find("\n" +
                      stateline(theirs, nullptr, "visible=1 minimized=0 maximized=0 enabled=1",
                                "normal=30,40,230,140 class=\"extendedclass\" "
                                "title=\"theirs\"") +
                      "\n"),
        std::string::npos);
    auto ownline = [](const std::string& report) {
        std::string start =
            stringformat("\nprocess %08lx", static_cast<unsigned long>(GetCurrentProcessId()));
        std::size_t at = report.find(start);
        return at == std::string::npos ? std::string()
                                       : report.substr(at, report.find('\n', at + 1) - at);
    };
    EXPECT_NE(ownline(atoms), "");
    EXPECT_EQ(ownline(extended), ownline(atoms));
}

#endif

} // namespace
