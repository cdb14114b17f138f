// Error reports with the system's message text; the caller's last-error value survives them.
#include "diag/diag.h"
#include "grammar/grammar.h"

void debugverrorcode(DWORD code, const char* format, va_list args) {
    char* systemtext = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, 0, reinterpret_cast<LPSTR>(&systemtext), 0, nullptr);
    std::string context = debugvformat(format, args);
    if (length != 0 && systemtext != nullptr) {
        debugprint(grammar::errorlineformat, context.c_str(), systemtext);
        LocalFree(systemtext);
    } else {
        debugprint(grammar::unknownerrorformat, context.c_str(), static_cast<unsigned long>(code));
    }
}

void debugerror(const char* format, ...) {
    DWORD saved = GetLastError();
    va_list args;
    va_start(args, format);
    debugverrorcode(GetLastError(), format, args);
    va_end(args);
    SetLastError(saved);
}

void debugerrorcode(DWORD code, const char* format, ...) {
    DWORD saved = GetLastError();
    va_list args;
    va_start(args, format);
    debugverrorcode(code, format, args);
    va_end(args);
    SetLastError(saved);
}

namespace {

bool readversion(OSVERSIONINFOA& info) {
    info = OSVERSIONINFOA{};
    // GetVersionExA fails unless the size is set beforehand.
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return GetVersionExA(&info) != 0;
}

} // namespace

DWORD osversion() {
    OSVERSIONINFOA info;
    if (!readversion(info)) {
        debugerror("GetVersionEx");
        return 0;
    }
    // Version 6.1 gives 0x00060001; 0 means failure.
    return (info.dwMajorVersion << 16) | info.dwMinorVersion;
}

const char* logdirprefix() {
    OSVERSIONINFOA info;
    if (!readversion(info)) {
        debugerror("GetVersionEx");
        // debugsetlogfile treats null as an empty prefix.
        return nullptr;
    }
    // The current directory, in the folder notation of the target.
#ifdef _WIN32
    return ".\\";
#else
    return "./";
#endif
}
