// hexdumpblock of 64 MiB written to a file in a warm process, against writing the same text
// from a finished string. The rounds alternate the two sides; each round opens the file anew,
// writes the whole text and closes it. Every rendered text is checked against the finished one,
// outside the timed part, so that both sides write the same bytes. Prints, for
// bench/compare_warmdump.py, one line per side: its name and the seconds of each round.
#include "dumpbytes.h"
#include "text/text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool writefile(const char* path, const std::string& text) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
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
    auto render = [&] { return hexdumpblock(0, data.data(), static_cast<int>(size), 1, 16); };
    // The first render warms the process and gives the text that the other side writes.
    const std::string finished = render();
    if (!writefile(path, finished)) {
        std::perror(path);
        return 1;
    }
    std::vector<double> dump, text;
    using clock = std::chrono::steady_clock;
    for (int round = 0; round < rounds; ++round) {
        auto started = clock::now();
        std::string rendered = render();
        bool written = writefile(path, rendered);
        dump.push_back(std::chrono::duration<double>(clock::now() - started).count());
        if (!written || rendered != finished) {
            std::fprintf(stderr, "round %d: the dump %s\n", round,
                         written ? "differs from the finished text" : "was not written");
            return 1;
        }
        rendered = std::string();
        started = clock::now();
        written = writefile(path, finished);
        text.push_back(std::chrono::duration<double>(clock::now() - started).count());
        if (!written) {
            std::perror(path);
            return 1;
        }
    }
    std::printf("size %zu\n", finished.size());
    for (auto side : {std::make_pair("dump", &dump), std::make_pair("text", &text)}) {
        std::printf("%s", side.first);
        for (double seconds : *side.second)
            std::printf(" %.6f", seconds);
        std::printf("\n");
    }
    return 0;
}
