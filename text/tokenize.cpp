// The quoted tokenizer: blanks and tabs separate, double quotes group, and with escapes on a
// backslash makes the next character literal.
#include "text/text.h"

namespace {

bool isseparator(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

bool tokenize(const std::string& input, std::vector<std::string>& tokens, bool escapes) {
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
        char c = *p;
        if (escaped) {
            token += c;
            escaped = false;
            ++p;
        } else if (escapes && c == '\\') {
            escaped = true;
            ++p;
        } else if (c == '"') {
            // A closing quote emits its token even when empty; an opening one keeps the text
            // before it as the start of the quoted token.
            if (inside)
                emit();
            inside = !inside;
            ++p;
        } else if (!inside && isseparator(c)) {
            if (!token.empty())
                emit();
            ++p;
        } else {
            // A run of ordinary characters is appended in one piece.
            const char* run = p;
            if (inside) {
                while (p < end && *p != '"' && !(escapes && *p == '\\'))
                    ++p;
            } else {
                while (p < end && *p != '"' && !(escapes && *p == '\\') && !isseparator(*p))
                    ++p;
            }
            // A whole token with nothing before it is taken straight from the input.
            if (!inside && token.empty() && (p == end || isseparator(*p)))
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
