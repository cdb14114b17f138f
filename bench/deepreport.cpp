// Writes the report of a desktop of the Linux layer whose tree is 12 levels deep: a chain from
// a top-level window down 11 levels, windows hanging at every level of it, and most of them at
// the bottom, 12 levels down, where the report lists each of them 2^11 times. For the
// benchmark of desksnap-view against `wc -l` and a plain script parser on the same file.
//
//   desksnap_deepreport [windows at the bottom] > report.txt
#include "inspector/inspector.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND make(const std::string& title, HWND parent) {
    HWND window = CreateWindowExA(0, "DeepBenchClass", title.c_str(),
                                  parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW, 5, 5, 100,
                                  50, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetPropA(window, "bench.level", reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(7)));
    SetPropA(window, "bench.text", reinterpret_cast<HANDLE>(const_cast<char*>("a text value")));
    return window;
}

} // namespace

int main(int argc, char** argv) {
    int bottom = argc > 1 ? std::atoi(argv[1]) : 40;
    WNDCLASSEXA record = {};
    record.cbSize = sizeof record;
    record.lpfnWndProc = DefWindowProcA;
    record.cbWndExtra = 8;
    record.hInstance = GetModuleHandleA(nullptr);
    record.lpszClassName = "DeepBenchClass";
    RegisterClassExA(&record);
    HWND chain = make("deep 00", nullptr);
    for (int level = 1; level <= 11; ++level) {
        for (int side = 0; side < 65; ++side)
            make("side " + std::to_string(level) + "." + std::to_string(side), chain);
        chain = make("deep " + std::to_string(level), chain);
    }
    for (int leaf = 0; leaf < bottom; ++leaf)
        make("leaf " + std::to_string(leaf), chain);
    return inspectormain();
}
