// The reader's JSON forms: the model, one window, and the atom tables as documents, and the
// one way a document is written out.
#pragma once

#include "report.h"

#include <nlohmann/json.hpp>

#include <iosfwd>

namespace deskreport {

// JSON documents keep their keys in the order written.
using jsondoc = nlohmann::ordered_json;

jsondoc tojson(const report& model, codepage page);
jsondoc windowjson(const report& model, const window& w, codepage page, bool children);
jsondoc atomsummaryjson(const report& model, codepage page);

// Writes a JSON document, never failing on bytes that are not UTF-8.
void writejson(std::ostream& out, const jsondoc& document);

} // namespace deskreport
