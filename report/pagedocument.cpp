#include "report/pagedocument.h"

#include "report/json.h"

namespace deskreport {

std::string pagedocument(const report& model, codepage page) {
    jsondoc document = tojson(model, page);
    document["atom_summary"] = atomsummaryjson(model, page);
    return document.dump(-1, ' ', false, jsondoc::error_handler_t::replace);
}

} // namespace deskreport
