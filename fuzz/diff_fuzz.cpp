// The difference of two reports on any bytes: the input is the earlier report, a NUL, and the
// later one. Both are diffed both ways, each in its own code page and in others, as text and
// as JSON: nothing may crash, hang or overflow (undefined behaviour stops the run).
#include "report/diff.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t split = text.find('\0');
    std::string_view first = text.substr(0, split);
    std::string_view second = split == std::string_view::npos ? text : text.substr(split + 1);
    deskreport::report before = deskreport::parsereport(first);
    deskreport::report after = deskreport::parsereport(second);
    deskreport::codepage own[] = {deskreport::textcodepage(before, nullptr),
                                  deskreport::textcodepage(after, nullptr)};
    struct {
        deskreport::codepage old, now;
    } const pages[] = {{own[0], own[1]},
                       {deskreport::codepage::utf8, deskreport::codepage::cp1252},
                       {static_cast<deskreport::codepage>(932), deskreport::codepage::utf8}};
    for (const auto& p : pages) {
        std::ostringstream out;
        std::vector<deskreport::change> changes =
            deskreport::diffreports(before, after, p.old, p.now);
        deskreport::writediff(out, changes);
        deskreport::writediffjson(out, changes);
        deskreport::writediff(out, deskreport::diffreports(after, before, p.now, p.old));
    }
    return 0;
}
