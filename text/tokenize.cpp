// The quoted tokenizer: blanks and tabs separate, double quotes group, and with escapes on a
// backslash makes the next character literal.
#include "text/text.h"

#include <array>

namespace {

// The four characters that can end a run of ordinary text, as bits.
constexpr unsigned char separator = 1; // blank, tab
constexpr unsigned char quote = 2;
constexpr unsigned char backslash = 4;

constexpr std::array<unsigned char, 256> classes = [] {
    std::array<unsigned char, 256> table{};
    table[' '] = separator;
    table['\t'] = separator;
    table['"'] = quote;
    table['\\'] = backslash;
    return table;
}();

unsigned char classof(char c) {
    return classes[static_cast<unsigned char>(c)];
}

} // namespace

bool tokenize(const std::string& input, std::vector<std::string>& tokens, bool escapes) {
    // Which characters end a run of ordinary text, outside and inside quotes.
    const unsigned char escape = escapes ? backslash : 0;
    const unsigned char stopoutside = separator | quote | escape;
    const unsigned char stopinside = quote | escape;
    std::string token;
    bool inside = false;
    bool escaped = false;
    const char* p = input.data();
    const char* end = p + input.size();
    // Emitting copies the token, so the working buffer keeps its room for the next one.
    auto emit = [&] {
        tokens.push_back(token);
        token.clear();
    };
    while (p < end) {
        unsigned char kind = classof(*p);
        if (escaped) {
            token += *p++;
            escaped = false;
        } else if (kind & escape) {
            escaped = true;
            ++p;
        } else if (kind == quote) {
            // A closing quote emits its token even when empty; an opening one keeps the text
            // before it as the start of the quoted token.
            if (inside)
                emit();
            inside = !inside;
            ++p;
        } else if (kind == separator && !inside) {
            if (!token.empty())
                emit();
            ++p;
        } else {
            // A run of ordinary characters (blanks and tabs too, inside quotes) in one piece.
            const char* run = p;
            const unsigned char stop = inside ? stopinside : stopoutside;
            while (++p < end && (classof(*p) & stop) == 0) {
            }
            // A whole token with nothing before it is taken straight from the input.
            if (!inside && token.empty() && (p == end || classof(*p) == separator))
                tokens.emplace_back(run, p);
            else
                token.append(run, p);
        }
    }
    // An unfinished token still counts; the result tells whether the input ended cleanly.
    if (!token.empty())
        emit();
    return !inside && !escaped;
}
