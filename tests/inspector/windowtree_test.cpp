// The window tree walk over windows that the test makes, on the Linux layer's desktop and on a
// real one: blocks, nesting, relisting and indices; natively also every failure of the
// enumerations.
#include "inspector/inspector.h"
#include "support/desktop.h"
#include "text/text.h"

#include <algorithm>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

// Fixture for the tree tests. The tests make windows of one class, let the walk list them, and
// compare the result with lines put together by windowlines() and add(). Most of them compare
// through treelines(), whose expected lists leave out the hw=, wi: and wc: lines; the test that
// uses splitlines() checks where those stand.
class WindowTree : public desktoptest {
  protected:
    // The base class is set up first, because registering a class belongs to the desktop that it
    // prepares. The atom is kept since classtext() and one of the injected faults need its number.
    void SetUp() override {
        desktoptest::SetUp();
        atom = registerclass("treeclass");
    }

    // The class line shows the atom twice before the quoted name, so both fields are filled from
    // the same value.
    std::string classtext() const {
        return stringformat("%04x: %04x: 'treeclass'", static_cast<unsigned>(atom),
                            static_cast<unsigned>(atom));
    }

    // The three window lines of a window listed at `level` with `index`.
    std::vector<std::string> windowlines(int level, int index, HWND window,
                                         const std::string& title) const {
        // One level is three spaces, and %02d is a minimum width: level 2 with index 0 gives six
        // spaces and "win00", while index 100 gives "win100". All three lines share this lead, so
        // a change to the indentation is made here once.
        std::string lead = std::string(3 * level, ' ') + stringformat("win%02d  wnd", index) +
                           hexof(window) + " : ";
        // The first line carries the ids of the calling thread and process, so it fits just those
        // windows that the test itself made and whose ids are unchanged. The title goes in as
        // given: callers pass the quotes themselves, or a bare - for a window without a title.
        return {lead +
                    stringformat("tid=%08lx pid=%08lx ",
                                 static_cast<unsigned long>(GetCurrentThreadId()),
                                 static_cast<unsigned long>(GetCurrentProcessId())) +
                    title,
                lead + "class " + classtext(), lead + "module " + ownmodule(window)};
    }

    // Returns the whole report as one text. The separate pieces stay in sink.texts afterwards,
    // which the test of the cut line relies on.
    std::string listed() {
        return recorded([this] { walkroots(); });
    }

    ATOM atom = 0;
};

void add(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// Compares a whole report, so a missing, extra or misplaced line fails. The tree is top > child >
// grandchild, with a second root that has neither title, properties nor children.
TEST_F(WindowTree, BlocksAtEveryLevel) {
    HWND top = makewindow("treeclass", "top");
    HWND child = makewindow("treeclass", "child", top);
    HWND grandchild = makewindow("treeclass", "grandchild", child);
    HWND second = makewindow("treeclass", nullptr);
    static const char textvalue[] = "text value";
    ATOM propatom = GlobalAddAtomA("propatom");
    SetPropA(top, "alpha", const_cast<char*>(textvalue));
    SetPropA(top, MAKEINTATOM(propatom), reinterpret_cast<HANDLE>(5));
    SetPropA(grandchild, "g", nullptr);

    // The property named by an atom reaches the walk under the atom's name.
    std::vector<std::string> want;
    add(want, windowlines(0, 0, top, "'top'"));
    // Properties are expected in the order in which they were set. The first value points to
    // printable text and is quoted; the second is 5, which is no readable address, and is shown as
    // a number.
    add(want, {"properties of wnd" + hexof(top) + " {", "   property00 'alpha'='text value'",
               "   property01 'propatom'=00000005", "}", "children of wnd" + hexof(top) + " {"});
    add(want, windowlines(1, 0, child, "'child'"));
    add(want, {"   - no properties found", "   children of wnd" + hexof(child) + " {"});
    // The grandchild has a property but no children, so a property block appears and no children
    // header follows it.
    add(want, windowlines(2, 0, grandchild, "'grandchild'"));
    add(want, {"      properties of wnd" + hexof(grandchild) + " {",
               "         property00 'g'=00000000", "      }", "   }"});
    // The child enumeration of the top window delivers the grandchild once more.
    add(want, windowlines(1, 1, grandchild, "'grandchild'"));
    // The same window as above, now one level further left and with index 1, because the child
    // took index 0 in this enumeration. Its block is repeated in full.
    add(want, {"   properties of wnd" + hexof(grandchild) + " {", "      property00 'g'=00000000",
               "   }", "}"});
    add(want, windowlines(0, 1, second, "-"));
    add(want, {"- no properties found"});

    std::string text = listed();
    // The atom is deleted after the walk, as the walk still has to find the property under the
    // atom's name.
    GlobalDeleteAtom(propatom);
    EXPECT_EQ(treelines(text), want);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find("ERROR"), std::string::npos);
}

