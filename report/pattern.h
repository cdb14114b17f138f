// A regular expression over UTF-8 text, matched in time linear in the text whatever the
// pattern (RE2), so that no pattern of a user runs away or exhausts the stack. Without case.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace deskreport {

struct pattern {
    std::shared_ptr<const re2::RE2> engine;
};

// Compiles `text` (RE2's syntax). False, with the reason in `error`, when it is no regular
// expression or would take more memory than a pattern is given.
bool compilepattern(std::string_view text, pattern& compiled, std::string& error);

// Whether a part of `utf8` matches `compiled`.
bool patternmatches(const pattern& compiled, std::string_view utf8);

} // namespace deskreport
