// Builds a small desktop, says it is ready, and on the word changes it in known ways, then says
// it is ready again and keeps everything until told to go; for the check of the reader's diff.
//
//   changedesk.exe <ready-file> <go-file>
//
// The second handshake uses the same names with ".2" behind them. The changes: the top
// window's title, a child moved by (20, 30), a property changed, one removed and one added, a
// child destroyed and another made, of four more children the upper one put below all of its
// siblings (a change of Z-order), a minimized top-level window restored, a window's Unicode
// title changed beyond the ANSI code page (its ANSI title stays "unicode ?"), a shown top-level
// window hidden (its child with it), a global atom deleted and one added, and 40 global atoms
// named alike, as a leak adds them.
//
// Output lines:
//   ids <pid> <tid>
//   window <role> <handle> <parent handle>     (the made child "c" after the change)
//   restacked <handle>                          (after the change)
//   atom added|removed <atom> <name>            (after the change)
#include <windows.h>

#include "deskclass.h"
#include "handshake.h"

#include <cstdio>
#include <string>

namespace {

const char* const classname = "DesksnapChangeClass";
constexpr int leaked = 40;

unsigned long value(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window));
}

HWND make(const char* role, const char* title, HWND parent, DWORD shown = 0) {
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | shown;
    HWND window = CreateWindowExA(0, classname, title, style, 10, 10, 200, 100, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    std::printf("window %s %08lx %08lx\n", role, value(window), value(parent));
    return window;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: changedesk <ready-file> <go-file>\n");
        return 2;
    }
    if (!registerdeskclass(classname))
        return 3;
    std::printf("ids %08lx %08lx\n", GetCurrentProcessId(), GetCurrentThreadId());
    HWND top = make("top", "changedesk before", nullptr);
    HWND a = make("a", "child a", top);
    HWND b = make("b", "child b", top);
    // Four children in a row: the upper one of them put below the others moved, and they did
    // not (it passes more than one of them).
    HWND row[] = {make("p", "child p", top), make("q", "child q", top), make("r", "child r", top),
                  make("s", "child s", top)};
    HWND minimized = make("m", "changedesk minimized", nullptr);
    ShowWindow(minimized, SW_SHOWMINNOACTIVE);
    // Two titles of one ANSI form: a snowman, then a Cyrillic letter, neither in code page 1252.
    HWND unicode = make("u", "unicode", nullptr);
    SetWindowTextW(unicode, L"unicode \x2603");
    HWND shown = make("v", "shown", nullptr, WS_VISIBLE);
    make("vc", "child of shown", shown);
    SetPropA(top, "change.keep", reinterpret_cast<HANDLE>(1));
    SetPropA(top, "change.gone", reinterpret_cast<HANDLE>(2));
    ATOM gone = GlobalAddAtomA("desksnap-change-gone");
    ATOM gonename = GlobalFindAtomA("change.gone");
    std::fflush(stdout);
    signalready(argv[1]);
    waitforgo(argv[2], 120000);

    SetWindowTextA(top, "changedesk after");
    SetWindowPos(a, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetPropA(top, "change.keep", reinterpret_cast<HANDLE>(5));
    RemovePropA(top, "change.gone");
    SetPropA(top, "change.new", reinterpret_cast<HANDLE>(7));
    DestroyWindow(b);
    make("c", "child c", top);
    // Of the row, the one that the system lists first (the upper) goes to the bottom.
    HWND upper = nullptr;
    for (HWND child = GetWindow(top, GW_CHILD); child != nullptr && upper == nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        for (HWND in : row)
            if (child == in)
                upper = child;
    SetWindowPos(upper, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::printf("restacked %08lx\n", value(upper));
    ShowWindow(minimized, SW_SHOWNOACTIVATE);
    SetWindowTextW(unicode, L"unicode \x0416");
    ShowWindow(shown, SW_HIDE);
    GlobalDeleteAtom(gone);
    ATOM added = GlobalAddAtomA("desksnap-change-new");
    std::printf("atom removed %04x desksnap-change-gone\n", gone);
    std::printf("atom added %04x desksnap-change-new\n", added);
    // Atoms as a program leaks them: one more name of the same shape each time.
    ATOM leak[leaked];
    for (int i = 0; i < leaked; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "desksnap.leak.%04d", i);
        leak[i] = GlobalAddAtomA(name);
        std::printf("atom added %04x %s\n", leak[i], name);
    }
    // A property named by text holds a global atom of its name while it is set.
    if (GlobalFindAtomA("change.gone") == 0)
        std::printf("atom removed %04x change.gone\n", gonename);
    if (ATOM newname = GlobalFindAtomA("change.new"))
        std::printf("atom added %04x change.new\n", newname);
    std::fflush(stdout);
    signalready((std::string(argv[1]) + ".2").c_str());
    waitforgo((std::string(argv[2]) + ".2").c_str(), 120000);
    // Global atoms outlive their process: take them back, so that the next run starts alike.
    GlobalDeleteAtom(added);
    for (ATOM atom : leak)
        GlobalDeleteAtom(atom);
    DestroyWindow(top);
    DestroyWindow(minimized);
    DestroyWindow(unicode);
    DestroyWindow(shown);
    return 0;
}
