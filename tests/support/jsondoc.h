// The tests read the reader's JSON documents back with nlohmann/json, a parser of their own
// beside the library's writer; the library itself never includes it.
#pragma once

#include <nlohmann/json.hpp>

namespace deskreport {

// A document read back, its keys in the order written.
using jsondoc = nlohmann::ordered_json;

} // namespace deskreport
