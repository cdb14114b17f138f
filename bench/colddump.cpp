// One cold hexdumpblock call in a fresh process, as a program that dumps one buffer makes it:
// 64 MiB of bytes rendered in 16-byte lines and written to a file. With "limit" it does the
// same reads and writes with the rendering replaced by filling as much plain text into a new
// string. It prints the seconds of the render (or the fill) alone on standard error, for
// bench/compare_colddump.py, which runs each side in many separate processes.
#include "dumpbytes.h"
#include "text/text.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "dump") != 0 && std::strcmp(argv[1], "limit") != 0)) {
        std::fputs("usage: desksnap_colddump dump|limit OUTPUT\n", stderr);
        return 2;
    }
    const bool limit = std::strcmp(argv[1], "limit") == 0;
    constexpr std::size_t size = dumpbytesize;
    const std::vector<unsigned char> data = dumpbytes();
    // A 16-byte line of one-byte units: address, 16 " xx", two blanks, 16 characters, "\n".
    constexpr std::size_t textsize = size / 16 * 75;
    auto started = std::chrono::steady_clock::now();
    std::string text;
    if (limit) {
        text.resize(textsize);
        std::memset(&text[0], 'x', textsize);
    } else {
        text = hexdumpblock(0, data.data(), static_cast<int>(size), 1, 16);
    }
    auto rendered = std::chrono::steady_clock::now();
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    written = std::fclose(out) == 0 && written;
    std::fprintf(stderr, "%.6f %zu\n", std::chrono::duration<double>(rendered - started).count(),
                 text.size());
    return written && text.size() == textsize ? 0 : 1;
}
