// Case operations against the C library's, and the tokenizer on a mebibyte of command lines.
#include "commandtext.h"
#include "text/text.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <strings.h>

namespace {

// Equal texts that differ only in the case of their letters, of the length given.
std::string mixedcase(std::size_t n, bool upper) {
    std::string s;
    const char* alphabet = "The_Quick-Brown:Fox/Jumps.Over=Lazy+Dogs";
    for (std::size_t i = 0; i < n; ++i) {
        // The alphabet has exactly 40 characters, so the index never reaches its terminator.
        // Length 64 is one full round and then the first 24 characters, up to "Jump".
        char c = alphabet[i % 40];
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. Punctuation passes through unchanged.
        s += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    }
    return s;
}

void CompareNoCase(benchmark::State& state) {
    // The two texts are equal but for case, so a comparison finds no difference to stop at and has
    // to cover the full length.
    std::string a = mixedcase(state.range(0), false), b = mixedcase(state.range(0), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(comparenocase(a, b));
    // Counts the length of one text, not of both, as the strcasecmp case does.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CompareNoCase)->Arg(8)->Arg(64)->Arg(4096);

void CompareNoCaseStrcasecmp(benchmark::State& state) {
    std::string a = mixedcase(state.range(0), false), b = mixedcase(state.range(0), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(strcasecmp(a.c_str(), b.c_str()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CompareNoCaseStrcasecmp)->Arg(8)->Arg(64)->Arg(4096);

void LowerCase(benchmark::State& state) {
    // Starts from upper case, so every letter has to be changed.
    std::string s = mixedcase(state.range(0), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(lowercase(s));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LowerCase)->Arg(8)->Arg(64)->Arg(4096);

void LowerCaseTransform(benchmark::State& state) {
    std::string s = mixedcase(state.range(0), true);
    for (auto _ : state) {
        // The string is filled with zeros before transform overwrites it, so this case pays for
        // that fill as well as for the conversion.
        std::string lower(s.size(), '\0');
        std::transform(s.begin(), s.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        benchmark::DoNotOptimize(lower);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LowerCaseTransform)->Arg(8)->Arg(64)->Arg(4096);

// The limit of a lower-case copy: a new string of the same bytes, allocated and copied.
void LowerCaseCopy(benchmark::State& state) {
    std::string s = mixedcase(state.range(0), true);
    for (auto _ : state) {
        std::string copy(s);
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LowerCaseCopy)->Arg(8)->Arg(64)->Arg(4096);

const std::string& mebibyte() {
    // Built once, on the first call. The callers fetch it ahead of their timed loops, so making it
    // is not measured.
    static const std::string text = commandtext(1 << 20);
    return text;
}

void TokenizeMebibyte(benchmark::State& state) {
    const std::string& text = mebibyte();
    // Argument 0 runs with escapes off and 1 with them on; the text is made to tokenize cleanly
    // with them on.
    bool escapes = state.range(0) != 0;
    for (auto _ : state) {
        // A new vector each time, so its growth and the freeing of the tokens are part of the
        // time.
        std::vector<std::string> tokens;
        benchmark::DoNotOptimize(tokenize(text, tokens, escapes));
        benchmark::DoNotOptimize(tokens.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(TokenizeMebibyte)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One line at a time, as a caller that tokenizes command lines would.
void TokenizeMebibyteByLine(benchmark::State& state) {
    const std::string& text = mebibyte();
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // Relies on commandtext ending its text with a newline, so the search always succeeds.
        // Without one, end would be npos, end + 1 would wrap to 0 and the loop would start over.
        std::size_t end = text.find('\n', start);
        // The newline is left out: for "ab\ncd\n" the first line is "ab" and the next search
        // starts at 3.
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (auto _ : state) {
        for (const std::string& line : lines) {
            std::vector<std::string> tokens;
            benchmark::DoNotOptimize(tokenize(line, tokens, true));
            benchmark::DoNotOptimize(tokens.data());
        }
    }
    // Uses the size of the whole text, newlines included, so the rate compares with that of the
    // case that tokenizes it in one call.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(TokenizeMebibyteByLine)->Unit(benchmark::kMillisecond);

} // namespace
