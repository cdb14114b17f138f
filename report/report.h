// The report reader: reads the text report of desksnap back into a model in which every window
// appears once, under its true parent, with its records decoded; writes the model as a tree
// and as a summary of the atom tables. Beside it: the JSON forms (json.h), the difference of
// two snapshots (diff.h), the snapshot page (pagedocument.h), who uses the atoms (atoms.h) and
// the atom tables over snapshots (trend.h).
#pragma once

#include "model.h"
#include "pattern.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deskreport {

class seriesstate;

// The three atom tables of a report: the local atoms (the tool's own), the global atoms, and the
// user atoms (registered formats and messages) of the extended report.
enum class atomtable { local, global, user };

// How a series is read. `consolecodepage`: the code page that a shell decoded the program's
// output with before it saved it as UTF-16 (PowerShell 5.1's `>`, with the console's OEM code
// page), for a report whose snapshot does not name it; 0 for none.
struct readoptions {
    std::uint32_t consolecodepage = 0;
};

// Where the atom lines of a series go instead of the model's atom lists, for a reader of many
// snapshots that keeps no copy of every name. Each line is handed over as it is read, its name
// valid during the call only, and before the report it belongs to. A report that lists windows
// keeps its global atoms in the model too: they name the windows' classes.
using atomlinesink =
    std::function<void(atomtable table, std::uint16_t index, std::string_view name)>;

// Reading. The parser takes the input in chunks of any size and keeps only what the model
// needs: memory grows with the number of distinct windows, not with the size of the report.
// The input is a series: one report or several one after another (`desksnap >> log`). A
// byte-order mark (UTF-8, UTF-16LE, UTF-16BE) makes the texts UTF-8 (`report::encoding`).
class seriesparser {
  public:
    using sink = std::function<void(report&& model)>;
    // `each` is called with each report of the series as it ends; `atoms`, where given, with
    // each atom line as it is read.
    explicit seriesparser(sink each, readoptions options = {}, atomlinesink atoms = {});
    ~seriesparser();
    void feed(std::string_view chunk);
    void finish();               // once, after the last chunk
    std::size_t reports() const; // the reports ended so far
    // The input is no report: binary bytes, or hardly a line of the report's grammar. Once it
    // says so, it says so to the end and the rest of the input may be left unread.
    bool noreport() const;

  private:
    std::unique_ptr<seriesstate> state_;
};

// The last report of a series, and how many the series holds.
class reportparser {
  public:
    reportparser();
    ~reportparser();
    void feed(std::string_view chunk);
    report finish(); // once, after the last chunk
    std::size_t reports() const { return count_; }
    bool noreport() const { return series_.noreport(); }

  private:
    report last_;
    std::size_t count_ = 0;
    seriesparser series_;
};
report parsereport(std::string_view text); // the last report of the text
// Reads a whole stream; false when it cannot be read.
bool readreport(std::istream& in, report& model);
// Every report of a stream, in order; false when it cannot be read. Stops early, true, when
// the input is no report (`noreport` of the parser that it gives).
bool readseries(std::istream& in, seriesparser& parser);
// The same, read in pieces of `seriesreadsize` into `chunk`, which a reader of many files keeps.
constexpr std::size_t seriesreadsize = std::size_t{1} << 20;
bool readseries(std::istream& in, seriesparser& parser, std::string& chunk);

// Steps of reading, also useful on a model built by hand.
void linkwindows(report& model); // parent links -> children and the top-level list
void nameclasses(report& model); // class names from the global atoms where the record had none

// Text helpers.
std::string handletext(std::uint32_t handle); // 8 lower-case hex digits
std::string excerpt(std::string_view bytes);  // a short, printable quote of untrusted bytes

