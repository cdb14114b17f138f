// Reads back what Explorer and the loader read of a program: its version resource through
// GetFileVersionInfoW and VerQueryValueW, and its manifest through FindResourceW.
//
//     resourceread.exe PROGRAM.exe
//
// Writes "NAME=VALUE" lines (the fixed versions, then the strings of the first translation),
// then "manifest:" and the manifest's bytes. Exit 1 when the program has either of them not.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts in two calls: the first only measures, and since -1 passes the text as null-terminated,
// the length includes the terminator. The last resize drops it again. If measuring fails, the
// one-byte buffer shrinks to an empty string.
std::string utf8(const wchar_t* text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], length, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::string fourparts(DWORD high, DWORD low) {
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", high >> 16, high & 0xffff, low >> 16,
                  low & 0xffff);
    return text;
}

} // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY); // the manifest's bytes as they are
    int count = 0;
    // Splitting the wide command line keeps path characters that the ANSI code page lacks. The
    // count includes the program's own name, hence 2 for one argument.
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr || count != 2) {
        std::fputs("usage: resourceread PROGRAM.exe\n", stderr);
        return 2;
    }
    const wchar_t* path = words[1];
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::vector<unsigned char> info(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, info.data())) {
        std::fputs("no version resource\n", stderr);
        return 1;
    }
    // VerQueryValueW returns pointers into `info`, not copies, so that buffer must stay alive and
    // unresized while they are used.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
        fixed != nullptr) {
        std::printf("fixed.FileVersion=%s\n",
                    fourparts(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
        std::printf("fixed.ProductVersion=%s\n",
                    fourparts(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
    }
    struct translation {
        WORD language, codepage;
    }* translations = nullptr;
    // The length check makes sure that at least one whole language and code page pair is there
    // before the first is read.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof *translations) {
        std::fputs("no translation\n", stderr);
        return 1;
    }
    for (const wchar_t* name : {L"FileDescription", L"FileVersion", L"ProductName",
                                L"ProductVersion", L"OriginalFilename"}) {
        wchar_t query[128];
        // Language 0x0409 with code page 0x04b0 gives "\StringFileInfo\040904b0\FileVersion". A
        // string the resource lacks is skipped without failing the run.
        swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language,
                 translations->codepage, name);
        wchar_t* value = nullptr;
        if (VerQueryValueW(info.data(), query, reinterpret_cast<void**>(&value), &length) &&
            value != nullptr)
            std::printf("%s=%s\n", utf8(name).c_str(), utf8(value).c_str());
    }
    // Mapped as data, the program's code does not run. A failed load is reported as a missing
    // manifest, by which time the version lines are already written.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = module == nullptr
                      ? nullptr
                      : FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (found == nullptr) {
        std::fputs("no manifest\n", stderr);
        return 1;
    }
    DWORD bytes = SizeofResource(module, found);
    const void* data = LockResource(LoadResource(module, found));
    std::fputs("manifest:\n", stdout);
    // The bytes are written by count because resource data need not end in a null. They come last,
    // as nothing marks their end in the output.
    std::fwrite(data, 1, bytes, stdout);
    return 0;
}
