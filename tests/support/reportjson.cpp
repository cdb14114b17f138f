/*
 * Writes a model as JSON into a string and parses that string again, so that tests check the
 * written text itself.
 */
#include "support/reportjson.h"

#include <sstream>

std::string reportjsontext(const deskreport::report& model, deskreport::codepage page,
                           deskreport::jsonlayout layout) {
    std::ostringstream out;
    deskreport::writereportjson(out, model, page, layout);
    return out.str();
}

deskreport::jsondoc reportjson(const deskreport::report& model, deskreport::codepage page) {
    return deskreport::jsondoc::parse(reportjsontext(model, page));
}