// Texts of the report are bytes of the system's ANSI code page, named by its Windows number.
// Besides these three, any of 874, 932, 936, 949, 950 and 1250 to 1258.
enum class codepage : std::uint16_t { cp1252 = 1252, utf8 = 65001, latin1 = 28591 };
// "1252", "cp1252", "windows-1252" and the like in any case, "utf-8", "latin-1" and their usual
// aliases ("utf8", "iso-8859-1", "latin1", "shift_jis", "big5", ...).
bool codepagebyname(const std::string& name, codepage& page);
// The code page that a report's snapshot section names, when it is one of the list; else 1252.
codepage reportcodepage(std::uint32_t snapshotpage);
// The code page in which to read a model's texts: UTF-8 for an input with a byte-order mark,
// else `given` when the command line named one, else the report's own.
codepage textcodepage(const report& model, const codepage* given);
std::string toutf8(std::string_view bytes, codepage page); // always valid UTF-8
// A console code page that text can be encoded back into (437, 850, 866, 932, 65001, ...).
bool consolecodepage(std::uint32_t number);
// UTF-8 text encoded into code page `number`: '?' for each character that the page lacks, and
// U+FFFD kept where the page is UTF-8; `unmapped` grows by the characters that did not map back
// (a U+FFFD counts as one).
std::string intocodepage(std::string_view utf8, std::uint32_t number, std::size_t& unmapped);
// The windows whose ANSI title has '?' where its Unicode title, encoded in `page`, has letters
// beyond ASCII: a shell's pipe that passes ASCII only changed the report.
std::size_t pipedtitles(const report& model, codepage page);
// For terminal output: a backslash as \\, control characters as \n, \r, \t, \xNN, \u00NN.
std::string printabletext(std::string_view bytes, codepage page);
// A text in single quotes, printable, a quote inside it as \'.
std::string quotedtext(std::string_view bytes, codepage page);

// Styles by name: the set WS_* / WS_EX_* bits, combined names where all of their bits are set.
std::vector<std::string> stylenames(std::uint32_t style);
std::vector<std::string> exstylenames(std::uint32_t exstyle);

// Short texts of a window for the tree and the diff: "x,y w×h" (UTF-8), and the class name
// (or "#atom", or "?"), printable.
std::string recttext(const rectangle& r);
std::string classtext(const windowclass& cls, codepage page);

// Finding windows by their facts. Every filter that is set must match. A text matches as a
// case-insensitive substring, or with `regex` as a regular expression of pattern.h, matched in
// time linear in the text (one that does not compile throws std::invalid_argument with the
// reason; compilepattern tells it first). `title` matches the title that the outputs show or the
// report's ANSI title; `classname` any of the class's names; `process` the process's name from
// the processes section.
struct windowfilter {
    std::optional<std::string> title, classname, process; // UTF-8
    std::optional<std::uint32_t> pid, handle;
    bool visible = false; // the window and all of its ancestors shown
    bool regex = false;
};
// Indices into `model.windows` of the matches, in report order.
std::vector<std::size_t> findwindows(const report& model, const windowfilter& filter);
// A section of the extended report that a filter needs and the report lacks: a search
// without it would find nothing or guess.
struct missingsection {
    const char* section; // "processes", "windows"
    const char* filter;  // "process", "visible": the filter that needs it
};
std::vector<missingsection> missingsections(const report& model, const windowfilter& filter);
// Whether each window of `model.windows` is visible: as the extended report's windows section
// says, else inferred: it and all of its ancestors have WS_VISIBLE.
std::vector<bool> visiblewindows(const report& model);
// A class name without the leading activation-context version ("6.0.2600.2982!Button").
std::string plainclassname(std::string_view name);

// The text of a wide text of the extended report (quotes included, as `readquotedwide` checked
// it) in UTF-8; a UTF-16 unit that is half of no pair becomes U+FFFD.
std::string widetext(std::string_view quoted);

// What the extended report's windows section says of a window, or what the styles of a plain
// report tell: visible (see `visiblewindows`), WS_MINIMIZE, WS_MAXIMIZE, not WS_DISABLED.
struct showstate {
    bool visible = false, minimized = false, maximized = false, enabled = false;
};
std::vector<showstate> showstates(const report& model);
// A window that the map leaves off: minimized, or parked where Windows puts minimized windows.
bool offscreen(const window& w, const showstate& state);
// For each window, the windows that it owns (indices, in report order).
std::vector<std::vector<std::size_t>> ownedwindows(const report& model);
// The common names of the built-in classes named by number: "#32770" is "dialog". Null for
// any other name.
const char* builtinclassname(std::string_view name);

// Works out `model.facts`, one record per window, its texts read in `page`. The readers above
// call it with the report's own code page (`textcodepage(model, nullptr)`); call it again
// after changing the model or to read the texts in another code page.
void computefacts(report& model, codepage page);

// The window fields that describe desksnap's own process rather than the target window.
std::vector<std::string> toolprocessfields(const window& w);

// Output: one line per window, indented by its true depth, from the windows' facts.
void writetree(std::ostream& out, const report& model);
// Window `index` of the model in the tree's form, without the indent: its class, title and
// process as its facts name them, marked hidden, minimized, maximized, disabled and owned.
std::string treeline(const report& model, std::size_t index);

// The atom tables: string atoms in use and names grouped by shape.
std::string atomshape(std::string_view name); // runs of digits or hex folded into "#"
void writeatomsummary(std::ostream& out, const report& model, codepage page);

} // namespace deskreport
