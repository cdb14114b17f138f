// tokenize on any bytes, with escapes on or off by the first byte: it must give exactly the
// tokens and the result of the rule table read one character at a time, and never more token
// bytes than the input holds.
#include "text/text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool modeltokenize(const std::string& input, std::vector<std::string>& tokens, bool escapes) {
    std::string token;
    bool inside = false, mark = false;
    for (char c : input) {
        if (mark) {
            token += c;
            mark = false;
        } else if (c == '\\' && escapes) {
            mark = true;
        } else if (c == '"') {
            if (inside) {
                tokens.push_back(token);
                token.clear();
            }
            inside = !inside;
        } else if ((c == ' ' || c == '\t') && !inside) {
            if (!token.empty()) {
                tokens.push_back(token);
                token.clear();
            }
        } else {
            token += c;
        }
    }
    if (!token.empty())
        tokens.push_back(token);
    return !inside && !mark;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    bool escapes = (data[0] & 1) != 0;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> tokens = {"kept"}, want = {"kept"};
    bool result = tokenize(input, tokens, escapes);
    bool wantresult = modeltokenize(input, want, escapes);
    if (tokens != want || result != wantresult)
        std::abort();
    std::size_t bytes = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i)
        bytes += tokens[i].size();
    if (bytes > input.size())
        std::abort();
    std::string joined = joinstrings(tokens, " ");
    if (joined.size() < bytes)
        std::abort();
    return 0;
}
