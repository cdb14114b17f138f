// Builds a known desktop for the window report: a class of its own with window and class extra
// bytes, a top-level window with children, grandchildren and a great-grandchild, a child
// without properties, child windows of system classes, properties named by text and by atom
// (one with the value 0x00400000, an address that is readable in any 32-bit program's image),
// and global string atoms. It prints what it made, says it is ready by creating the file named
// first on its command line, and keeps everything until the file named second appears.
//
//   windowdesk.exe <ready-file> <go-file> [<trees>]
//
// With a number of trees it also makes that many more top-level windows, each with 3 children
// with 3 properties each, for timing the walk over a larger desktop; they are not printed.
//
// Output lines:
//   ids <pid> <tid>
//   window <role> <handle> <class atom> <parent handle>
//   enum <handle> <descendant> ...      (in the order that EnumChildWindows gives them)
//   atom <atom> <name>
#include <windows.h>

#include "deskclass.h"
#include "handshake.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const classname = "DesksnapE2EClass";

struct made {
    const char* role;
    HWND window;
    HWND parent;
};
std::vector<made> windows;

HWND make(const char* role, const char* windowclass, const char* title, HWND parent) {
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    HWND window = CreateWindowExA(0, windowclass, title, style, 10, 10, 200, 100, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "CreateWindowExA %s failed: %lu\n", role, GetLastError());
        std::exit(3);
    }
    windows.push_back({role, window, parent});
    return window;
}

BOOL CALLBACK collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

unsigned long value(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: windowdesk <ready-file> <go-file>\n");
        return 2;
    }
    if (!registerdeskclass(classname, 12, 8))
        return 3;

    HWND top = make("top", classname, "desksnap e2e top", nullptr);
    HWND child = make("child", classname, "child one", top);
    HWND grand = make("grand", classname, "grandchild a", child);
    make("grand2", classname, "grandchild b", child);
    HWND great = make("great", classname, "great-grandchild", grand);
    make("hostile", classname, "hostile %s %n %d 100% \xe9\xff", top);
    make("button", "Button", "press me", top);
    make("static", "Static", "a static text", top);
    make("edit", "Edit", "edit text", top);
    (void)great;

    int trees = argc > 3 ? std::atoi(argv[3]) : 0;
    for (int t = 0; t < trees; ++t) {
        HWND extra = CreateWindowExA(0, classname, "extra tree", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                     nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        for (int c = 0; c < 3 && extra; ++c) {
            HWND leaf =
                CreateWindowExA(0, c == 0 ? "Button" : classname, "extra child", WS_CHILD, 0, 0, 10,
                                10, extra, nullptr, GetModuleHandleA(nullptr), nullptr);
            SetPropA(leaf, "extra.number", reinterpret_cast<HANDLE>(c + 1));
            SetPropA(leaf, "extra.other", reinterpret_cast<HANDLE>(0x1000 + c));
            SetPropA(leaf, "extra.third", reinterpret_cast<HANDLE>(0xff00 + c));
        }
    }

    // Extra bytes that the window and class records do not carry: they show as zero fill.
    SetWindowLongA(top, 0, 0x11223344);
    SetClassLongA(top, 0, 0x55667788);

    ATOM propatom = GlobalAddAtomA("desksnap.atomprop");
    SetPropA(top, "desksnap.number", reinterpret_cast<HANDLE>(42));
    SetPropA(top, MAKEINTATOM(propatom), reinterpret_cast<HANDLE>(0x1234));
    SetPropA(top, "hostile %s%n\xe9", reinterpret_cast<HANDLE>(7));
    // The image base of a 32-bit program, readable in desksnap.exe as in this program: a value
    // of a window of another process is never read there.
    SetPropA(top, "desksnap.image", reinterpret_cast<HANDLE>(0x00400000));
    SetPropA(child, "child.prop", reinterpret_cast<HANDLE>(1));
    SetPropA(grand, "grand.prop", reinterpret_cast<HANDLE>(0xfffe));

    const char* const atoms[] = {"desksnap-e2e-windows-alpha", "desksnap e2e %s %n \xe9"};
    std::printf("ids %08lx %08lx\n", GetCurrentProcessId(), GetCurrentThreadId());
    for (const made& m : windows)
        std::printf("window %s %08lx %04x %08lx\n", m.role, value(m.window),
                    GetClassWord(m.window, GCW_ATOM), value(m.parent));
    for (const made& m : windows) {
        std::vector<HWND> descendants;
        EnumChildWindows(m.window, collect, reinterpret_cast<LPARAM>(&descendants));
        std::printf("enum %08lx", value(m.window));
        for (HWND d : descendants)
            std::printf(" %08lx", value(d));
        std::printf("\n");
    }
    std::printf("atom %04x desksnap.atomprop\n", propatom);
    for (const char* name : atoms)
        std::printf("atom %04x %s\n", GlobalAddAtomA(name), name);
    std::fflush(stdout);

    signalready(argv[1]);
    waitforgo(argv[2], 120000);
    DestroyWindow(top);
    return 0;
}
