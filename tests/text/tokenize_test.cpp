// The quoted tokenizer and join.
#include "text/text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// In the texts of the tables a capital Q stands for one double quote.
std::string q(std::string text) {
    for (char& c : text)
        if (c == 'Q')
            c = '"';
    return text;
}

// One row of the table below. input and tokens are both written with Q for a quote. result is
// false where the input ends inside quotes or right after an escaping backslash, and tokens then
// still lists the text gathered up to there.
struct tokencase {
    bool escapes;
    std::string input;
    std::vector<std::string> tokens;
    bool result;
};

TEST(Tokenize, Cases) {
    const tokencase cases[] = {
        {false, "", {}, true},
        {false, "  a  b ", {"a", "b"}, true},
        {false, "\t a\t\tb\t", {"a", "b"}, true},
        {false, "a\nb", {"a\nb"}, true},
        {false, "a\r\x01\xff", {"a\r\x01\xff"}, true},
        {false, "QQ", {""}, true},
        {false, "QQQQ", {"", ""}, true},
        {false, " QQ QQ ", {"", ""}, true},
        {false, "aQQb", {"a", "b"}, true},
        {false, "abQc dQe", {"abc d", "e"}, true},
        {false, "Qa bQ c", {"a b", "c"}, true},
        {false, "Q \t Q", {" \t "}, true},
        {false, "Qabc", {"abc"}, false},
        {false, "abc Q", {"abc"}, false},
        {false, "Q", {}, false},
        {true, "a\\ b", {"a b"}, true},
        {true, "\\Qa", {"Qa"}, true},
        {true, "Qa\\QbQ", {"aQb"}, true},
        {true, "Qa\\QQ", {"aQ"}, true},
        {true, "Qa\\\\Q", {"a\\"}, true},
        {true, "a\\\\b", {"a\\b"}, true},
        {true, "\\a\\\tb", {"a\tb"}, true},
        {true, "Q\\ Q", {" "}, true},
        {true, "\\Q\\Q", {"QQ"}, true},
        {true, "abc\\", {"abc"}, false},
        {true, "\\", {}, false},
        {true, "Qab\\", {"ab"}, false},
        {false, "a\\ b", {"a\\", "b"}, true},
        {false, "Qa\\QbQ", {"a\\", "b"}, false},
        {false, "\\\\", {"\\\\"}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        bool result = tokenize(q(c.input), got, c.escapes);
        std::vector<std::string> want;
        // The wanted tokens go through q as well, since an escaped quote stays in its token: \Qa
        // with escapes gives the one token Qa.
        for (const std::string& t : c.tokens)
            want.push_back(q(t));
        EXPECT_EQ(got, want) << "[" << c.input << "] escapes " << c.escapes;
        EXPECT_EQ(result, c.result) << "[" << c.input << "] escapes " << c.escapes;
    }
}

TEST(Tokenize, AppendsAfterWhatTheVectorHolds) {
    std::vector<std::string> tokens = {"kept", ""};
    EXPECT_TRUE(tokenize("x \"y z\"", tokens, true));
    EXPECT_EQ(tokens, (std::vector<std::string>{"kept", "", "x", "y z"}));
    // A lone quote opens a token that never gets a character, so the call fails and adds nothing
    // to the four entries.
    EXPECT_FALSE(tokenize("\"", tokens, false));
    EXPECT_EQ(tokens.size(), 4u);
}

// The rule table, one character at a time: the first rule that applies is taken.
bool modeltokenize(const std::string& input, std::vector<std::string>& tokens, bool escapes) {
    std::string token;
    bool inside = false;
    bool mark = false;
    for (char c : input) {
        if (mark) {
            token += c;
            mark = false;
        } else if (inside) {
            if (c == '"') {
                // Pushed even when empty, unlike at a blank or at the end of input: this is how ""
                // yields an empty token.
                tokens.push_back(token);
                token.clear();
                inside = false;
            } else if (c == '\\' && escapes) {
                mark = true;
            } else {
                token += c;
            }
        } else {
            if (c == ' ' || c == '\t') {
                // Empty between two blanks, or after a closing quote that has already pushed its
                // token, so runs of blanks add nothing.
                if (!token.empty()) {
                    tokens.push_back(token);
                    token.clear();
                }
            } else if (c == '"') {
                // The token gathered so far is kept, not pushed: ab"c d" becomes the single token
                // abc d, while a""b gives a and then b.
                inside = true;
            } else if (c == '\\' && escapes) {
                mark = true;
            } else {
                token += c;
            }
        }
    }
    // Also takes the text of a quote left open, so "abc without its closing quote still gives abc,
    // with a false result.
    if (!token.empty())
        tokens.push_back(token);
    return !inside && !mark;
}

// A list of characters rather than a string literal, so that sizeof counts exactly the seven
// characters and no terminating NUL is ever picked.
const char alphabet[] = {' ', '\t', '"', '\\', 'a', 'b', '\n'};

// Both vectors start with the same entry, so a tokenizer that cleared its output would differ from
// the model. ASSERT_EQ returns from this function alone; the loops of the callers go on after a
// mismatch.
void expectsameasmodel(const std::string& input, bool escapes) {
    std::vector<std::string> got = {"old"}, want = {"old"};
    bool result = tokenize(input, got, escapes);
    bool wantresult = modeltokenize(input, want, escapes);
    ASSERT_EQ(got, want) << "[" << input << "] escapes " << escapes;
    ASSERT_EQ(result, wantresult) << "[" << input << "] escapes " << escapes;
}

TEST(Tokenize, MatchesTheRuleTableOnRandomInputs) {
    std::mt19937 random(20240611u); // fixed seed: the same inputs on every run and target
    for (int i = 0; i < 4000; ++i) {
        std::size_t length = random() % 40;
        std::string input;
        for (std::size_t k = 0; k < length; ++k)
            input += alphabet[random() % sizeof alphabet];
        expectsameasmodel(input, false);
        expectsameasmodel(input, true);
    }
}

TEST(Tokenize, MatchesTheRuleTableOnEveryShortInput) {
    // Every input of up to five characters over the same alphabet.
    for (std::size_t length = 0; length <= 5; ++length) {
        // Becomes 7 to the power of length: 1 for the empty input, 16807 for five characters.
        std::size_t total = 1;
        for (std::size_t k = 0; k < length; ++k)
            total *= sizeof alphabet;
        for (std::size_t n = 0; n < total; ++n) {
            std::string input;
            // The digits of n in base 7, lowest first, choose the characters, so each n below
            // total gives a different input. For length 2, n = 9 gives digits 2 and 1: a quote,
            // then a tab.
            for (std::size_t k = 0, v = n; k < length; ++k, v /= sizeof alphabet)
                input += alphabet[v % sizeof alphabet];
            expectsameasmodel(input, false);
            expectsameasmodel(input, true);
        }
    }
}

// The rows pin down that a separator goes in only once the result holds some text: empty parts at
// the front vanish, while later ones still get theirs, as in a--b. The strings with NUL bytes are
// built with explicit lengths, because a plain literal would be cut at the first NUL.
TEST(JoinStrings, Cases) {
    typedef std::vector<std::string> list;
    struct {
        list parts;
        std::string separator, want;
    } cases[] = {
        {{"a", "b", "c"}, ", ", "a, b, c"},
        {{}, ",", ""},
        {{"", "a"}, ",", "a"},
        {{"a", ""}, ",", "a,"},
        {{"a", "", "b"}, "-", "a--b"},
        {{"", "", "a", "b"}, ",", "a,b"},
        {{"", ""}, ",", ""},
        {{"a", "b", "c"}, "", "abc"},
        {{"x"}, "long separator", "x"},
        {{std::string("a\0", 2), "b"}, std::string("\0", 1), std::string("a\0\0b", 4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinstrings(c.parts, c.separator), c.want);
}

TEST(JoinStrings, TokensOfAJoinedListComeBack) {
    // The round trip holds because no part is empty or contains a blank, quote or backslash; the
    // three-character separator counts as one run of blanks.
    std::vector<std::string> parts = {"alpha", "be-ta", "gamma"}, tokens;
    EXPECT_TRUE(tokenize(joinstrings(parts, " \t "), tokens, true));
    EXPECT_EQ(tokens, parts);
}

} // namespace
