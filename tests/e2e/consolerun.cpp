// Runs a program with its standard input and output on a console of its own, then writes what
// the console shows, as UTF-16LE, to a file. The console's code page is ISO-8859-1, where each
// byte written as bytes is one character of the same value, and control bytes are characters
// too (no processed output), so the characters give back every byte that reached the console.
// Standard error stays this program's own. Exits with the program's exit code, or 125 when the
// console cannot be had or was too small.
//
//   consolerun.exe CHARACTERS-FILE PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int failed = 125;
constexpr SHORT columns = 1000;
constexpr SHORT rows = 2000;

int fail(const char* what) {
    std::fprintf(stderr, "consolerun: %s failed: %lu\n", what, GetLastError());
    return failed;
}

// An argument as CommandLineToArgvW and the C runtime read it back.
void quote(std::string& line, const std::string& argument) {
    if (!line.empty())
        line += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

HANDLE openconsole(const char* name) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: consolerun CHARACTERS-FILE PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != INVALID_HANDLE_VALUE && error != nullptr)
        SetHandleInformation(error, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    FreeConsole();
    if (!AllocConsole())
        return fail("AllocConsole");
    // The messages of this program go where they went before the console.
    SetStdHandle(STD_ERROR_HANDLE, error);
    HANDLE out = openconsole("CONOUT$");
    HANDLE in = openconsole("CONIN$");
    if (out == INVALID_HANDLE_VALUE || in == INVALID_HANDLE_VALUE)
        return fail("opening the console");
    if (!SetConsoleOutputCP(28591))
        return fail("SetConsoleOutputCP");
    if (!SetConsoleScreenBufferSize(out, COORD{columns, rows}))
        return fail("SetConsoleScreenBufferSize");
    if (!SetConsoleMode(out, ENABLE_WRAP_AT_EOL_OUTPUT))
        return fail("SetConsoleMode");

    std::string line;
    for (int i = 2; i < argc; ++i)
        quote(line, argv[i]);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = error;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &process))
        return fail("CreateProcess");
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = failed;
    GetExitCodeProcess(process.hProcess, &code);

    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info))
        return fail("GetConsoleScreenBufferInfo");
    if (info.dwCursorPosition.Y >= info.dwSize.Y - 1) {
        std::fprintf(stderr, "consolerun: the output does not fit the console of %d by %d\n",
                     info.dwSize.X, info.dwSize.Y);
        return failed;
    }
    DWORD count = static_cast<DWORD>(info.dwCursorPosition.Y) * info.dwSize.X +
                  static_cast<DWORD>(info.dwCursorPosition.X);
    std::vector<wchar_t> shown(count + 1);
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(out, shown.data(), count, COORD{0, 0}, &read) || read != count)
        return fail("ReadConsoleOutputCharacterW");
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
        return fail("opening the characters file");
    std::size_t written = std::fwrite(shown.data(), sizeof(wchar_t), count, file);
    if (std::fclose(file) != 0 || written != count)
        return fail("writing the characters file");
    return static_cast<int>(code);
}
