#include "report/pattern.h"

#include <re2/re2.h>

namespace deskreport {

namespace {

// The memory a compiled pattern may take: far above any pattern typed by hand, and refused
// for one that repeats a repetition into millions of states.
constexpr std::int64_t patternmemory = 8 << 20;

} // namespace

bool compilepattern(std::string_view text, pattern& compiled, std::string& error) {
    RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    options.set_max_mem(patternmemory);
    auto engine = std::make_shared<const RE2>(re2::StringPiece(text.data(), text.size()), options);
    if (!engine->ok()) {
        error = engine->error();
        return false;
    }
    compiled.engine = std::move(engine);
    return true;
}

bool patternmatches(const pattern& compiled, std::string_view utf8) {
    return compiled.engine != nullptr &&
           RE2::PartialMatch(re2::StringPiece(utf8.data(), utf8.size()), *compiled.engine);
}

} // namespace deskreport
