// The reader's JSON forms: the model, written as it goes; the atom tables as a document, and the
// one way a document is written out.
#pragma once

#include "report.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <iosfwd>

namespace deskreport {

// The version of the form of the documents that the reader writes, their top-level "schema":
// raised when a field changes meaning (docs/json.md names every field).
constexpr unsigned jsonschema = 2;

// JSON documents keep their keys in the order written.
using jsondoc = nlohmann::ordered_json;

// The JSON of a report is indented one blank per level, up to this many blanks however deep the
// tree, or written on one line.
constexpr std::size_t jsonindentmost = 64;
enum class jsonlayout { indented, compact };
// The model as one JSON document (no line end after it), written window by window as it goes:
// memory stays bounded by the text of one window and the depth of the tree. The members of
// `more`, when it is an object, follow the model's own, each value on one line. Titles, class
// names, process, owner and states are the windows' facts (`computefacts`, in `page`).
void writereportjson(std::ostream& out, const report& model, codepage page,
                     jsonlayout layout = jsonlayout::indented, const jsondoc& more = nullptr);
// The windows at `windows` (indexes into the model's windows), each without its children, as
// one indented JSON array and a line end.
void writewindowsjson(std::ostream& out, const report& model,
                      const std::vector<std::size_t>& windows, codepage page);

// Writes a JSON document, never failing on bytes that are not UTF-8.
void writejson(std::ostream& out, const jsondoc& document);

} // namespace deskreport
