// The reader's JSON forms: the model and a list of its windows, written as they go.
#pragma once

#include "report.h"

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace deskreport {

// The version of the form of the documents that the reader writes, their top-level "schema":
// raised when a field changes meaning (docs/json.md names every field).
constexpr unsigned jsonschema = 2;

// The JSON of a report is indented one blank per level, up to this many blanks however deep the
// tree, or written on one line.
constexpr std::size_t jsonindentmost = 64;
enum class jsonlayout { indented, compact };
// The model as one JSON document (no line end after it), written window by window as it goes:
// memory stays bounded by the text of one window and the depth of the tree. Titles, class
// names, process, owner and states are the windows' facts (`computefacts`, in `page`).
void writereportjson(std::ostream& out, const report& model, codepage page,
                     jsonlayout layout = jsonlayout::indented);
// The windows at `windows` (indexes into the model's windows), each without its children, as
// one indented JSON array and a line end.
void writewindowsjson(std::ostream& out, const report& model,
                      const std::vector<std::size_t>& windows, codepage page);

} // namespace deskreport