TEST_F(WindowTree, DescriptionLinesStandBetweenTheWindowAndTheClassLine) {
    // One bare window gives seven lines: the window line, three description lines, class, module
    // and the note on properties. The description lines are matched by their beginnings alone,
    // since the rest depends on the window and the system.
    HWND top = makewindow("treeclass", "top");
    std::vector<std::string> lines = splitlines(listed());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], windowlines(0, 0, top, "'top'")[0]);
    EXPECT_EQ(lines[1].rfind("hw=" + hexof(top) + ": pid=", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("wi:  0000003c ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("wc:  ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], windowlines(0, 0, top, "'top'")[1]);
    EXPECT_EQ(lines[5], windowlines(0, 0, top, "'top'")[2]);
    EXPECT_EQ(lines[6], "- no properties found");
}

TEST_F(WindowTree, AWindowKLevelsDownIsListedTwoToTheKMinusOneTimes) {
    std::vector<HWND> chain = {makewindow("treeclass", "level0")};
    // The parent argument is evaluated before the push, so each new window hangs below the last
    // one in the chain.
    for (int k = 1; k <= 5; ++k)
        chain.push_back(makewindow("treeclass", stringformat("level%d", k).c_str(), chain.back()));
    std::vector<std::string> lines = treelines(listed());
    for (int k = 0; k <= 5; ++k) {
        // The two spaces before wnd and the " : tid=" after the handle pick out window lines.
        // Class and module lines have the same lead but no tid, and block headers have a single
        // space before wnd.
        std::string mark = "  wnd" + hexof(chain[k]) + " : tid=";
        std::vector<std::size_t> indents;
        for (const std::string& line : lines) {
            if (line.find(mark) != std::string::npos)
                indents.push_back(line.find_first_not_of(' '));
        }
        // A window is listed once for each listing of any of its ancestors, so its count is the
        // sum of theirs. Level 1 gives 1, level 2 gives 1 + 1 = 2, level 3 gives 1 + 1 + 2 = 4,
        // and level 5 reaches 16.
        EXPECT_EQ(indents.size(), k == 0 ? 1u : 1u << (k - 1)) << "level " << k;
        // It stands at every level from one below the top down to its own.
        for (std::size_t indent : indents)
            EXPECT_TRUE(indent % 3 == 0 && indent / 3 <= static_cast<std::size_t>(k) &&
                        (k == 0 || indent >= 3))
                << "level " << k << " indent " << indent;
        // The deepest listing, reached through its direct parent, has to be among them: level 4
        // must show up at indent 12.
        if (k > 0) {
            EXPECT_NE(std::find(indents.begin(), indents.end(), 3u * k), indents.end());
        }
    }
    // Every header has its closer.
    std::size_t opened = 0, closed = 0;
    for (const std::string& line : lines) {
        opened += line.back() == '{';
        // A closer is a line whose first character after the indentation is also its last, and is
        // a brace. Text that merely ends in a brace is not counted.
        closed += line.find_first_not_of(' ') == line.size() - 1 && line.back() == '}';
    }
    EXPECT_EQ(opened, closed);
}

