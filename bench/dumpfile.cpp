// Dumps a file to standard output with debughexdump: mode 0, 16 one-byte units per line, each
// line with its address. For bench/compare_dump.py, which times it against xxd. A second
// argument gives standard output a buffer of that many bytes instead of the C library's own.
#include "diag/diag.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: desksnap_dumpfile FILE [STDOUT-BUFFER-BYTES]\n", stderr);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    bytevector data;
    unsigned char buffer[1 << 16];
    std::size_t n;
    if (std::fseek(in, 0, SEEK_END) == 0) {
        long size = std::ftell(in);
        if (size > 0)
            data.reserve(static_cast<std::size_t>(size));
        std::rewind(in);
    }
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(in);
    // The C library takes a size only with a buffer. The buffer must outlive the last flush
    // at exit, so it is never freed.
    if (argc == 3) {
        std::size_t bytes = std::strtoul(argv[2], nullptr, 10);
        std::setvbuf(stdout, new char[bytes], _IOFBF, bytes);
    }
    debugstdouton();
    debughexdump(0, data, dumphexchars | dumpaddress | 16);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
