// The modules of the Linux layer: the program itself, and kernel32, ntdll and user32, whose
// exports that a program finds by name (the calls of later Windows versions) GetProcAddress
// gives. A test makes such a lookup fail with the fault "GetProcAddress NAME".
#include "platform/posix/desktoprecords.h"
#include "platform/posix/letters.h"
#include "platform/posix/testhooks.h"

#include <string>

using namespace ownlayer;

namespace {

struct module {
    const char* name;
    std::uintptr_t handle;
};

const module modules[] = {
    {"kernel32.dll", 0x7C800000},
    {"ntdll.dll", 0x7C900000},
    {"user32.dll", 0x7E410000},
};

struct export_ {
    std::uintptr_t module;
    const char* name;
    FARPROC address;
};

// Through the function type that matches every other, as the caller's cast back goes.
template <typename function> FARPROC address(function f) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

const export_ exports[] = {
    {0x7C800000, "IsWow64Process", address(IsWow64Process)},
    {0x7C800000, "QueryFullProcessImageNameW", address(QueryFullProcessImageNameW)},
    {0x7C900000, "RtlGetVersion", address(RtlGetVersion)},
};

// A module name with or without its ".dll".
bool namesmodule(const module& m, LPCSTR name) {
    std::string full = m.name;
    return sameletters(full, name) || sameletters(full.substr(0, full.size() - 4), name);
}

} // namespace

HMODULE GetModuleHandleA(LPCSTR name) {
    if (name == nullptr)
        return ownmodulehandle();
    for (const module& m : modules)
        if (namesmodule(m, name))
            return reinterpret_cast<HMODULE>(m.handle);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (name == nullptr || isatomname(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (posixinjected(("GetProcAddress " + std::string(name)).c_str(), nullptr))
        return nullptr;
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(module);
    for (const export_& e : exports)
        if (e.module == value && std::string(e.name) == name)
            return e.address;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
