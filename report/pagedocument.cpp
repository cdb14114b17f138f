#include "report/pagedocument.h"

#include "report/json.h"

#include <sstream>

namespace deskreport {

std::string pagedocument(const report& model, codepage page) {
    std::ostringstream document;
    writereportjson(document, model, page, jsonlayout::compact,
                    {{"atom_summary", atomsummaryjson(model, page)}});
    return document.str();
}

} // namespace deskreport
