// The regular expressions of find --regex: what they match, which patterns are refused, and
// that no pattern runs away over the longest titles (backtracking engines take minutes, or
// overflow the stack, on these).
#include "report/report.h"

#include <gtest/gtest.h>

#include <string>

using namespace deskreport;

TEST(Pattern, MatchesAPartOfTheTextWithoutCase) {
    struct {
        const char* pattern;
        std::string text;
        bool matches;
    } const cases[] = {
        {"hil", "child one", true},
        {"^hil", "child one", false},
        {"one$", "child one", true},
        {"CHILD.*ONE", "child one", true},
        {"child", "CHILD", true},
        {"^child two$", "child one", false},
        {"", "anything", true},
        {"x", "", false},
        // UTF-8 throughout: a character of several bytes is one, and has a case.
        {"Ж", "snow \u2603 \u0416", true},
        {"\u0436", "snow \u2603 \u0416", true},
        {"^snow .$", "snow \u2603", true},
        {"^.{6}$", "snow \u2603", true},
        {"\u2603+", "a \u2603\u2603", true},
        {"[\u0410-\u042f]", "snow \u0416", true},
        {"[\u0410-\u042f]", "snow", false},
        // The text ends where its size says, not at a zero byte.
        {"b$", std::string("a\0b", 3), true},
        {"^a$", std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        pattern compiled;
        std::string error;
        ASSERT_TRUE(compilepattern(c.pattern, compiled, error)) << c.pattern << ": " << error;
        EXPECT_EQ(patternmatches(compiled, c.text), c.matches) << c.pattern << " in " << c.text;
    }
}

TEST(Pattern, ABadOrTooCostlyPatternIsRefusedWithItsReason) {
    struct {
        const char* pattern;
        const char* reason; // a part of the error text
    } const cases[] = {
        {"(", "missing )"},
        {"a)", "unexpected )"},
        {"[a-", "missing ]"},
        {"*a", "no argument for repetition operator"},
        {"(a)\\1", "invalid escape sequence"},
        {"(?<=a)b", "invalid perl operator"},
        {"a{1001}", "invalid repetition size"},
        // Repetitions nested past the limit of their product.
        {"((a{100}){100}){100}", "invalid repetition size"},
        // A repetition within the limit of a class of thousands of ranges: too much memory.
        {"\\pL{1000}", "pattern too large"},
    };
    for (const auto& c : cases) {
        pattern compiled;
        std::string error;
        EXPECT_FALSE(compilepattern(c.pattern, compiled, error)) << c.pattern;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.pattern << ": " << error;
        EXPECT_FALSE(patternmatches(compiled, "a")) << c.pattern;
    }
}

TEST(Pattern, NoPatternRunsAwayOverALongTitle) {
    struct {
        const char* pattern;
        std::string text;
        bool matches;
    } const cases[] = {
        // Exponential for a backtracking engine: each "a" can be taken two ways.
        {"(a|aa)*c", std::string(1023, 'a'), false},
        {"(a|aa)*c", std::string(1023, 'a') + "c", true},
        {"(a*)*b", std::string(1023, 'a'), false},
        {"^(a+)+$", std::string(1023, 'a') + "!", false},
        // A recursion per character for a recursive engine: the stack overflows.
        {"(a|b)*c", std::string(12000, 'a'), false},
        {"(a|b)*c", std::string(12000, 'b') + "c", true},
        {"(.)*x", std::string(32767, 'y'), false},
        {"(\u2603|a)*c", std::string(12000, 'a') + "\u2603c", true},
    };
    for (const auto& c : cases) {
        pattern compiled;
        std::string error;
        ASSERT_TRUE(compilepattern(c.pattern, compiled, error)) << c.pattern << ": " << error;
        EXPECT_EQ(patternmatches(compiled, c.text), c.matches)
            << c.pattern << " over " << c.text.size() << " bytes";
    }
}

TEST(Pattern, FindTellsAPatternThatDoesNotCompile) {
    report model;
    windowfilter filter;
    filter.title = "(";
    filter.regex = true;
    EXPECT_THROW(findwindows(model, filter), std::invalid_argument);
    // Without --regex the same text is a plain text.
    filter.regex = false;
    EXPECT_NO_THROW(findwindows(model, filter));
}
