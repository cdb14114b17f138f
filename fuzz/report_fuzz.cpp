// The report reader on any bytes: it must read all that it can without crashing or hanging,
// fed in two chunks split where the first byte says, and every output of the model must work.
#include "report/diff.h"
#include "report/json.h"
#include "report/pagedocument.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t split = data[0] % (text.size() + 1);
    deskreport::reportparser parser;
    parser.feed(text.substr(0, split));
    parser.feed(text.substr(split));
    deskreport::report model = parser.finish();
    deskreport::windowfilter filter;
    filter.title = "a";
    filter.visible = true;
    for (deskreport::codepage page : {deskreport::codepage::cp1252, deskreport::codepage::utf8,
                                      static_cast<deskreport::codepage>(932)}) {
        std::ostringstream out;
        deskreport::computefacts(model, page);
        deskreport::writereportjson(out, model, page);
        deskreport::writetree(out, model);
        deskreport::writeatomsummary(out, model, page);
        deskreport::findwindows(model, filter);
        deskreport::writehtmlpage(out, model, page);
    }
    deskreport::report other = deskreport::parsereport(text.substr(split));
    std::ostringstream out;
    deskreport::writediff(out, deskreport::diffreports(model, other, deskreport::codepage::utf8));
    return 0;
}
