/*
 * Prints a JSON document indented by one space, replacing invalid UTF-8.
 */
#include "report/json.h"

#include <ostream>

namespace deskreport {

void writejson(std::ostream& out, const jsondoc& document) {
    out << document.dump(1, ' ', false, jsondoc::error_handler_t::replace) << '\n';
}

} // namespace deskreport
