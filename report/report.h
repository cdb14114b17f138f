// The report reader: reads the text report of desksnap back into a model in which every window
// appears once, under its true parent, with its records decoded; writes the model as a tree
// and as a summary of the atom tables. Beside it: the JSON forms (json.h), the difference of
// two snapshots (diff.h) and the snapshot page (pagedocument.h).
#pragma once

#include "model.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace deskreport {

class parserstate;

// Reading. The parser takes the report in chunks of any size and keeps only what the model
// needs: memory grows with the number of distinct windows, not with the size of the report.
class reportparser {
  public:
    reportparser();
    ~reportparser();
    void feed(std::string_view chunk);
    report finish(); // once, after the last chunk
  private:
    std::unique_ptr<parserstate> state_;
};
report parsereport(std::string_view text);
// Reads a whole stream; false when it cannot be read.
bool readreport(std::istream& in, report& model);

// Steps of reading, also useful on a model built by hand.
void linkwindows(report& model); // parent links -> children and the top-level list
void nameclasses(report& model); // class names from the global atoms where the record had none

// Text helpers.
std::string handletext(std::uint32_t handle); // 8 lower-case hex digits
std::string excerpt(std::string_view bytes);  // a short, printable quote of untrusted bytes

// Texts of the report are bytes of the system's ANSI code page.
enum class codepage { cp1252, utf8, latin1 };
bool codepagebyname(const std::string& name, codepage& page); // "1252", "utf-8", "latin-1"
std::string toutf8(std::string_view bytes, codepage page);    // always valid UTF-8
// For terminal output: control characters escaped as \n, \r, \t, \xNN.
std::string printabletext(std::string_view bytes, codepage page);

// Styles by name: the set WS_* / WS_EX_* bits, combined names where all of their bits are set.
std::vector<std::string> stylenames(std::uint32_t style);
std::vector<std::string> exstylenames(std::uint32_t exstyle);

// Short texts of a window for the tree and the diff: "x,y w×h" (UTF-8), and the class name
// (or "#atom", or "?"), printable.
std::string recttext(const rectangle& r);
std::string classtext(const windowclass& cls, codepage page);

// The window fields that describe desksnap's own process rather than the target window.
std::vector<std::string> toolprocessfields(const window& w);

// Output: one line per window, indented by its true depth.
void writetree(std::ostream& out, const report& model, codepage page);

// The atom tables: string atoms in use and names grouped by shape.
std::string atomshape(std::string_view name); // runs of digits or hex folded into "#"
void writeatomsummary(std::ostream& out, const report& model, codepage page);

} // namespace deskreport
