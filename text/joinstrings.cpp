// The elements of a list, one after another, with a separator between them and no quoting.
#include "text/text.h"

std::string joinstrings(const std::vector<std::string>& parts, const std::string& separator) {
    std::size_t total = 0;
    for (const std::string& part : parts)
        total += part.size() + separator.size();
    std::string joined;
    joined.reserve(total);
    // The separator goes in front of an element only once the text so far is non-empty, so
    // leading empty elements add nothing at all.
    for (const std::string& part : parts) {
        if (!joined.empty())
            joined += separator;
        joined += part;
    }
    return joined;
}
