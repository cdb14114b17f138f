// Builds one of the hostile desktops for the report, all of invisible windows (Wine shows
// none of them and makes no X window for a child), prints what it made, says it is ready by
// creating the file named first on its command line, and keeps everything until the file named
// second appears, pumping its messages while it waits.
//
//   hostiledesk.exe <ready-file> <go-file> many|deep|titles
//
//   many    100 top-level windows of 49 children each: 5,000 windows
//   deep    a chain of 13 windows, each the child of the one before: 12 levels below the top,
//           each with the property "deep.level" set to its level
//   titles  windows whose titles are 1023 characters long (and one of 2000) holding "%",
//           "%s", "%n" and bytes of 0x80 and above
//
// Output lines:
//   ids <pid> <tid>
//   window <handle> <parent handle> <title in hex>
#include <windows.h>

#include "deskclass.h"
#include "handshake.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const classname = "DesksnapHostileClass";

unsigned long value(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window));
}

HWND make(const std::string& title, HWND parent) {
    // No parent notifications: they only slow the making of thousands of children.
    DWORD exstyle = parent ? WS_EX_NOPARENTNOTIFY : 0;
    DWORD style = parent ? WS_CHILD : WS_OVERLAPPED;
    HWND window = CreateWindowExA(exstyle, classname, title.c_str(), style, 0, 0, 100, 100, parent,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "CreateWindowExA failed: %lu\n", GetLastError());
        std::exit(3);
    }
    std::printf("window %08lx %08lx ", value(window), value(parent));
    for (unsigned char c : title)
        std::printf("%02x", c);
    std::printf("\n");
    return window;
}

std::string numbered(const char* prefix, int a, int b = -1) {
    char text[64];
    if (b < 0)
        std::snprintf(text, sizeof text, "%s %03d", prefix, a);
    else
        std::snprintf(text, sizeof text, "%s %03d.%02d", prefix, a, b);
    return text;
}

void many() {
    for (int t = 0; t < 100; ++t) {
        HWND top = make(numbered("many", t), nullptr);
        for (int c = 0; c < 49; ++c)
            make(numbered("many", t, c), top);
    }
}

void deep() {
    HWND parent = nullptr;
    for (int level = 0; level <= 12; ++level) {
        parent = make(numbered("deep", level), parent);
        SetPropA(parent, "deep.level", reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(level)));
    }
}

// A title of `length` bytes: format directives and every byte from 0x20 to 0xFF, in an order
// that `seed` shifts, so that no two titles are alike.
std::string hostiletitle(std::size_t length, unsigned seed) {
    static const char* const directives[] = {"%s", "%n", "%d", "%%", "%08lx", "100%", "%"};
    std::string title;
    for (unsigned k = seed; title.size() < length; ++k) {
        title += directives[k % 7];
        title += static_cast<char>(0x80 + (k * 37) % 128);
        title += static_cast<char>(0x20 + (k * 11) % 96);
        title += static_cast<char>(0x80 + (k * 53 + 64) % 128);
    }
    title.resize(length);
    return title;
}

void titles() {
    HWND top = make(hostiletitle(1023, 0), nullptr);
    HWND child = make(hostiletitle(1023, 1), top);
    make(hostiletitle(1023, 2), child);
    make(hostiletitle(2000, 3), top);
    make(hostiletitle(1023, 4), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: hostiledesk <ready-file> <go-file> many|deep|titles\n");
        return 2;
    }
    if (!registerdeskclass(classname))
        return 3;
    std::printf("ids %08lx %08lx\n", GetCurrentProcessId(), GetCurrentThreadId());
    if (std::strcmp(argv[3], "many") == 0)
        many();
    else if (std::strcmp(argv[3], "deep") == 0)
        deep();
    else if (std::strcmp(argv[3], "titles") == 0)
        titles();
    else
        return 2;
    std::fflush(stdout);

    signalready(argv[1]);
    waitforgo(argv[2], 300000);
    // The windows end with the process, which takes seconds less than destroying them here.
    return 0;
}
