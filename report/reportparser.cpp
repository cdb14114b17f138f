// Reading a whole report, in chunks.
#include "report/parser.h"
#include "report/report.h"

#include <istream>

namespace deskreport {

reportparser::reportparser() : state_(std::make_unique<parserstate>()) {}
reportparser::~reportparser() = default;

void reportparser::feed(std::string_view chunk) {
    state_->feed(chunk);
}

report reportparser::finish() {
    return state_->finish();
}

report parsereport(std::string_view text) {
    reportparser parser;
    parser.feed(text);
    return parser.finish();
}

bool readreport(std::istream& in, report& model) {
    reportparser parser;
    std::string chunk(1 << 16, '\0');
    while (in) {
        in.read(&chunk[0], static_cast<std::streamsize>(chunk.size()));
        std::streamsize got = in.gcount();
        if (got > 0)
            parser.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    if (in.bad())
        return false;
    model = parser.finish();
    return true;
}

} // namespace deskreport
