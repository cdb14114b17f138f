// The handshake of the test programs with their checks: a program says it is ready by creating
// the file named first on its command line, then handles its messages until the file named
// second appears (or the time runs out).
#pragma once

#include <windows.h>

#include <cstdio>

inline void signalready(const char* path) {
    if (FILE* ready = std::fopen(path, "w"))
        std::fclose(ready);
}

inline void waitforgo(const char* path, DWORD milliseconds) {
    for (DWORD waited = 0;
         GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && waited < milliseconds;
         waited += 20) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(20);
    }
}
