// The snapshot as one self-contained HTML page: the page of view/page/ with the document that
// it shows embedded as data.
#pragma once

#include "report.h"

#include <iosfwd>
#include <string>

namespace deskreport {

// The document that the page shows, as compact JSON in UTF-8, written as it is built: every
// field of every window once (its facts among them), in the order of the tree, what many windows
// share in tables, and the atom tables as `desksnap-view atoms` sums them up (pagedocument.cpp
// gives its form). With `embedded`, made safe to stand inside a script element (as embeddedjson
// does).
void writepagedocument(std::ostream& out, const report& model, codepage page, bool embedded);
std::string pagedocument(const report& model, codepage page);

// The JSON text made safe to stand inside an HTML script element: "<", ">", "&" and the line
// separators U+2028 and U+2029 written as JSON escapes, which read back as the same document.
std::string embeddedjson(const std::string& json);

// The whole page: of a snapshot, written to `out`; or for a document given as JSON in UTF-8.
void writehtmlpage(std::ostream& out, const report& model, codepage page);
std::string htmlpage(const std::string& json);

} // namespace deskreport
