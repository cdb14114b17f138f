// The Windows console and UTF-8 output.
#include "view/commands.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#endif

namespace deskreport {

#ifdef _WIN32

namespace {

UINT consolepage = 0;

void restoreconsole() {
    if (consolepage != 0)
        SetConsoleOutputCP(consolepage);
}

BOOL WINAPI onbreak(DWORD) {
    restoreconsole();
    return FALSE; // and the default handler ends the program
}

bool isconsole(DWORD which) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

} // namespace

void useutf8console() {
    if (!isconsole(STD_OUTPUT_HANDLE) && !isconsole(STD_ERROR_HANDLE))
        return;
    UINT page = GetConsoleOutputCP();
    if (page == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        return;
    consolepage = page;
    std::atexit(restoreconsole);
    SetConsoleCtrlHandler(onbreak, TRUE);
}

#else

void useutf8console() {}

#endif

} // namespace deskreport
