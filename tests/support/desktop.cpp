#include "support/desktop.h"
#include "inspector/inspector.h"
#include "text/text.h"

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

const char stageclass[] = "desktoptest.stage";

void resetlayer() {
#ifndef _WIN32
    posixclearfaults();
    posixresetdesktop();
    posixresetatoms();
#endif
}

} // namespace

void desktoptest::SetUp() {
    resetlayer();
    registerclass(stageclass);
    stage = CreateWindowExA(0, stageclass, "stage", WS_POPUP, 0, 0, 2000, 2000, nullptr, nullptr,
                            nullptr, nullptr);
    // A fatal failure here makes the framework skip the test body, which could do nothing without
    // a stage.
    ASSERT_NE(stage, nullptr);
}

void desktoptest::TearDown() {
    for (HWND window : toplevels)
        DestroyWindow(window);
    // Destroying the stage takes its child windows with it, so roots need no loop of their own.
    DestroyWindow(stage);
    // Classes go last because a class cannot be unregistered while a window of it exists.
    for (const std::string& name : classnames)
        EXPECT_TRUE(UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr))) << name;
    resetlayer();
}

WNDCLASSEXA testclassrecord(LPCSTR name, int wndextra, int clsextra) {
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.style = CS_GLOBALCLASS;
    record.lpfnWndProc = DefWindowProcA;
    record.cbWndExtra = wndextra;
    record.cbClsExtra = clsextra;
    record.hInstance = GetModuleHandleA(nullptr);
    record.lpszClassName = name;
    return record;
}

ATOM desktoptest::registerclass(const char* name, int wndextra, int clsextra) {
    WNDCLASSEXA record = testclassrecord(name, wndextra, clsextra);
    ATOM atom = RegisterClassExA(&record);
    EXPECT_NE(atom, 0) << name;
    // Only a class that was registered is noted, so a failed registration is not reported again by
    // TearDown.
    if (atom != 0)
        classnames.push_back(name);
    return atom;
}

HWND desktoptest::makewindow(const char* classname, const char* title, HWND parent) {
    HWND window = CreateWindowExA(0, classname, title, WS_CHILD, 10, 20, 300, 200,
                                  parent ? parent : stage, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr) << classname;
    // A window with an explicit parent is no root: walkroots would otherwise hand it over as if it
    // stood at the top.
    if (parent == nullptr)
        roots.push_back(window);
    return window;
}

HWND desktoptest::makecontrol(const char* classname, const char* title, ATOM& atom) {
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    // The query's nonzero result is the class atom, though its declared type is BOOL.
    atom = static_cast<ATOM>(GetClassInfoExA(nullptr, classname, &record));
    EXPECT_NE(atom, 0) << classname;
    HWND window = CreateWindowExA(0, classname, title, WS_CHILD, 10, 20, 300, 200, stage, nullptr,
                                  nullptr, nullptr);
    EXPECT_NE(window, nullptr) << classname;
    roots.push_back(window);
    return window;
}

HWND desktoptest::maketoplevel(const char* classname, const char* title) {
    HWND window = CreateWindowExA(0, classname, title, WS_OVERLAPPEDWINDOW, 10, 20, 300, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr) << classname;
    toplevels.push_back(window);
    return window;
}

void desktoptest::walkroots() {
    // One context serves all roots, so whatever the callback keeps in it carries over from one
    // root to the next.
    windowenumcontext top = {0, 0, nullptr};
    for (HWND root : roots)
        enumwindowproc(root, reinterpret_cast<LPARAM>(&top));
}

std::string desktoptest::recorded(const std::function<void()>& body) {
    // Texts of an earlier recording are dropped, so each call returns only what its own body
    // wrote.
    sink.texts.clear();
    debugsetsink(&sink);
    body();
    debugsetsink(nullptr);
    return sink.joined();
}

std::string hexof(const void* handle) {
    // Eight digits are a minimum: 0x1a2b gives 00001a2b. Where unsigned long has 32 bits, a wider
    // handle is cut to its low half.
    return stringformat("%08lx",
                        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle)));
}

std::vector<std::string> splitlines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Steps over the line end. "a\n\nb\n" gives "a", "" and "b": empty lines are kept, but a
        // final line end adds none.
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> treelines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : splitlines(text)) {
        // rfind with position 0 can match only at the start of the line, so an indented line with
        // the same text is kept.
        bool description = line.rfind("hw=", 0) == 0 || line.rfind("wi: ", 0) == 0 ||
                           line.rfind("wc: ", 0) == 0 || line.rfind("wnd extra=", 0) == 0 ||
                           line.rfind("cls extra=", 0) == 0;
        if (!description)
            lines.push_back(line);
    }
    return lines;
}

std::string ownmodule(HWND window) {
    // Zeroed so that the text is '' if the call writes nothing.
    char path[1024] = {};
    GetWindowModuleFileNameA(window, path, sizeof path);
    return stringformat("'%s'", path);
}

std::wstring units(std::initializer_list<unsigned> list) {
    std::wstring text;
    for (unsigned u : list)
        text.push_back(static_cast<wchar_t>(u));
    return text;
}
