// The host on Windows: wide names and arguments, binary standard streams, WriteConsoleW, the
// console's control handler, and MultiByteToWideChar for code pages.
#include "hostio/hostio.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

namespace hostio {

namespace {

void (*interrupthandler)() = nullptr;

// Runs on a thread of its own; TRUE keeps the process from ending there.
BOOL WINAPI consolehandler(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    if (interrupthandler != nullptr)
        interrupthandler();
    return TRUE;
}

std::wstring wide(const std::string& utf8) {
    int size = static_cast<int>(utf8.size());
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &out[0], units);
    return out;
}

std::string narrow(const wchar_t* text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return std::string();
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], length, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(length - 1)); // the terminator
    return out;
}

// errno of the last error of a failed file call, as the runtime's own file calls set it.
bool failed() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        errno = EACCES;
        break;
    default:
        errno = EIO;
    }
    return false;
}

} // namespace

std::FILE* openfile(const std::string& name, const char* mode) {
    return _wfopen(wide(name).c_str(), wide(mode).c_str());
}

void openinput(std::ifstream& file, const std::string& name) {
    file.open(wide(name).c_str(), std::ios::binary);
}

bool replacefile(const std::string& from, const std::string& to) {
    // std::rename fails on Windows when `to` exists; MoveFileExW replaces it.
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           failed();
}

bool removefile(const std::string& name) {
    return DeleteFileW(wide(name).c_str()) || failed();
}

void binarystdin() {
    _setmode(_fileno(stdin), _O_BINARY); // the reader handles CRLF itself
}

void binarystdout() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

void ignorebrokenpipe() {} // a write to a closed pipe fails there already

int writeerror(int error) {
    // The system's own code tells a closed pipe: ERROR_BROKEN_PIPE, ERROR_NO_DATA, and
    // ERROR_PIPE_NOT_CONNECTED, which Wine gives.
    if (_doserrno == ERROR_BROKEN_PIPE || _doserrno == ERROR_NO_DATA ||
        _doserrno == ERROR_PIPE_NOT_CONNECTED)
        return EPIPE;
    return error;
}

std::vector<std::string> commandline(int argc, char** argv) {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(narrow(words[i]));
    LocalFree(words);
    return out;
}

bool ishelpword(const std::string& argument) {
    return argument == "/?" || argument == "-?";
}

void* consoleof(std::FILE* file) {
    if (file == nullptr)
        return nullptr;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    DWORD mode;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

bool writeconsole(void* console, std::string_view utf8) {
    std::wstring units = wide(std::string(utf8));
    for (std::size_t at = 0; at < units.size();) {
        DWORD written = 0;
        if (!WriteConsoleW(static_cast<HANDLE>(console), units.data() + at,
                           static_cast<DWORD>(units.size() - at), &written, nullptr) ||
            written == 0)
            return false;
        at += written;
    }
    return true;
}

void oninterrupt(void (*handler)()) {
    interrupthandler = handler;
    SetConsoleCtrlHandler(consolehandler, TRUE);
}

bool decodepage(unsigned page, std::string_view bytes, std::u16string& units) {
    if (bytes.empty())
        return true;
    int size = static_cast<int>(bytes.size());
    int count = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (count <= 0)
        return false;
    std::wstring out(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, &out[0], count);
    units.append(out.begin(), out.end());
    return true;
}

bool encodeutf8(std::u16string_view units, std::string& out) {
    // WideCharToMultiByte would put U+FFFD for a lone surrogate without a word: find it first.
    for (std::size_t i = 0; i < units.size(); ++i) {
        bool high = units[i] >= 0xd800 && units[i] < 0xdc00;
        bool low = units[i] >= 0xdc00 && units[i] < 0xe000;
        if (low ||
            (high && (i + 1 == units.size() || units[i + 1] < 0xdc00 || units[i + 1] >= 0xe000)))
            return false;
        i += high ? 1 : 0;
    }
    if (units.empty())
        return true;
    std::wstring in(units.begin(), units.end());
    int size = static_cast<int>(in.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, in.data(), size, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, in.data(), size, &converted[0], length, nullptr, nullptr);
    out += converted;
    return true;
}

std::string encodepage(unsigned page, std::string_view utf8) {
    int size = static_cast<int>(utf8.size());
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], units);
    // Some code pages take neither the flag nor a default character: they convert without.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    const char* fallback = "?";
    int length =
        WideCharToMultiByte(page, flags, wide.data(), units, nullptr, 0, fallback, nullptr);
    if (length == 0 && units > 0) {
        flags = 0;
        fallback = nullptr;
        length = WideCharToMultiByte(page, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(page, flags, wide.data(), units, &out[0], length, fallback, nullptr);
    return out;
}

bool knowspage(unsigned page) {
    return IsValidCodePage(page) != 0;
}

} // namespace hostio
