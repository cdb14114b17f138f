// Window and class description of windows that the test makes, on the Linux layer's desktop and
// on a real one: every line and class text; natively also every placeholder and error report.
#include "inspector/inspector.h"
#include "support/desktop.h"
#include "text/text.h"

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

class DescribeWindow : public desktoptest {};

std::string idsline(HWND window) {
    return stringformat("hw=%s: pid=%08lx tid=%08lx", hexof(window).c_str(),
                        static_cast<unsigned long>(GetCurrentProcessId()),
                        static_cast<unsigned long>(GetCurrentThreadId()));
}

// The window record of a child window made by makewindow in the stage, whose client area
// starts at the screen's origin: at 10,20, 300 by 200, without a frame, not active.
std::string windowrecordline(ATOM atom) {
    return stringformat("wi:  0000003c 0000000a 00000014 00000136 000000dc 0000000a 00000014 "
                        "00000136 000000dc 40000000 00000000 00000000 00000000 00000000 0400%04x",
                        static_cast<unsigned>(atom));
}

// The class record as the system gives it back: cbSize as we set it, the instance and the name
// as we gave them (no instance, the atom).
std::string classrecordline(ATOM atom, int wndextra, int clsextra) {
    WNDCLASSEXA record = testclassrecord(MAKEINTATOM(atom), wndextra, clsextra);
    record.hInstance = nullptr;
    return "wc: " + hexdump(&record, sizeof record / 4, 4);
}

std::string hexatom(ATOM atom) {
    return stringformat("%04x", static_cast<unsigned>(atom));
}

// n zero bytes as 1-byte hex units.
std::string zeros(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += " 00";
    return text;
}