TEST_F(WindowTree, IndicesPastNinetyNine) {
    HWND top = makewindow("treeclass", "top");
    std::vector<HWND> children;
    for (int i = 0; i < 101; ++i)
        children.push_back(makewindow("treeclass", "c", top));
    std::vector<std::string> names;
    for (int i = 0; i < 101; ++i) {
        names.push_back(stringformat("p%d", i));
        // The value equals the index, so p0 holds a null handle and p100 holds 0x64. The null
        // value must still give a property line.
        SetPropA(top, names.back().c_str(), reinterpret_cast<HANDLE>(i));
    }
    std::vector<std::string> lines = treelines(listed());
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("   property00 'p0'=00000000"));
    EXPECT_TRUE(has("   property09 'p9'=00000009"));
    EXPECT_TRUE(has("   property10 'p10'=0000000a"));
    EXPECT_TRUE(has("   property100 'p100'=00000064"));
    // The children have no children of their own, so they keep the order of creation as their
    // index. The checks take different lines of the block to cover the index in the window, class
    // and module lines.
    EXPECT_TRUE(has(windowlines(1, 0, children[0], "'c'")[0]));
    EXPECT_TRUE(has(windowlines(1, 9, children[9], "'c'")[1]));
    EXPECT_TRUE(has(windowlines(1, 10, children[10], "'c'")[2]));
    EXPECT_TRUE(has(windowlines(1, 99, children[99], "'c'")[0]));
    EXPECT_TRUE(has(windowlines(1, 100, children[100], "'c'")[0]));
    EXPECT_EQ(lines.back(), "}");
}

TEST_F(WindowTree, ALeafWindowIsNoFailureWhateverTheLastErrorWas) {
    HWND top = makewindow("treeclass", "top");
    makewindow("treeclass", "leaf", top);
    // An error code left over from an earlier call must not be taken for a failed enumeration when
    // a window simply has no children.
    SetLastError(ERROR_INVALID_PARAMETER);
    std::string text = listed();
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_NE(text.find("- no properties found"), std::string::npos);
}

#ifndef _WIN32
// Failures that only the Linux layer can inject.
TEST_F(WindowTree, FailedChildEnumerationIsReportedAtTheWindowsIndentation) {
    HWND top = makewindow("treeclass", "top");
    HWND child = makewindow("treeclass", "child", top);
    // The fault is tied to the child, so the enumeration of the top window still works and its
    // block is opened and closed as usual. The child gets an error in place of a children header.
    posixfailcall("EnumChildWindows", 0xBEEF, child);
    std::vector<std::string> want;
    add(want, windowlines(0, 0, top, "'top'"));
    add(want, {"- no properties found", "children of wnd" + hexof(top) + " {"});
    add(want, windowlines(1, 0, child, "'child'"));
    add(want, {"   - no properties found", "ERROR:    EnumChildWindows(" + hexof(child) + ")",
               " - UNKNOWNERROR: 0x0000beef", "}"});
    EXPECT_EQ(treelines(listed()), want);

    // A failure with a system text, at the top level: the text begins on the second line.
    posixclearfaults();
    posixfailcall("EnumChildWindows", ERROR_INVALID_WINDOW_HANDLE, top);
    want.clear();
    add(want, windowlines(0, 0, top, "'top'"));
    // The failed enumeration delivers no child, so nothing below the top window is listed. The
    // empty last entry is the additional line break that comes with a system text; the unknown
    // error above has none.
    add(want, {"- no properties found", "ERROR: EnumChildWindows(" + hexof(top) + ")",
               " - The window handle is not valid.", ""});
    EXPECT_EQ(treelines(listed()), want);
}

TEST_F(WindowTree, FailedTopLevelEnumerationIsReported) {
    makewindow("treeclass", "top");
    posixfailcall("EnumWindows", 0xBEEF);
    // The top window exists but is not reached, so the error is the entire output. Unlike the
    // child enumeration's error, it fits on one line.
    EXPECT_EQ(recorded([] { listwindows(); }), "ERROR: EnumWindows - UNKNOWNERROR: 0x0000beef\n");
}

