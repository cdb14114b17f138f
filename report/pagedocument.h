// The snapshot as one self-contained HTML page: the page of view/page/ with the snapshot's
// JSON document embedded as data.
#pragma once

#include "report.h"

#include <string>

namespace deskreport {

// The document that the page shows, as compact JSON text in UTF-8: the model, and the atom
// tables as `desksnap-view atoms` sums them up ("atom_summary").
std::string pagedocument(const report& model, codepage page);

// The JSON text made safe to stand inside an HTML script element: "<", ">", "&" and the line
// separators U+2028 and U+2029 written as JSON escapes, which read back as the same document.
std::string embeddedjson(const std::string& json);

// The whole page for a snapshot given as a JSON document in UTF-8.
std::string htmlpage(const std::string& json);

} // namespace deskreport
