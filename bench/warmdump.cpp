// hexdumpblock of 64 MiB written to a file in a warm process, against writing the same text
// from a finished string. Four sides in alternating rounds: "dump" hands the text to the file
// in pieces of whole lines as they are made (hexdumpblockpieces), "string" makes the whole text
// first (hexdumpblock) and writes that, "text" writes the finished text, and "limit", the limit
// of any text returned in new memory, fills a new string of the text's size with one letter
// and writes that. Each round opens the file anew, writes the whole text and closes it. Every
// dump written is checked against the finished text, outside the timed part, so that the dumps
// and "text" write the same bytes; "limit" differs by design and is checked for its size.
// Prints, for bench/compare_warmdump.py, one line per side: its name and the seconds of each
// round.
#include "dumpbytes.h"
#include "text/text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using clock = std::chrono::steady_clock;

double since(clock::time_point started) {
    return std::chrono::duration<double>(clock::now() - started).count();
}

// Opens `path` anew, lets `body` write into it and closes it; whether all went well.
template <typename Body> bool intofile(const char* path, Body body) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    bool written = body(out);
    return std::fclose(out) == 0 && written;
}

bool writeall(std::FILE* out, const char* text, std::size_t size) {
    return std::fwrite(text, 1, size, out) == size;
}

bool writetext(const char* path, const std::string& text) {
    return intofile(path, [&](std::FILE* out) { return writeall(out, text.data(), text.size()); });
}

// Runs `body`, adds its seconds to `seconds` and returns what it returned.
template <typename Body> bool timed(std::vector<double>& seconds, Body body) {
    auto started = clock::now();
    bool done = body();
    seconds.push_back(since(started));
    return done;
}

bool readfile(const char* path, std::string& text) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
        return false;
    text.assign(text.capacity() > 0 ? text.capacity() : 1, '\0');
    std::size_t got = 0, n;
    while ((n = std::fread(&text[got], 1, text.size() - got, in)) > 0) {
        got += n;
        if (got == text.size())
            text.resize(2 * text.size());
    }
    text.resize(got);
    return std::fclose(in) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: desksnap_warmdump ROUNDS OUTPUT\n", stderr);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const char* path = argv[2];
    constexpr std::size_t size = dumpbytesize;
    const std::vector<unsigned char> data = dumpbytes();
    const int count = static_cast<int>(size);
    // The first render warms the process and gives the text that the other sides write.
    const std::string finished = hexdumpblock(0, data.data(), count, 1, 16);
    if (!writetext(path, finished)) {
        std::perror(path);
        return 1;
    }
    std::vector<double> dump, whole, text, limit;
    std::string readback;
    readback.reserve(finished.size() + 1);
    for (int round = 0; round < rounds; ++round) {
        bool written = timed(dump, [&] {
            return intofile(path, [&](std::FILE* out) {
                return hexdumpblockpieces(
                    0, data.data(), count, 1, 16,
                    [out](const char* piece, std::size_t n) { return writeall(out, piece, n); });
            });
        });
        if (!written || !readfile(path, readback) || readback != finished) {
            std::fprintf(stderr, "round %d: the dump in pieces %s\n", round,
                         written ? "differs from the finished text" : "was not written");
            return 1;
        }
        std::string rendered;
        written = timed(whole, [&] {
            rendered = hexdumpblock(0, data.data(), count, 1, 16);
            return writetext(path, rendered);
        });
        if (!written || rendered != finished) {
            std::fprintf(stderr, "round %d: the whole dump %s\n", round,
                         written ? "differs from the finished text" : "was not written");
            return 1;
        }
        rendered = std::string();
        std::string filled;
        if (!timed(text, [&] { return writetext(path, finished); }) || !timed(limit, [&] {
                filled.resize(finished.size());
                std::memset(&filled[0], 'x', filled.size());
                return writetext(path, filled);
            })) {
            std::perror(path);
            return 1;
        }
    }
    std::printf("size %zu\n", finished.size());
    for (auto side : {std::make_pair("dump", &dump), std::make_pair("string", &whole),
                      std::make_pair("text", &text), std::make_pair("limit", &limit)}) {
        std::printf("%s", side.first);
        for (double seconds : *side.second)
            std::printf(" %.6f", seconds);
        std::printf("\n");
    }
    return 0;
}