TEST_F(WindowTree, FailedQueriesLeavePlaceholdersAndTheWalkGoesOn) {
    HWND top = makewindow("treeclass", "top");
    HWND child = makewindow("treeclass", "child", top);
    SetPropA(top, "p", reinterpret_cast<HANDLE>(7));
    // Both windows share this class, so this fault strikes twice, while the next two strike one
    // window each.
    posixfailcall("GetClassInfoExA", 0xBEEF, MAKEINTATOM(atom));
    posixfailcall("GetWindowTextA", ERROR_INVALID_WINDOW_HANDLE, top);
    posixfailcall("GetWindowModuleFileNameA", ERROR_INVALID_WINDOW_HANDLE, child);
    std::string lead = "win00  wnd" + hexof(top) + " : ";
    std::string childlead = "   win00  wnd" + hexof(child) + " : ";
    // This line comes between the window line and the class line, and is not indented even for the
    // child. The failed title and module queries leave just a placeholder, with no error line.
    std::string error = stringformat("ERROR: GetClassInfoEx(%04x) - UNKNOWNERROR: 0x0000beef",
                                     static_cast<unsigned>(atom));
    std::vector<std::string> want = {
        windowlines(0, 0, top, "-")[0],
        error,
        lead + "class -noclassinfo-",
        lead + "module " + ownmodule(top),
        "properties of wnd" + hexof(top) + " {",
        "   property00 'p'=00000007",
        "}",
        "children of wnd" + hexof(top) + " {",
        windowlines(1, 0, child, "'child'")[0],
        error,
        childlead + "class -noclassinfo-",
        childlead + "module -nomoduleinfo-",
        "   - no properties found",
        "}",
    };
    EXPECT_EQ(treelines(listed()), want);
}

#endif

TEST_F(WindowTree, HostileTextsArePrintedAsTheyAre) {
    HWND top = makewindow("treeclass", "%s%n%d 100% \x80\xff");
    static const char value[] = "%n%s%x";
    // The text has 7 bytes and the array fills up with 9 zeros, which gives the nine 00 in the
    // expected line. The byte e9 is not printable, so the value fails the text test and falls back
    // to bytes.
    static const char highvalue[16] = "caf\xe9 %n"; // the fallback shows 16 bytes
    SetPropA(top, "%s%n", const_cast<char*>(value));
    SetPropA(top, "\xfe%%", const_cast<char*>(highvalue));
    std::vector<std::string> lines = treelines(listed());
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], windowlines(0, 0, top, "'%s%n%d 100% \x80\xff'")[0]);
    EXPECT_EQ(lines[4], "   property00 '%s%n'='%n%s%x'");
    EXPECT_EQ(lines[5], "   property01 '\xfe%%'=" + hexof(highvalue) +
                            ": \"caf\",e9,\" %n\",00,00,00,00,00,00,00,00,00");
}

#ifndef _WIN32
// A value of a window of another process is an address there, never one of ours: it is shown
// as its number even where the same bits point to readable memory of ours. So is the value of
// a window whose process cannot be told.
TEST_F(WindowTree, ValuesOfAnotherProcessesWindowAreNumbers) {
    static const char narrow[] = "narrow text";
    static const char wide[] = {'w', 0, 'i', 0, 0, 0};
    static const char bytes[16] = "\x01\x02\x03\x04\x05"; // the fallback shows 16 bytes
    struct {
        const char* name;
        const void* value;
        std::string own; // the value text for a window of our own process
    } values[] = {
        {"narrow", narrow, "'narrow text'"},
        {"wide", wide, "L'wi'"},
        {"bytes", bytes, hexof(bytes) + ": 01,02,03,04,05,00,00,00,00,00,00,00,00,00,00,00"},
        {"number", reinterpret_cast<const void*>(5), "00000005"},
    };
    HWND own = makewindow("treeclass", "own");
    HWND foreign = makewindow("treeclass", "foreign");
    HWND untold = makewindow("treeclass", "untold");
    for (HWND window : {own, foreign, untold}) {
        for (const auto& v : values)
            SetPropA(window, v.name, const_cast<void*>(v.value));
    }
    // The number just has to differ from ours, as the window is only relabelled and still belongs
    // to this process.
    DWORD otherprocess = GetCurrentProcessId() + 1;
    posixsetwindowprocess(foreign, otherprocess);
    posixfailcall("GetWindowThreadProcessId", ERROR_INVALID_WINDOW_HANDLE, untold);
    std::vector<std::string> lines = treelines(listed());

    auto propertylines = [&](HWND window, bool ours) {
        std::vector<std::string> want = {"properties of wnd" + hexof(window) + " {"};
        int index = 0;
        // For our own window the value is followed and rendered; otherwise the bare number is
        // expected, though the pointers are readable here. The value 5 looks the same both ways.
        for (const auto& v : values)
            want.push_back(stringformat("   property%02d '%s'=", index++, v.name) +
                           (ours ? v.own : hexof(v.value)));
        want.push_back("}");
        return want;
    };
    std::vector<std::string> want;
    add(want, windowlines(0, 0, own, "'own'"));
    add(want, propertylines(own, true));
    want.push_back("win01  wnd" + hexof(foreign) + " : " +
                   stringformat("tid=%08lx pid=%08lx 'foreign'",
                                static_cast<unsigned long>(GetCurrentThreadId()),
                                static_cast<unsigned long>(otherprocess)));
    // The ready-made first line would carry our own process id, so it is written out above and
    // just the class and module lines are taken. The empty title does not affect those.
    add(want, {windowlines(0, 1, foreign, "")[1], windowlines(0, 1, foreign, "")[2]});
    add(want, propertylines(foreign, false));
    want.push_back("win02  wnd" + hexof(untold) + " : tid=00000000 pid=00000000 'untold'");
    add(want, {windowlines(0, 2, untold, "")[1], windowlines(0, 2, untold, "")[2]});
    add(want, propertylines(untold, false));
    EXPECT_EQ(lines, want);
}

