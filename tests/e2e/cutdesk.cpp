// Runs the report in its own process over windows whose property values point to its own long
// texts, since a value is an address that the report probes in the process that writes it.
// The children of the top-level window "cut top", one level down, so that their property lines
// are indented by six blanks and their blocks end with a closer of three:
//
//   cut narrow   cut.narrow = a narrow text of 20,000 characters
//   cut wide     cut.wide   = a wide text of 20,000 characters
//   cut fit      cut.fit    = a narrow text that makes the property line 16383 characters long
//   cut edge     cut.edge   = a narrow text that makes the property line 16384 characters long
//   cut pair     cut.one and cut.two, narrow texts of 20,000 characters each
//   the last child has a title of 1023 characters with "%", "%s", "%n" and bytes of 0x80 up
//
// The texts hold "%", "%s" and "%n" among other printable characters. What it made goes to the
// file named on its command line, the report to standard output; its exit code is the report's.
//
//   cutdesk.exe <facts-file>
//
// Fact lines:
//   window <handle> <title in hex>
//   property <window handle> <name> <text in hex>
#include "deskclass.h"
#include "inspector/inspector.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const classname = "DesksnapCutClass";
// "      property00 '" name "'='" text "'" is 22 characters and the name.
constexpr std::size_t lineframe = 22;
constexpr std::size_t linelimit = 16384;

FILE* facts = nullptr;

void writehex(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        std::fprintf(facts, "%02x", bytes[i]);
    std::fprintf(facts, "\n");
}

HWND make(const std::string& title, HWND parent) {
    HWND window = CreateWindowExA(0, classname, title.c_str(), parent ? WS_CHILD : WS_OVERLAPPED, 0,
                                  0, 100, 100, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr)
        return nullptr;
    std::fprintf(facts, "window %08lx ",
                 static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
    writehex(reinterpret_cast<const unsigned char*>(title.data()), title.size());
    return window;
}

// Printable characters with format directives among them, shifted by `seed`.
std::string longtext(std::size_t length, unsigned seed) {
    static const char pattern[] = "%s%n%d 100% %%x %08lx abcdefghijklmnopqrstuvwxyz 0123456789 ~";
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += pattern[(i * 7 + seed) % (sizeof pattern - 1)];
    return text;
}

// The texts live until the process ends; the report reads them through the property values.
std::vector<std::string*> narrowtexts;
std::vector<std::wstring*> widetexts;

bool setnarrow(HWND window, const char* name, std::string text) {
    std::string* kept = new std::string(std::move(text));
    narrowtexts.push_back(kept);
    std::fprintf(facts, "property %08lx %s ",
                 static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)), name);
    writehex(reinterpret_cast<const unsigned char*>(kept->data()), kept->size());
    return SetPropA(window, name, const_cast<char*>(kept->c_str())) != 0;
}

bool setwide(HWND window, const char* name, const std::string& text) {
    std::wstring* kept = new std::wstring(text.begin(), text.end());
    widetexts.push_back(kept);
    std::fprintf(facts, "property %08lx %s ",
                 static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)), name);
    writehex(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return SetPropA(window, name, const_cast<wchar_t*>(kept->c_str())) != 0;
}

std::string hostiletitle(std::size_t length) {
    std::string title;
    for (unsigned k = 0; title.size() < length; ++k) {
        title += k % 2 ? "%s%n" : "100% ";
        title += static_cast<char>(0x80 + (k * 29) % 128);
        title += static_cast<char>(0x21 + (k * 13) % 94);
    }
    title.resize(length);
    return title;
}

// A text that makes the property line of `name` exactly `length` characters long.
std::string filling(const char* name, std::size_t length, unsigned seed) {
    return longtext(length - lineframe - std::strlen(name), seed);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (facts = std::fopen(argv[1], "w")) == nullptr) {
        std::fprintf(stderr, "usage: cutdesk <facts-file>\n");
        return 2;
    }
    if (!registerdeskclass(classname))
        return 3;

    HWND top = make("cut top", nullptr);
    HWND narrow = make("cut narrow", top);
    HWND wide = make("cut wide", top);
    HWND fit = make("cut fit", top);
    HWND edge = make("cut edge", top);
    HWND pair = make("cut pair", top);
    HWND titled = make(hostiletitle(1023), top);
    if (!top || !narrow || !wide || !fit || !edge || !pair || !titled)
        return 3;
    bool set = setnarrow(narrow, "cut.narrow", longtext(20000, 0)) &&
               setwide(wide, "cut.wide", longtext(20000, 1)) &&
               setnarrow(fit, "cut.fit", filling("cut.fit", linelimit - 1, 2)) &&
               setnarrow(edge, "cut.edge", filling("cut.edge", linelimit, 3)) &&
               setnarrow(pair, "cut.one", longtext(20000, 4)) &&
               setnarrow(pair, "cut.two", longtext(20000, 5));
    std::fclose(facts);
    if (!set)
        return 3;

    int code = inspectormain();
    std::fflush(stdout);
    DestroyWindow(top);
    return code;
}
