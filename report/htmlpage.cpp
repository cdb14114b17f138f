#include "report/pagedocument.h"

#include "report/pagetemplate.h"

namespace deskreport {

std::string embeddedjson(const std::string& json) {
    std::string safe;
    safe.reserve(json.size() + json.size() / 16);
    for (std::size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (c == '<') {
            safe += "\\u003c";
        } else if (c == '>') {
            safe += "\\u003e";
        } else if (c == '&') {
            safe += "\\u0026";
        } else if (c == '\xe2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
                   (json[i + 2] == '\xa8' || json[i + 2] == '\xa9')) {
            // U+2028 and U+2029 in UTF-8.
            safe += json[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            safe += c;
        }
    }
    return safe;
}

std::string htmlpage(const std::string& json) {
    std::string page = pagebefore;
    page += embeddedjson(json);
    page += pageafter;
    return page;
}

} // namespace deskreport