#endif

TEST_F(WindowTree, ALineLongerThanTheTextLimitIsCutAndLosesItsLineBreak) {
    HWND top = makewindow("treeclass", "top");
    std::string value(20000, 'v');
    SetPropA(top, "long", &value[0]);
    listed();
    // The search goes through the separate texts, because in the joined report the cut line would
    // run into the brace that follows it.
    auto line = std::find_if(sink.texts.begin(), sink.texts.end(), [](const std::string& t) {
        return t.rfind("   property00 'long'='vvv", 0) == 0;
    });
    ASSERT_NE(line, sink.texts.end());
    EXPECT_EQ(line->size(), static_cast<std::size_t>(debugtextlimit));
    EXPECT_NE(line->back(), '\n');
    ASSERT_NE(line + 1, sink.texts.end());
    EXPECT_EQ(line[1], "}\n");
}

// Uses listwindows() and counts the lines of its own windows instead of comparing the whole
// report, since a real desktop holds other windows too.
TEST_F(WindowTree, TopLevelWindowsAreListedAtTheTopLevelWithTheirChildren) {
    HWND first = maketoplevel("treeclass", "first");
    HWND second = maketoplevel("treeclass", "second");
    HWND child = makewindow("treeclass", "child", second);
    std::vector<std::string> lines = treelines(recorded([] { listwindows(); }));
    // How often the window line of `window` stands at `level`.
    auto at = [&](HWND window, std::size_t level) {
        std::string mark = "  wnd" + hexof(window) + " : tid=";
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            // The indentation test comes first, as it proves that the position exists; compare()
            // throws when it starts past the end of a line.
            return line.find_first_not_of(' ') == 3 * level &&
                   line.compare(3 * level, 3, "win") == 0 && line.find(mark) != std::string::npos;
        });
    };
    EXPECT_EQ(at(first, 0), 1);
    EXPECT_EQ(at(second, 0), 1);
    EXPECT_EQ(at(child, 1), 1);
    EXPECT_EQ(at(child, 0), 0);
}

TEST_F(WindowTree, TheReportHasItsThreeSectionsInOrder) {
    makewindow("treeclass", "top");
    ATOM localname = AddAtomA("localname");
    std::string text = capturestdout([] { EXPECT_EQ(inspectormain(), 0); });
    DeleteAtom(localname);
    std::size_t window = text.find("win00  wnd");
    std::size_t local = text.find("\n\n------------------------local atoms:\n\n");
    // The line break after the name and the missing quotes tell atom lines from class lines, which
    // print the name in quotes. Each search finds the first match, so an atom listed ahead of its
    // section's header breaks the order below.
    std::size_t localatom = text.find(" : localname\n");
    std::size_t global = text.find("\n\n------------------------global atoms:\n\n");
    std::size_t classatom = text.find(" : treeclass\n");
    EXPECT_EQ(window, 0u);
    EXPECT_TRUE(window < local && local < localatom && localatom < global && global < classatom)
        << text;
}

} // namespace
