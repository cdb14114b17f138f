// Creates and destroys windows and properties as fast as it can, on two threads, until told
// to stop: small trees of windows of its own class and of a system class, properties named by
// text and by atom with numbers and with values that may or may not be readable addresses,
// titles changed on the way. It says it is ready after its first round.
//
//   churndesk.exe <ready-file> <go-file>
#include <windows.h>

#include "deskclass.h"
#include "handshake.h"

#include <cstdio>

namespace {

const char* const classname = "DesksnapChurnClass";
const char* const titles[] = {"churn", "churn %s%n%d 100% \xe9\xff", "", "c"};
const char* const propnames[] = {"churn.a", "churn %s %n", "churn.\xe9", "churn.d"};
ATOM propatoms[4];
constexpr int churnthreads = 1;
volatile LONG stop = 0;
volatile LONG rounds = 0;

unsigned next(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

HANDLE randomvalue(unsigned& seed) {
    switch (next(seed) % 4) {
    case 0:
        return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(next(seed) & 0xFFFF));
    case 1: // inside the image of every program: readable in the reader too
        return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x00400000 + next(seed) % 0x2000));
    default:
        return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(next(seed) * 2654435761u));
    }
}

void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

void decorate(HWND window, unsigned& seed) {
    for (int i = 0; i < 3; ++i) {
        unsigned k = next(seed) % 4;
        if (next(seed) % 2)
            SetPropA(window, propnames[k], randomvalue(seed));
        else
            SetPropA(window, MAKEINTATOM(propatoms[k]), randomvalue(seed));
    }
}

DWORD WINAPI churn(LPVOID parameter) {
    unsigned seed = static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(parameter));
    HINSTANCE instance = GetModuleHandleA(nullptr);
    while (!stop) {
        HWND top = CreateWindowExA(0, classname, titles[next(seed) % 4], WS_OVERLAPPEDWINDOW, 0, 0,
                                   100, 100, nullptr, nullptr, instance, nullptr);
        if (top == nullptr)
            continue;
        decorate(top, seed);
        HWND children[3];
        for (HWND& child : children) {
            bool system = next(seed) % 3 == 0;
            child = CreateWindowExA(0, system ? "Button" : classname, titles[next(seed) % 4],
                                    WS_CHILD, 0, 0, 50, 50, top, nullptr, instance, nullptr);
            if (child == nullptr)
                continue;
            decorate(child, seed);
            for (int g = 0; g < 2; ++g) {
                HWND grand = CreateWindowExA(0, classname, "g", WS_CHILD, 0, 0, 10, 10, child,
                                             nullptr, instance, nullptr);
                if (grand != nullptr && next(seed) % 2)
                    decorate(grand, seed);
            }
        }
        SetWindowTextA(top, titles[next(seed) % 4]);
        RemovePropA(top, propnames[next(seed) % 4]);
        if (children[1] != nullptr)
            DestroyWindow(children[1]);
        DestroyWindow(top);
        pump();
        InterlockedIncrement(&rounds);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: churndesk <ready-file> <go-file>\n");
        return 2;
    }
    if (!registerdeskclass(classname, 16, 4))
        return 3;
    for (int i = 0; i < 4; ++i)
        propatoms[i] = GlobalAddAtomA(propnames[i]);
    HANDLE threads[churnthreads];
    for (int i = 0; i < churnthreads; ++i)
        threads[i] = CreateThread(nullptr, 0, churn,
                                  reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(i * 7919 + 1)), 0,
                                  nullptr);
    while (rounds < 2)
        Sleep(1);
    signalready(argv[1]);
    waitforgo(argv[2], 600000);
    stop = 1;
    WaitForMultipleObjects(churnthreads, threads, TRUE, 10000);
    std::printf("ids %08lx\n", static_cast<unsigned long>(GetCurrentProcessId()));
    std::printf("rounds %ld\n", static_cast<long>(rounds));
    return 0;
}
