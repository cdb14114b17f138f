// A deterministic text of command lines: options, paths, quoted arguments with escaped quotes,
// escaped blanks, empty arguments and tabs. Every line tokenizes cleanly with escapes on.
#pragma once

#include <cstdint>
#include <string>

inline std::string commandtext(std::size_t size) {
    static const char* const words[] = {
        "make",      "install", "--prefix=/usr/local", "-j8", "src/main.cpp",    "build/out.o",
        "--verbose", "x",       "archive.tar.gz",      "-o",  "report-2024.txt", "README"};
    static const char* const quoted[] = {"\"hello world\"", "\"a \\\"quoted\\\" word\"", "\"\"",
                                         "\"C:\\\\Program Files\\\\Tool\"", "\"tab\tinside\""};
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fffu;
    };
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size) {
        std::string line;
        int n = 3 + static_cast<int>(next() % 10);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                line += next() % 8 == 0 ? "\t" : next() % 6 == 0 ? "   " : " ";
            unsigned pick = next() % 16;
            if (pick < 11)
                line += words[next() % 12];
            else if (pick < 14)
                line += quoted[next() % 5];
            else
                line += "file\\ name.txt";
        }
        line += "\n";
        text += line;
    }
    text.resize(size);
    // The cut may end inside a quoted argument: the last line is closed with plain letters.
    std::size_t last = text.rfind('\n', size - 2);
    text.replace(last + 1, std::string::npos, std::string(size - last - 2, 'z') + "\n");
    return text;
}
