// Builds a desktop of known facts for the extended report: an owned popup, a visible child of
// a hidden window, a minimized, a maximized and a disabled window, a window with a Unicode
// title, and a registered message and a clipboard format. It prints what it made, says it is
// ready by creating the file named first on its command line, and keeps everything until the
// file named second appears.
//
//   statedesk.exe <ready-file> <go-file>
//
// Output lines:
//   ids <pid> <tid>
//   window <role> <handle> <owner handle>
//   normal <role> <left> <top> <right> <bottom>   (the restored rectangle it was made with)
//   message <value> <name>
//   format <value> <name>
#include <windows.h>

#include "deskclass.h"
#include "handshake.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const classname = "DesksnapE2EStates";
// "snow ☃ Ж": a character of the BMP beyond Latin-1 and a Cyrillic one, beside ASCII.
const wchar_t* const unicodetitle = L"snow \x2603 \x0416";

unsigned long value(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window));
}

HWND make(const char* role, DWORD style, HWND parent, int x, int y) {
    HWND window = CreateWindowExA(0, classname, role, style, x, y, 200, 100, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "CreateWindowExA %s failed: %lu\n", role, GetLastError());
        std::exit(3);
    }
    std::printf("window %s %08lx %08lx\n", role, value(window), value(GetWindow(window, GW_OWNER)));
    std::printf("normal %s %d %d %d %d\n", role, x, y, x + 200, y + 100);
    return window;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: statedesk <ready-file> <go-file>\n");
        return 2;
    }
    if (!registerdeskclass(classname))
        return 3;
    DWORD processid = GetCurrentProcessId();
    std::printf("ids %08lx %08lx\n", static_cast<unsigned long>(processid),
                static_cast<unsigned long>(GetCurrentThreadId()));

    HWND owner = make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 20, 20);
    // A popup made with a parent is owned by it, not its child.
    make("popup", WS_POPUP | WS_VISIBLE, owner, 60, 60);
    HWND hidden = make("hidden", WS_OVERLAPPEDWINDOW, nullptr, 100, 100);
    make("child", WS_CHILD | WS_VISIBLE, hidden, 5, 5);
    HWND minimized = make("minimized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 140, 140);
    ShowWindow(minimized, SW_MINIMIZE);
    HWND maximized = make("maximized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 180, 180);
    ShowWindow(maximized, SW_MAXIMIZE);
    HWND disabled = make("disabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 220, 220);
    EnableWindow(disabled, FALSE);
    HWND unicode = make("unicode", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 260, 260);
    SetWindowTextW(unicode, unicodetitle);

    const char* messagename = "desksnap.e2e.message";
    const char* formatname = "desksnap.e2e.format";
    std::printf("message %04x %s\n", RegisterWindowMessageA(messagename), messagename);
    std::printf("format %04x %s\n", RegisterClipboardFormatA(formatname), formatname);
    std::fflush(stdout);

    signalready(argv[1]);
    waitforgo(argv[2], 120000);
    return 0;
}
