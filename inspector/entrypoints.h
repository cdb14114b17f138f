// Calls that a Windows XP system lacks, reached by name at run time: the build targets the
// headers of XP, and a missing entry is an answer of its own rather than a failed start.
#pragma once

#include "platform/platform.h"

// The named export of a loaded module as a function of type `function`, or null.
template <typename function> function entrypoint(const char* module, const char* name) {
    HMODULE handle = GetModuleHandleA(module);
    if (handle == nullptr)
        return nullptr;
    FARPROC address = GetProcAddress(handle, name);
    // Through the function type that converts to every other without a warning.
    return reinterpret_cast<function>(reinterpret_cast<void (*)()>(address));
}
