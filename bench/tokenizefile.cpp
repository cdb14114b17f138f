// Tokenizes every line of a file with escapes on, the given number of times, and prints the
// time of each run in milliseconds; with a third argument it also writes the tokens there, as
// one "<count>\n" per line followed by "<length>:<bytes>" for each token.
//
// Usage: desksnap_tokenizefile <file> <runs> [tokens-out]
#include "text/text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: desksnap_tokenizefile <file> <runs> [tokens-out]\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    int runs = std::atoi(argv[2]);
    std::vector<std::vector<std::string>> tokens(lines.size());
    std::size_t unclean = 0;
    for (int run = 0; run < runs; ++run) {
        unclean = 0;
        auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            tokens[i].clear();
            if (!tokenize(lines[i], tokens[i], true))
                ++unclean;
        }
        auto end = std::chrono::steady_clock::now();
        std::printf("ms %.4f\n", std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::size_t count = 0;
    for (const auto& t : tokens)
        count += t.size();
    std::printf("lines %zu\ntokens %zu\nunclean %zu\n", lines.size(), count, unclean);
    if (argc > 3) {
        std::ofstream out(argv[3], std::ios::binary);
        for (const auto& t : tokens) {
            out << t.size() << "\n";
            for (const std::string& token : t)
                out << token.size() << ":" << token;
        }
    }
    return 0;
}
