// The window class of a test program: its own window procedure is the default one, and it
// declares the extra bytes that the report shows.
#pragma once

#include <windows.h>

#include <cstdio>

inline bool registerdeskclass(const char* name, int wndextra = 0, int clsextra = 0) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.cbWndExtra = wndextra;
    wc.cbClsExtra = clsextra;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    if (RegisterClassExA(&wc))
        return true;
    std::fprintf(stderr, "RegisterClassExA failed: %lu\n", GetLastError());
    return false;
}