TEST_F(DescribeWindow, LinesAndClassTextForEveryMixOfExtraBytes) {
    struct {
        int wndextra, clsextra;
        std::vector<std::string> extralines;
    } cases[] = {
        {0, 0, {}},
        {8, 0, {"wnd extra=0008  00 00 00 00 00 00 00 00"}},
        {0, 30, {"cls extra=001e " + zeros(30)}},
        {4, 2, {"wnd extra=0004  00 00 00 00", "cls extra=0002  00 00"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string name = stringformat("extraclass%d", n++);
        ATOM atom = registerclass(name.c_str(), c.wndextra, c.clsextra);
        HWND window = makewindow(name.c_str(), "title");
        // Values set through the window and class calls stay behind the records: the
        // queries fill only their own records, so the bytes shown are the zero fill.
        if (c.wndextra >= 4)
            SetWindowLongA(window, 0, 0x11223344);
        if (c.clsextra >= 4)
            SetClassLongA(window, 0, 0x55667788);
        std::string result;
        std::string text = recorded([&] { result = describewindow(window); });
        std::vector<std::string> want = {idsline(window), windowrecordline(atom),
                                         classrecordline(atom, c.wndextra, c.clsextra)};
        want.insert(want.end(), c.extralines.begin(), c.extralines.end());
        EXPECT_EQ(splitlines(text), want) << name;
        EXPECT_EQ(result, hexatom(atom) + ": " + hexatom(atom) + ": '" + name + "'");
        EXPECT_EQ(text.back(), '\n');
    }
}

// A control of the system's own classes: its class is found without an instance, and its
// window extra bytes stand behind the record as zeros.
TEST_F(DescribeWindow, AWindowOfASystemClass) {
    ATOM atom = 0;
    HWND window = makecontrol("Button", "press", atom);
    ASSERT_NE(atom, 0);
    std::string result;
    std::vector<std::string> lines = splitlines(recorded([&] { result = describewindow(window); }));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], windowrecordline(atom));
    std::string classstart =
        stringformat("wc:  %08x 0000008b ", static_cast<unsigned>(sizeof(WNDCLASSEXA)));
    EXPECT_EQ(lines[2].rfind(classstart, 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "wnd extra=000c " + zeros(12));
    EXPECT_EQ(result, hexatom(atom) + ": " + hexatom(atom) + ": 'Button'");
    EXPECT_EQ(windowtitle(window), "'press'");
}

#ifndef _WIN32
// Failures that only the Linux layer can inject.
TEST_F(DescribeWindow, ClassAtomWithoutAGlobalNameShowsTheAtomOnly) {
    ATOM atom = registerclass("namelessclass");
    HWND window = makewindow("namelessclass", "");
    posixfailcall("GlobalGetAtomNameA", ERROR_INVALID_PARAMETER, MAKEINTATOM(atom));
    std::string result;
    std::string text = recorded([&] { result = describewindow(window); });
    EXPECT_EQ(result, hexatom(atom) + ": " + hexatom(atom));
    EXPECT_EQ(text.find("ERROR"), std::string::npos);
}

TEST_F(DescribeWindow, EveryFailedQueryIsReportedAndEndsWithItsPlaceholder) {
    ATOM atom = registerclass("failclass", 4, 2);
    HWND window = makewindow("failclass", "t");
    const void* classtarget = MAKEINTATOM(atom);
    struct {
        const char* call;
        const void* target;
        unsigned skip;
        std::size_t lines; // description lines before the report
        std::string context;
        const char* placeholder;
    } cases[] = {
        {"GetWindowInfo", window, 0, 1, "GetWindowInfo(wnd" + hexof(window) + ")",
         "-nowindowinfo-"},
        {"GetClassInfoExA", classtarget, 0, 2, "GetClassInfoEx(" + hexatom(atom) + ")",
         "-noclassinfo-"},
        {"GetWindowInfo", window, 1, 3, "GetWindowInfo#2(wnd" + hexof(window) + ")",
         "-nowindowinfo2-"},
        {"GetClassInfoExA", classtarget, 1, 4, "GetClassInfoEx#2(" + hexatom(atom) + ")",
         "-noclassinfo2-"},
    };
    std::string full = recorded([&] { describewindow(window); });
    std::vector<std::string> all = splitlines(full);
    ASSERT_EQ(all.size(), 5u);
    for (const auto& c : cases) {
        for (DWORD code : {DWORD(0xBEEF), DWORD(ERROR_INVALID_WINDOW_HANDLE)}) {
            posixclearfaults();
            posixfailcall(c.call, code, c.target, c.skip);
            SetLastError(1234);
            std::string result;
            std::string text = recorded([&] { result = describewindow(window); });
            EXPECT_EQ(result, c.placeholder);
            std::string want;
            for (std::size_t i = 0; i < c.lines; ++i)
                want += all[i] + "\n";
            if (code == 0xBEEF)
                want += "ERROR: " + c.context + " - UNKNOWNERROR: 0x0000beef\n";
            else
                want += "ERROR: " + c.context + " - The window handle is not valid.\n\n";
            EXPECT_EQ(text, want) << c.call << " " << c.skip;
            // The report leaves the failed call's error code in place.
            EXPECT_EQ(GetLastError(), code);
        }
    }
}

#endif

TEST_F(DescribeWindow, TitleAndModuleTexts) {
    registerclass("textclass");
    HWND window = makewindow("textclass", "a title");
    EXPECT_EQ(windowtitle(window), "'a title'");
    std::string module = windowmodule(window);
    EXPECT_EQ(module, ownmodule(window));
    EXPECT_GT(module.size(), 2u);
    SetWindowTextA(window, "");
    EXPECT_EQ(windowtitle(window), "-");
    // Outside text is printed as it is, never used as a format.
    SetWindowTextA(window, "%s%n%d 100% \x80\xfe\xff");
    EXPECT_EQ(windowtitle(window), "'%s%n%d 100% \x80\xfe\xff'");
    std::string longtitle(2000, 'x');
    SetWindowTextA(window, longtitle.c_str());
    EXPECT_EQ(windowtitle(window), "'" + std::string(1023, 'x') + "'");
}

#ifndef _WIN32
TEST_F(DescribeWindow, FailedTitleAndModuleQueriesGivePlaceholdersWithoutReports) {
    registerclass("textclass");
    HWND window = makewindow("textclass", "a title");
    posixfailcall("GetWindowTextA", ERROR_INVALID_WINDOW_HANDLE, window);
    posixfailcall("GetWindowModuleFileNameA", ERROR_INVALID_WINDOW_HANDLE, window);
    std::string text = recorded([&] {
        EXPECT_EQ(windowtitle(window), "-");
        EXPECT_EQ(windowmodule(window), "-nomoduleinfo-");
    });
    EXPECT_EQ(text, "");
}

TEST_F(DescribeWindow, AModuleNameThatFillsTheBufferIsCutToItsFirst1023Characters) {
    registerclass("textclass");
    HWND window = makewindow("textclass", "t");
    for (std::size_t length : {1023u, 1024u, 2000u}) {
        posixsetmodulename(std::string(length, 'm'));
        EXPECT_EQ(windowmodule(window), "'" + std::string(1023, 'm') + "'") << length;
    }
    posixsetmodulename(std::string(1022, 'm'));
    EXPECT_EQ(windowmodule(window), "'" + std::string(1022, 'm') + "'");
}

// The class text and the class extra count come from the second class record when the class
// was queried twice, even where the two records differ.
TEST_F(DescribeWindow, TheSecondClassRecordGivesTheClassTextAndTheExtraCount) {
    static const char secondname[] = "second record";
    ATOM otheratom = GlobalAddAtomA("other class name");
    struct {
        const char* classname;
        LPCSTR secondclassname;
        int clsextra;
        std::string extraline;
        std::string classtext; // after the class atom
    } cases[] = {
        {"refreshedclass0", secondname, 4, "cls extra=0004  00 00 00 00", ": 'second record'"},
        {"refreshedclass1", MAKEINTATOM(otheratom), 8, "cls extra=0008 " + zeros(8),
         stringformat(": %04x: 'other class name'", static_cast<unsigned>(otheratom))},
        // A count larger than the first record's: only the 8 bytes asked for are shown.
        {"refreshedclass2", secondname, 12, "cls extra=000c " + zeros(8), ": 'second record'"},
    };
    for (const auto& c : cases) {
        ATOM atom = registerclass(c.classname, 0, 8);
        HWND window = makewindow(c.classname, "t");
        posixchangerecord("GetClassInfoExA", MAKEINTATOM(atom), 1, [&c](void* record) {
            auto* r = static_cast<WNDCLASSEXA*>(record);
            r->lpszClassName = c.secondclassname;
            r->cbClsExtra = c.clsextra;
        });
        std::string result;
        std::vector<std::string> lines =
            splitlines(recorded([&] { result = describewindow(window); }));
        ASSERT_EQ(lines.size(), 4u) << c.classname;
        EXPECT_EQ(lines[2], classrecordline(atom, 0, 8));
        EXPECT_EQ(lines[3], c.extraline);
        EXPECT_EQ(result, hexatom(atom) + c.classtext);
    }
}
#endif

} // namespace
