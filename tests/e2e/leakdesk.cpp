// A program that fills the atom tables as a leak does, for the checks of desksnap-view atoms
// and trend: a window of its own class with a property, an atom named after its pid in hex and
// one in decimal, then atoms and registered messages of one shape, more at every stage.
//
//   leakdesk.exe <ready-file> <go-file> [stages N | every MILLISECONDS]
//
// stages N (3 without arguments): at stage k (from 1) it has added 10 * k global atoms
// "desksnap.trend.PPPPPPPP.NNNN" (PPPPPPPP its pid in hex) and 5 * k registered messages
// "DesksnapTrendMsg_PPPPPPPP_NNNN", then says it is ready (the ready file, then ".2", ".3", ...)
// and waits for the go file of that stage (the go file, then ".2", ...). every MILLISECONDS: says
// it is ready once, then adds one atom and one message of those shapes every MILLISECONDS until the
// go file appears.
//
// Output lines:
//   ids <pid> <tid>
//   window top <handle>
//   stage <k> <global atoms added> <messages added>
#include <windows.h>

#include "deskclass.h"
#include "handshake.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const classname = "DesksnapLeakClass";

int added = 0;
// Global atoms outlive the process: it deletes its own at the end, so that the checks that run
// after it on the same Wine server see the tables as they were.
std::vector<ATOM> globals;

void addglobal(const char* name) {
    globals.push_back(GlobalAddAtomA(name));
}

void deleteglobals() {
    for (ATOM atom : globals)
        GlobalDeleteAtom(atom);
}

void addone() {
    char name[64];
    std::snprintf(name, sizeof name, "desksnap.trend.%08lX.%04d", GetCurrentProcessId(), added);
    addglobal(name);
    std::snprintf(name, sizeof name, "DesksnapTrendMsg_%08lX_%04d", GetCurrentProcessId(), added);
    RegisterWindowMessageA(name);
    ++added;
}

std::string staged(const char* path, int stage) {
    return stage == 1 ? std::string(path) : std::string(path) + "." + std::to_string(stage);
}

// Handles the window's messages for a while.
void pump(DWORD milliseconds) {
    DWORD started = GetTickCount();
    while (GetTickCount() - started < milliseconds) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(10);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: leakdesk <ready-file> <go-file> [stages N | every MS]\n");
        return 2;
    }
    bool every = argc > 4 && std::strcmp(argv[3], "every") == 0;
    int count = argc > 4 ? std::atoi(argv[4]) : 3;
    if (!registerdeskclass(classname))
        return 3;
    HWND top = CreateWindowExA(0, classname, "leakdesk", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetPropA(top, "desksnap.leakprop", reinterpret_cast<HANDLE>(1));
    char name[64];
    std::snprintf(name, sizeof name, "DesksnapPid%08lX", GetCurrentProcessId());
    addglobal(name);
    std::snprintf(name, sizeof name, "desksnap.pid.%lu", GetCurrentProcessId());
    addglobal(name);
    // A leak named with decimal numbers, which name no process.
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "desksnap.decimal.%d", 100 + i);
        addglobal(name);
    }
    std::printf("ids %08lx %08lx\n", GetCurrentProcessId(), GetCurrentThreadId());
    std::printf("window top %08lx\n", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(top)));
    std::fflush(stdout);

    if (every) {
        signalready(argv[1]);
        while (GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES) {
            addone();
            pump(static_cast<DWORD>(count));
        }
        std::printf("stage 1 %d %d\n", added, added);
        deleteglobals();
        return 0;
    }
    for (int stage = 1; stage <= count; ++stage) {
        for (int i = 0; i < 5; ++i)
            addone();
        // Five more global atoms alone: the two tables grow at rates of their own.
        for (int i = 0; i < 5; ++i) {
            std::snprintf(name, sizeof name, "desksnap.trend.%08lX.%04d", GetCurrentProcessId(),
                          1000 + 5 * (stage - 1) + i);
            addglobal(name);
        }
        std::printf("stage %d %d %d\n", stage, 10 * stage, 5 * stage);
        std::fflush(stdout);
        signalready(staged(argv[1], stage).c_str());
        waitforgo(staged(argv[2], stage).c_str(), 120000);
    }
    deleteglobals();
    return 0;
}
