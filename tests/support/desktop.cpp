#ifndef _WIN32

#include "support/desktop.h"
#include "text/text.h"

void desktoptest::SetUp() {
    posixclearfaults();
    posixresetdesktop();
    posixresetatoms();
}

void desktoptest::TearDown() {
    posixclearfaults();
    posixresetdesktop();
    posixresetatoms();
}

WNDCLASSEXA testclassrecord(LPCSTR name, int wndextra, int clsextra) {
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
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
    return atom;
}

HWND desktoptest::makewindow(const char* classname, const char* title, HWND parent) {
    HWND window = CreateWindowExA(0, classname, title, parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, 10,
                                  20, 300, 200, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr) << classname;
    return window;
}

std::string desktoptest::recorded(const std::function<void()>& body) {
    sink.texts.clear();
    debugsetsink(&sink);
    body();
    debugsetsink(nullptr);
    return sink.joined();
}

std::string hexof(const void* handle) {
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
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> treelines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : splitlines(text)) {
        bool description = line.rfind("hw=", 0) == 0 || line.rfind("wi: ", 0) == 0 ||
                           line.rfind("wc: ", 0) == 0 || line.rfind("wnd extra=", 0) == 0 ||
                           line.rfind("cls extra=", 0) == 0;
        if (!description)
            lines.push_back(line);
    }
    return lines;
}

std::string ownmodule(HWND window) {
    char path[1024] = {};
    GetWindowModuleFileNameA(window, path, sizeof path);
    return stringformat("'%s'", path);
}

#endif
